/*
 * Reads a small XML subset into a tree that hangs under a fixed node named "root". Parse and
 * ParseText reset the document and give a character Source to Run, which gathers text between tags
 * and calls ReadTag at each '<'. ReadTag skips declarations and comments and moves current back to
 * its parent on a closing tag. It passes opening tags to OpenElement and ParseAttributes, which
 * append a child and make it current. Open and close counts are compared at the end; because nodes
 * own their first child and next sibling, teardown walks them with an explicit stack.
 */
#include "core/base/XmlDocument.h"

#include "core/base/FixedText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace {

bool IsSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int LowerAscii(int c) {
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

// True only when both strings end together: "star" against "stars" stops with '\0' against 's' and
// fails.
bool EqualNoCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (LowerAscii(static_cast<unsigned char>(*a)) !=
            LowerAscii(static_cast<unsigned char>(*b))) {
            return false;
        }
    }
    return *a == *b;
}

// Destroys a sibling chain and everything under it without recursion.
void DestroyChain(std::unique_ptr<XmlNode> first) {
    // An explicit stack replaces recursion, so deep nesting or a long sibling chain cannot
    // overflow the call stack through nested unique_ptr destructors.
    std::vector<std::unique_ptr<XmlNode>> pending;
    if (first) {
        pending.push_back(std::move(first));
    }
    while (!pending.empty()) {
        std::unique_ptr<XmlNode> node = std::move(pending.back());
        pending.pop_back();
        if (node->firstChild) {
            pending.push_back(std::move(node->firstChild));
        }
        if (node->nextSibling) {
            pending.push_back(std::move(node->nextSibling));
        }
        // lastChild points into the chain just moved away. With both owning links empty, the
        // node's destructor frees nothing but its own members.
        node->lastChild = nullptr;
        // node is freed here; it no longer owns other nodes.
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// XmlNode

XmlNode::~XmlNode() {
    Reset();
    DestroyChain(std::move(nextSibling));
}

void XmlNode::Reset() {
    DestroyChain(std::move(firstChild));
    lastChild = nullptr;
    while (firstAttribute) {
        // Moving the next attribute into the head frees the old head, whose link is already empty,
        // so a long list is freed without recursion.
        firstAttribute = std::move(firstAttribute->next);
    }
}

// ---------------------------------------------------------------------------------------------
// Character source: a file read one character per call, or text in memory.

class XmlDocument::Source {
public:
    explicit Source(std::FILE* file) : file_(file) {}
    explicit Source(const std::string& text) : text_(&text) {}

    int Get() {
        if (file_ != nullptr) {
            return std::fgetc(file_);
        }
        if (pos_ < text_->size()) {
            // The cast through unsigned char returns byte 0xFF as 255, so it is never mistaken for
            // EOF.
            return static_cast<unsigned char>((*text_)[pos_++]);
        }
        return EOF;
    }

    // Only a file source can fail. fgetc gives EOF both at the end and on a read error, and this
    // tells the two apart.
    bool Failed() const { return file_ != nullptr && std::ferror(file_) != 0; }

private:
    std::FILE* file_ = nullptr;
    const std::string* text_ = nullptr;
    std::size_t pos_ = 0;
};

// ---------------------------------------------------------------------------------------------
// XmlDocument

XmlDocument::XmlDocument() {
    Clear();
}

void XmlDocument::Clear() {
    root.Reset();
    root.name = "root";
    root.text.clear();
    root.parent = nullptr;
    current = &root;
    openCount = 0;
    closeCount = 0;
    attributeCount = 0;
    line = 1;
    error[0] = '\0';
}

void XmlDocument::SetError(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    FormatFieldV(error, sizeof error, format, args);
    va_end(args);
}

int XmlDocument::Parse(const std::string& path) {
    Clear();
    if (path.empty()) {
        SetError("Invalid (empty) filename");
        return 1;
    }
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::error_code ec;
    // The size check comes before opening. When the size cannot be read the check is skipped, and
    // fopen reports the problem.
    if (const std::uintmax_t size = std::filesystem::file_size(path, ec);
        !ec && size > kMaxFileBytes) {
        SetError("A catalog holds far less than this file's %ju MB, so it is left unread: '%s'",
                 size >> 20, path.c_str());
        return 1;
    }
    std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "r"));
    if (!file) {
        SetError("Unable to open file: '%s'", path.c_str());
        return 1;
    }
    Source source(file.get());
    const int result = Run(source);
    // This is checked only after a successful run, because a stream that fails on its first read
    // looks like an empty document to Run.
    if (result == 0 && source.Failed()) {
        // A folder opens on some systems but cannot be read: not an empty catalog.
        SetError("Unable to read file: '%s'", path.c_str());
        return 1;
    }
    return result;
}

