#pragma once
// A small, single-pass reader for the program's XML catalogs (gear, element lines, spectral
// types). It accepts a practical subset: elements, attributes in single or double quotes,
// trimmed text, self-closing tags. Declarations, processing instructions and comments are skipped
// up to their first unquoted '>'. Namespace prefixes are dropped, entities are not decoded and
// closing tags are not matched by name, only counted.
//
// The reader never shows anything: Parse returns 0 or 1 and keeps the text of the first problem
// (with its line number) for the caller to log or show.
#include <cstdint>
#include <memory>
#include <string>

// Each attribute is kept at its own length (a catalog holds hundreds of thousands of short
// ones); the limits bound what one attribute may be.
struct XmlAttribute {
    static constexpr std::size_t kMaxNameLength = 31;
    static constexpr std::size_t kMaxValueLength = 1024;

    std::string name;
    std::string value; // up to its first NUL, as the reader has always given it
    std::unique_ptr<XmlAttribute> next;
};

// One element. Children and attributes are chained in document order.
struct XmlNode {
    XmlNode() = default;
    explicit XmlNode(std::string nodeName) : name(std::move(nodeName)) {}
    // Iterative, so a deeply nested or very long sibling chain cannot exhaust the stack.
    ~XmlNode();
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;

    std::string name;
    std::string text; // trimmed character data; empty when the element has none
    XmlNode* parent = nullptr;
    std::unique_ptr<XmlNode> firstChild;
    std::unique_ptr<XmlNode> nextSibling;
    std::unique_ptr<XmlAttribute> firstAttribute;
    XmlNode* lastChild = nullptr; // end of the child chain, so appending stays cheap

    // Clears children and attributes without recursion.
    void Reset();
};

class XmlDocument {
public:
    static constexpr std::size_t kErrorSize = 128;
    static constexpr std::size_t kMaxTagLength = 1023;     // from '<' to '>' inclusive
    static constexpr std::size_t kMaxTagNameLength = 127;  // before the prefix is dropped
    static constexpr std::size_t kTextBufferSize = 256000; // text between two tags is shorter
    // Largest file Parse reads: the catalogs hold a few hundred kilobytes at most, and a huge
    // file would keep the program busy (and its memory full) for minutes.
    static constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

    XmlDocument();
    // The tree holds pointers into itself (parent, current): neither copied nor moved.
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Reads the file at path. 0 on success; 1 on failure with GetError() set (also for a file
    // larger than kMaxFileBytes). Any earlier tree is
    // freed first. After a failure the partial tree stays until the next Parse or Clear.
    int Parse(const std::string& path);
    // Same parser over text held in memory (the line numbers count its '\n').
    int ParseText(const std::string& text);

    const char* GetError() const { return error; }

    // Frees the tree; counters reset, line 1, error empty.
    void Clear();

    // Unless skipSelf is set, node itself when its name matches; otherwise its first direct child
    // with that name; null when none (or when node is null). Names compare case-insensitively.
    static const XmlNode* FindChild(const XmlNode* node, const char* name, bool skipSelf);
    // Value of the first attribute with that name (case-insensitive), or null.
    static const char* GetAttribute(const XmlNode* node, const char* name);
    // True when the first attribute with that name is "true" or "yes" (any letter case).
    static bool GetBoolAttribute(const XmlNode* node, const char* name);

    // Pseudo-element "root": the file's top-level elements are its children.
    XmlNode root;
    XmlNode* current = nullptr; // element open at the parse position
    std::int32_t openCount = 0; // opening tags (a self-closing tag counts as both)
    std::int32_t closeCount = 0;
    std::int32_t attributeCount = 0;
    std::int32_t line = 1;
    char error[kErrorSize] = {};

private:
    class Source;
    int Run(Source& source);
    bool ReadTag(Source& source);
    bool SkipComment(Source& source);
    bool OpenElement(const std::string& tagText, bool selfClosing);
    bool ParseAttributes(XmlNode& node, const std::string& tagText, std::size_t pos);
    void SetError(const char* format, ...) __attribute__((format(printf, 2, 3)));
};