int XmlDocument::ParseText(const std::string& text) {
    Clear();
    Source source(text);
    return Run(source);
}

int XmlDocument::Run(Source& source) {
    try {
        std::string text;
        text.reserve(kTextBufferSize);
        for (int c = source.Get(); c != EOF; c = source.Get()) {
            // Newlines are counted here, in ReadTag and in SkipComment, so each message names the
            // line where the problem was found.
            if (c == '\n') {
                ++line;
            }
            if (c == '<') {
                std::size_t begin = 0;
                // Text is trimmed and stored only when something is left, so white space between
                // tags keeps an earlier value. With several non-blank pieces in one element, as in
                // "<a>x<b/>y</a>", the last one ("y") stays.
                std::size_t end = text.size();
                while (begin < end && IsSpace(static_cast<unsigned char>(text[begin]))) {
                    ++begin;
                }
                while (end > begin && IsSpace(static_cast<unsigned char>(text[end - 1]))) {
                    --end;
                }
                if (end > begin) {
                    current->text.assign(text, begin, end - begin);
                }
                text.clear();
                if (!ReadTag(source)) {
                    return 1;
                }
                continue;
            }
            // The +1 keeps the collected text to at most kTextBufferSize - 1 characters.
            if (text.size() + 1 >= kTextBufferSize) {
                SetError("Text is too long on line %d", line);
                return 1;
            }
            text.push_back(static_cast<char>(c));
        }
        // Text after the last tag is discarded.
    } catch (const std::bad_alloc&) {
        SetError("Out of memory");
        return 1;
    }
    if (error[0] != '\0') {
        return 1;
    }
    // Balance is judged by counts alone: "<a><b></a>", for example, gives open=2 and close=1.
    if (openCount != closeCount) {
        SetError("Mismatched tags: open=%d, close=%d", openCount, closeCount);
        return 1;
    }
    return 0;
}

// Skips a comment after its "<!--" up to the first "-->". A comment is free text: quotes in it
// (an apostrophe in "the user's own lines") mean nothing.
bool XmlDocument::SkipComment(Source& source) {
    // The two previous characters are tracked only from after "<!--". So "<!-->" does not end the
    // comment; the first later "-->" does.
    int last = 0;
    int beforeLast = 0;
    for (;;) {
        const int c = source.Get();
        if (c == EOF) {
            SetError("Unexpected end of file inside a comment on line %d", line);
            return false;
        }
        if (c == '\n') {
            ++line;
        }
        if (c == '>' && last == '-' && beforeLast == '-') {
            return true;
        }
        beforeLast = last;
        last = c;
    }
}

// Reads the characters after '<' up to the matching unquoted '>' and acts on the tag.
bool XmlDocument::ReadTag(Source& source) {
    std::string tagText;
    std::size_t length = 1; // the '<'
    bool first = true;
    bool closing = false;
    bool selfClosing = false;
    bool declaration = false;
    int dashes = -1; // after "<!": leading dashes so far, until "<!--" is known or ruled out
    int quote = 0;
    for (;;) {
        const int c = source.Get();
        if (c == EOF) {
            SetError("Unexpected end of file inside a tag on line %d", line);
            return false;
        }
        if (c == '\n') {
            ++line;
        }
        // Only the character right after '<' can mark a closing tag ('/') or a declaration ('?' or
        // '!').
        const bool isFirst = first;
        first = false;
        // Declarations and comments are skipped, never stored: they have no length limit.
        if (!declaration && ++length > kMaxTagLength) {
            SetError("Tag is too long on line %d", line);
            return false;
        }
        // After "<!", two dashes start a comment. Any other character ends that count, and the tag
        // is skipped as a declaration, such as "<!DOCTYPE html>", up to its first unquoted '>'.
        if (dashes >= 0) {
            if (c == '-' && ++dashes == 2) {
                return SkipComment(source);
            }
            if (c == '-') {
                continue;
            }
            dashes = -1; // a declaration such as <!DOCTYPE ...>
        }
        const bool keep = !declaration && !closing;
        // Inside quotes, '>' and '/' are plain characters, so a value such as "a/b>c" stays whole
        // and does not end the tag.
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            }
            if (keep) {
                tagText.push_back(static_cast<char>(c));
            }
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            if (keep) {
                tagText.push_back(static_cast<char>(c));
            }
            continue;
        }
        if (isFirst && c == '/') {
            closing = true;
            continue;
        }
        if (isFirst && (c == '?' || c == '!')) {
            declaration = true;
            dashes = c == '!' ? 0 : -1;
            continue;
        }
        if (c == '>') {
            break;
        }
        // An unquoted '/' anywhere after the first character marks the tag as self-closing and is
        // dropped, so "<star/>" reads as "star".
        if (c == '/') {
            selfClosing = true;
            continue;
        }
        if (keep) {
            tagText.push_back(static_cast<char>(c));
        }
    }

    if (declaration) {
        return true;
    }
    if (closing) {
        ++closeCount;
        // The name in a closing tag is not compared. A closing tag at top level is counted but
        // leaves current at root.
        if (current->parent != nullptr) {
            current = current->parent;
        }
        return true;
    }
    if (tagText.empty() && !selfClosing) {
        SetError("Invalid tag on line %d", line);
        return false;
    }
    return OpenElement(tagText, selfClosing);
}

bool XmlDocument::OpenElement(const std::string& tagText, bool selfClosing) {
    ++openCount;
    std::size_t pos = 0;
    while (pos < tagText.size() && IsSpace(static_cast<unsigned char>(tagText[pos]))) {
        ++pos;
    }
    const std::size_t start = pos;
    while (pos < tagText.size() && !IsSpace(static_cast<unsigned char>(tagText[pos]))) {
        ++pos;
    }
    if (pos == start) {
        SetError("Tag name missing on line %d", line);
        return false;
    }
    if (pos - start > kMaxTagNameLength) {
        SetError("Tag name is too long on line %d", line);
        return false;
    }
    std::string name = tagText.substr(start, pos - start);
    // The name runs to the first white space, and a prefix up to its first colon is removed:
    // "cat:Star id='7'" gives "Star".
    const std::size_t colon = name.find(':');
    if (colon != std::string::npos) {
        name.erase(0, colon + 1);
    }

    auto node = std::make_unique<XmlNode>(std::move(name));
    node->parent = current;
    XmlNode* added = node.get();
    // lastChild makes each append constant time and keeps children in document order. The new node
    // becomes current, so its text and children attach to it.
    if (current->lastChild != nullptr) {
        current->lastChild->nextSibling = std::move(node);
    } else {
        current->firstChild = std::move(node);
    }
    current->lastChild = added;
    current = added;

    if (!ParseAttributes(*added, tagText, pos)) {
        return false;
    }
    if (selfClosing) {
        ++closeCount;
        // A self-closing element counts as both opened and closed and hands current straight back
        // to its parent.
        current = added->parent;
    }
    return true;
}

bool XmlDocument::ParseAttributes(XmlNode& node, const std::string& tagText, std::size_t pos) {
    const std::size_t size = tagText.size();
    auto skipSpace = [&] {
        while (pos < size && IsSpace(static_cast<unsigned char>(tagText[pos]))) {
            ++pos;
        }
    };
    std::unique_ptr<XmlAttribute>* tail = &node.firstAttribute;
    while (*tail) {
        tail = &(*tail)->next;
    }
    for (;;) {
        skipSpace();
        const std::size_t nameStart = pos;
        while (pos < size && tagText[pos] != '=' &&
               !IsSpace(static_cast<unsigned char>(tagText[pos]))) {
            ++pos;
        }
        const std::size_t nameLength = pos - nameStart;
        if (nameLength > XmlAttribute::kMaxNameLength) {
            SetError("Attribute name is too long on line %d", line);
            return false;
        }
        if (nameLength == 0) {
            return true;
        }
        skipSpace();
        if (pos >= size || tagText[pos] != '=') {
            SetError("Attribute equal sign missing on line %d", line);
            return false;
        }
        ++pos;
        skipSpace();
        if (pos >= size || (tagText[pos] != '"' && tagText[pos] != '\'')) {
            SetError("Attribute value single or double quote missing on line %d", line);
            return false;
        }
        const char quote = tagText[pos++];
        const std::size_t valueStart = pos;
        // The value runs to the same quote that opened it, so the other kind may appear inside, as
        // in title='say "hi"'.
        while (pos < size && tagText[pos] != quote) {
            ++pos;
        }
        const std::size_t valueLength = pos - valueStart;
        if (valueLength > XmlAttribute::kMaxValueLength) {
            SetError("Attribute value is too long on line %d", line);
            return false;
        }
        if (pos < size) {
            ++pos; // the closing quote
        }

        auto attribute = std::make_unique<XmlAttribute>();
        const std::string_view nameText(tagText.data() + nameStart, nameLength);
        const std::string_view valueText(tagText.data() + valueStart, valueLength);
        // Both are cut at the first NUL byte, so the stored string ends where its c_str() would.
        attribute->name.assign(nameText.substr(0, nameText.find('\0')));
        attribute->value.assign(valueText.substr(0, valueText.find('\0')));
        *tail = std::move(attribute);
        tail = &(*tail)->next;
        ++attributeCount;
    }
}

// Looks at the node itself unless skipSelf is set, then at its direct children only, never deeper.
// The first ASCII case-insensitive match in document order wins; a null node or name gives null.
const XmlNode* XmlDocument::FindChild(const XmlNode* node, const char* name, bool skipSelf) {
    if (node == nullptr || name == nullptr) {
        return nullptr;
    }
    if (!skipSelf && EqualNoCase(node->name.c_str(), name)) {
        return node;
    }
    for (const XmlNode* child = node->firstChild.get(); child != nullptr;
         child = child->nextSibling.get()) {
        if (EqualNoCase(child->name.c_str(), name)) {
            return child;
        }
    }
    return nullptr;
}

const char* XmlDocument::GetAttribute(const XmlNode* node, const char* name) {
    if (node == nullptr || name == nullptr) {
        return nullptr;
    }
    for (const XmlAttribute* a = node->firstAttribute.get(); a != nullptr; a = a->next.get()) {
        if (EqualNoCase(a->name.c_str(), name)) {
            // The pointer is into the node's own string. It stays valid until the node is
            // destroyed, which Clear or a new Parse does.
            return a->value.c_str();
        }
    }
    return nullptr;
}

bool XmlDocument::GetBoolAttribute(const XmlNode* node, const char* name) {
    const char* value = GetAttribute(node, name);
    // Only "true" or "yes", in any case, give true. "1", any other value or a missing attribute
    // give false.
    return value != nullptr && (EqualNoCase(value, "true") || EqualNoCase(value, "yes"));
}
