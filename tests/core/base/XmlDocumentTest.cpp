/*
 * Tests the XmlDocument reader, which builds a tree under a fixed node named "root" and links each
 * node to its first child, next sibling and parent. While it reads, it counts opened tags, closed
 * tags and attributes, and it keeps a cursor and a line number. ParseText reads a string and Parse
 * reads a file; both return 0 or 1, and GetError gives the first problem, with its line where the
 * tests expect one. The tests walk the tree with two local helpers. They check limits, lookups
 * that ignore letter case, Clear, very deep trees and fuzzed input, reusing one document across
 * parses.
 */
#include "core/base/XmlDocument.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// Steps index times along the sibling chain from the first child, so index 2 on the children a, b,
// d gives d. It returns null when node is null or the chain is shorter, which lets tests ASSERT_NE
// on it before they dereference.
const XmlNode* Child(const XmlNode* node, int index) {
    const XmlNode* child = node ? node->firstChild.get() : nullptr;
    for (; child && index > 0; --index) {
        child = child->nextSibling.get();
    }
    return child;
}

// Counts direct children only: for "<l><a/><b><c/></b><d/></l><m/>" the root has 2, because c
// hangs under b. The node is dereferenced, so it must not be null.
int CountChildren(const XmlNode* node) {
    int n = 0;
    for (const XmlNode* c = node->firstChild.get(); c; c = c->nextSibling.get()) {
        ++n;
    }
    return n;
}

} // namespace

// Both quote styles are accepted for attribute values, and the parse ends with no error text left
// behind.
TEST(XmlDocument, SelfClosingElementWithAttributesInBothQuotes) {
    XmlDocument doc;
    ASSERT_EQ(0, doc.ParseText("<gear><optics name='A' focal=\"1200\"/></gear>")) << doc.GetError();
    EXPECT_STREQ("", doc.GetError());
    EXPECT_EQ("root", doc.root.name);
    const XmlNode* gear = Child(&doc.root, 0);
    ASSERT_NE(nullptr, gear);
    EXPECT_EQ("gear", gear->name);
    EXPECT_EQ(&doc.root, gear->parent);
    const XmlNode* optics = Child(gear, 0);
    ASSERT_NE(nullptr, optics);
    EXPECT_EQ("optics", optics->name);
    EXPECT_EQ(gear, optics->parent);
    EXPECT_STREQ("A", XmlDocument::GetAttribute(optics, "name"));
    EXPECT_STREQ("1200", XmlDocument::GetAttribute(optics, "focal"));
    // Two opens and two closes: gear's open pairs with its close tag, and the self-closing optics
    // counts as both an open and a close.
    EXPECT_EQ(2, doc.openCount);
    EXPECT_EQ(2, doc.closeCount);
    EXPECT_EQ(2, doc.attributeCount);
    // Once every tag is closed, the cursor is back at the root, where the next top-level tag would
    // be attached.
    EXPECT_EQ(&doc.root, doc.current);
}

// Children are appended at the end of the sibling chain, so the tree reads in the same order as
// the text at every depth.
TEST(XmlDocument, TreeKeepsDocumentOrder) {
    XmlDocument doc;
    ASSERT_EQ(0, doc.ParseText("<l><a/><b><c/></b><d/></l><m/>"));
    ASSERT_EQ(2, CountChildren(&doc.root));
    const XmlNode* l = Child(&doc.root, 0);
    ASSERT_EQ(3, CountChildren(l));
    EXPECT_EQ("a", Child(l, 0)->name);
    EXPECT_EQ("b", Child(l, 1)->name);
    EXPECT_EQ("c", Child(Child(l, 1), 0)->name);
    EXPECT_EQ("d", Child(l, 2)->name);
    EXPECT_EQ("m", Child(&doc.root, 1)->name);
}

// Leading and trailing blanks, CR and LF are trimmed. When a child splits an element's text, the
// last non-blank segment is kept, so "one<b/>two" leaves "two". Text before the first tag belongs
// to the root.
TEST(XmlDocument, TextIsTrimmedAndLastSegmentWins) {
    XmlDocument doc;
    ASSERT_EQ(0, doc.ParseText("<a>  Hello \r\n </a>"));
    EXPECT_EQ("Hello", Child(&doc.root, 0)->text);
    ASSERT_EQ(0, doc.ParseText("<a>one<b/>two</a>"));
    EXPECT_EQ("two", Child(&doc.root, 0)->text);
    EXPECT_EQ("", Child(Child(&doc.root, 0), 0)->text);
    ASSERT_EQ(0, doc.ParseText("lead<a/>tail"));
    EXPECT_EQ("lead", doc.root.text);
    ASSERT_EQ(0, doc.ParseText("<a>one<b/>   </a>"));
    EXPECT_EQ("one", Child(&doc.root, 0)->text) << "white space alone replaces nothing";
}

// The declaration and the comment add no nodes and open no tags, so openCount stays 2. A prefix is
// dropped from the name, so "x:lines" is stored as "lines".
TEST(XmlDocument, DeclarationsCommentsAndPrefixes) {
    XmlDocument doc;
    ASSERT_EQ(0, doc.ParseText("<?xml version=\"1.0\"?>\n<!-- catalog -->\n"
                               "<x:lines><x:line value=\"6563\"/></x:lines>"))
        << doc.GetError();
    const XmlNode* lines = Child(&doc.root, 0);
    ASSERT_NE(nullptr, lines);
    EXPECT_EQ("lines", lines->name);
    EXPECT_EQ("line", Child(lines, 0)->name);
    EXPECT_STREQ("6563", XmlDocument::GetAttribute(Child(lines, 0), "value"));
    EXPECT_EQ(2, doc.openCount);

    // A comment is free text: quotes and '>' inside it mean nothing, and it ends at "-->".
    ASSERT_EQ(0, doc.ParseText("<!-- the user's own lines -->\n<lines><!-- a \"b > c\n-- -->"
                               "<line value='1'/></lines><!DOCTYPE lines><!---->"))
        << doc.GetError();
    // The comment inside lines, the DOCTYPE and the empty comment "<!---->" add nothing: the root
    // keeps one child, and lines keeps one child.
    ASSERT_EQ(1, CountChildren(&doc.root));
    EXPECT_EQ(1, CountChildren(Child(&doc.root, 0)));
    EXPECT_STREQ("1", XmlDocument::GetAttribute(Child(Child(&doc.root, 0), 0), "value"));
    EXPECT_EQ(1, doc.ParseText("<a/>\n<!-- it's never closed ->"));
    EXPECT_STREQ("Unexpected end of file inside a comment on line 2", doc.GetError());
}

// A '>' inside quotes does not end the tag, an entity such as &amp; is kept as written, and a
// double quote inside single quotes is part of the value.
TEST(XmlDocument, QuotedGreaterThanAndEntitiesStayLiteral) {
    XmlDocument doc;
    ASSERT_EQ(0, doc.ParseText("<a t='x > y' u=\"Tom &amp; Jerry\" v='it\"s'/>"));
    const XmlNode* a = Child(&doc.root, 0);
    EXPECT_STREQ("x > y", XmlDocument::GetAttribute(a, "t"));
    EXPECT_STREQ("Tom &amp; Jerry", XmlDocument::GetAttribute(a, "u"));
    EXPECT_STREQ("it\"s", XmlDocument::GetAttribute(a, "v"));
}

// Closing tags are matched only by counting, so "</b>" closes a.
TEST(XmlDocument, ClosingNamesAreNotCompared) {
    XmlDocument doc;
    EXPECT_EQ(0, doc.ParseText("<a></b>"));
    // An extra closing tag at the top level counts but leaves the parse at root, so the
    // unclosed b balances the counts.
    EXPECT_EQ(0, doc.ParseText("</z><a/><b>"));
    // The stray "</z>" added nothing, so the root holds just a and the unclosed b.
    EXPECT_EQ(2, CountChildren(&doc.root));
}

// An input that must fail, and the exact text GetError must then return.
struct ErrorCase {
    const char* input;
    const char* error;
};

class XmlErrors : public ::testing::TestWithParam<ErrorCase> {};

// Tag mismatches are reported with both counts and no line. Other problems give the line where
// reading stopped: an unclosed quote runs to the end of the input, and a CR LF pair counts as one
// line.
TEST_P(XmlErrors, ReportsFirstProblemWithLine) {
    XmlDocument doc;
    EXPECT_EQ(1, doc.ParseText(GetParam().input));
    EXPECT_STREQ(GetParam().error, doc.GetError());
}

// Each is one past a limit that the passing cases below prove: tag names up to 127 characters,
// attribute names up to 31, values up to 1024.
const std::string kLongName(128, 'n');
const std::string kLongAttr(32, 'a');
const std::string kLongValue(1025, 'v');

INSTANTIATE_TEST_SUITE_P(
    Cases, XmlErrors,
    ::testing::Values(
        ErrorCase{"<a><b></a>", "Mismatched tags: open=2, close=1"},
        ErrorCase{"<a></a></a>", "Mismatched tags: open=1, close=2"},
        ErrorCase{"<a b>", "Attribute equal sign missing on line 1"},
        ErrorCase{"<a b=c>", "Attribute value single or double quote missing on line 1"},
        ErrorCase{"<a>\n\n<>", "Invalid tag on line 3"},
        ErrorCase{"<a>\n<b c = '1' d>\n</a>", "Attribute equal sign missing on line 2"},
        ErrorCase{"<a\n>\n<  >", "Tag name missing on line 3"},
        ErrorCase{"<a\r\n\r\nb>", "Attribute equal sign missing on line 3"},
        ErrorCase{"<a>\n<b c='1'", "Unexpected end of file inside a tag on line 2"},
        ErrorCase{"<a c='1>\n</a>", "Unexpected end of file inside a tag on line 2"},
        ErrorCase{"<!-- never closed", "Unexpected end of file inside a comment on line 1"},
        ErrorCase{"<", "Unexpected end of file inside a tag on line 1"}));

TEST(XmlDocument, LimitsAreRefusedWithTheirLine) {
    struct Case {
        std::string input;
        const char* error;
    };
    const std::string name127(127, 'n');
    const std::string attr31(31, 'a');
    const std::string value1024(1024, 'v');
    // A tag of exactly 1023 characters from '<' to '>' passes; one more is refused.
    const std::string tag1023 = "<a v='" + std::string(1023 - 9, 'x') + "'/>";
    ASSERT_EQ(1023u, tag1023.size());
    // Each limit is paired with a case just under it that must pass; an empty error marks a case
    // that must parse cleanly.
    const Case cases[] = {
        {"<" + kLongName + "/>", "Tag name is too long on line 1"},
        {"\n<a " + kLongAttr + "='1'/>", "Attribute name is too long on line 2"},
        {"<a v='" + std::string(1023 - 8, 'x') + "'/>", "Tag is too long on line 1"},
        {"<a>" + std::string(XmlDocument::kTextBufferSize, 't') + "</a>",
         "Text is too long on line 1"},
        {"<" + name127 + "/>", ""},
        {"<a " + attr31 + "='1'/>", ""},
        {tag1023, ""},
        {"<a>" + std::string(XmlDocument::kTextBufferSize - 1, 't') + "</a>", ""},
        {"<!--" + std::string(5000, 'c') + "--><a/>", ""},
    };
    for (const Case& c : cases) {
        XmlDocument doc;
        // An empty expected error means the case must parse and return 0.
        const int expected = c.error[0] == '\0' ? 0 : 1;
        EXPECT_EQ(expected, doc.ParseText(c.input)) << c.error << " / " << doc.GetError();
        EXPECT_STREQ(c.error, doc.GetError());
    }
}

TEST(XmlDocument, AttributeValueLimitIs1024Characters) {
    // Only a value inside a tag longer than the tag limit could exceed 1024 characters, so the
    // tag limit answers first; the field still holds 1024 characters and its terminator.
    XmlDocument doc;
    // The tag here is 6 + 1025 + 3 = 1034 characters, so the tag limit of 1023 refuses it before
    // the value limit is reached.
    EXPECT_EQ(1, doc.ParseText("<a v='" + kLongValue + "'/>"));
    EXPECT_STREQ("Tag is too long on line 1", doc.GetError());
}

// FindChild with false may return the node itself when its name matches; with true it looks only
// among direct children. Names compare without regard to letter case. GetAttribute returns the
// first attribute whose name matches in any case. In the shown results, "Yes" and "TRUE" read as
// true, while "1", "no" and a missing attribute read as false. A null node gives null from both
// lookups.
TEST(XmlDocument, LookupsIgnoreLetterCase) {
    XmlDocument doc;
    ASSERT_EQ(0, doc.ParseText("<Gear><OPTICS/><Cameras Flag='Yes' other='1' t='TRUE' "
                               "f='no' flag='true'/></Gear>"));
    const XmlNode* gear = XmlDocument::FindChild(&doc.root, "gear", true);
    ASSERT_NE(nullptr, gear);
    EXPECT_EQ(gear, XmlDocument::FindChild(gear, "GEAR", false)) << "the node itself";
    EXPECT_EQ(nullptr, XmlDocument::FindChild(gear, "gear", true)) << "skip-self";
    EXPECT_EQ(nullptr, XmlDocument::FindChild(&doc.root, "optics", true)) << "direct children only";
    const XmlNode* cameras = XmlDocument::FindChild(gear, "cameras", true);
    ASSERT_NE(nullptr, cameras);
    EXPECT_NE(nullptr, XmlDocument::FindChild(gear, "optics", false));
    EXPECT_STREQ("Yes", XmlDocument::GetAttribute(cameras, "FLAG")) << "first match wins";
    EXPECT_EQ(nullptr, XmlDocument::GetAttribute(cameras, "missing"));
    EXPECT_TRUE(XmlDocument::GetBoolAttribute(cameras, "flag"));
    EXPECT_TRUE(XmlDocument::GetBoolAttribute(cameras, "t"));
    EXPECT_FALSE(XmlDocument::GetBoolAttribute(cameras, "other")) << "1 is not true";
    EXPECT_FALSE(XmlDocument::GetBoolAttribute(cameras, "f"));
    EXPECT_FALSE(XmlDocument::GetBoolAttribute(cameras, "missing"));
    EXPECT_EQ(nullptr, XmlDocument::FindChild(nullptr, "x", false));
    EXPECT_EQ(nullptr, XmlDocument::GetAttribute(nullptr, "x"));
}

// An empty name, a missing file and a folder each fail with status 1. The missing file's message
// quotes the path.
TEST(XmlDocument, FilesAndClearing) {
    TempDir dir;
    XmlDocument doc;
    EXPECT_EQ(1, doc.Parse(""));
    EXPECT_STREQ("Invalid (empty) filename", doc.GetError());

    const std::string missing = dir.file("missing.xml");
    EXPECT_EQ(1, doc.Parse(missing));
    EXPECT_EQ("Unable to open file: '" + missing + "'", std::string(doc.GetError()));

    EXPECT_EQ(1, doc.Parse(dir.path().string())) << "a folder is not a catalog";

    const std::string bad = dir.write("bad.xml", "<a>\r\n<b/>\r\n<c d>\r\n</a>\r\n");
    EXPECT_EQ(1, doc.Parse(bad));
    EXPECT_STREQ("Attribute equal sign missing on line 3", doc.GetError());

    const std::string good = dir.write("good.xml", "<a>\r\n <b n='1'/>\r\n</a>\r\n");
    ASSERT_EQ(0, doc.Parse(good)) << doc.GetError();
    EXPECT_STREQ("", doc.GetError()) << "a new parse forgets the old failure";
    // Three lines, each ending in CR LF, leave the counter at 4, one past the last line break.
    EXPECT_EQ(4, doc.line);
    ASSERT_NE(nullptr, XmlDocument::FindChild(&doc.root, "a", true));

    doc.Clear();
    EXPECT_EQ(nullptr, doc.root.firstChild);
    EXPECT_EQ(0, doc.openCount);
    EXPECT_EQ(0, doc.closeCount);
    EXPECT_EQ(0, doc.attributeCount);
    EXPECT_EQ(1, doc.line);
    EXPECT_EQ(&doc.root, doc.current);
}

TEST(XmlDocument, DeepAndWideTreesAreFreedWithoutRecursion) {
    XmlDocument doc;
    std::string deep;
    for (int i = 0; i < 200000; ++i) {
        deep += "<a>";
    }
    // 200000 nested opens with no closes fail the count check. The tree is still built, and the
    // next parse must free it without running out of stack.
    EXPECT_EQ(1, doc.ParseText(deep)); // mismatched, but the tree is built and then freed
    std::string wide;
    for (int i = 0; i < 200000; ++i) {
        wide += "<b/>";
    }
    // 200000 siblings, each open and closed at once, parse cleanly; Clear then frees the long
    // sibling chain.
    EXPECT_EQ(0, doc.ParseText(wide));
    doc.Clear();
}

// Random bytes and every truncation of a valid catalog: the reader must return a status and
// never crash (run under the sanitizers to catch out-of-bounds access).
TEST(XmlDocument, FuzzedInputAlwaysGivesAStatus) {
    // A valid catalog with CR LF endings, tabs, a declaration, a comment, both quote styles and a
    // prefixed tag, so truncations and edits cut through every kind of markup.
    const std::string valid = "<?xml version=\"1.0\"?>\r\n<!-- lines -->\r\n<wavelengths>\r\n"
                              "<group name=\"Hydrogen\">\r\n"
                              "\t<line name=\"H alpha\" value=\"6563\" calibrate=\"true\"/>\r\n"
                              "\t<band name='G band' value='4300' to='4310'/>\r\n"
                              "</group>\r\n<x:g>text</x:g>\r\n</wavelengths>\r\n";
    XmlDocument doc;
    ASSERT_EQ(0, doc.ParseText(valid)) << doc.GetError();
    // Every prefix of the catalog, from the empty string up to one character short.
    for (std::size_t n = 0; n < valid.size(); ++n) {
        const int status = doc.ParseText(valid.substr(0, n));
        EXPECT_TRUE(status == 0 || status == 1);
        // The error text must be set exactly when the status is 1.
        EXPECT_EQ(status == 1, doc.GetError()[0] != '\0') << n;
    }
    // A fixed seed, so a failing round can be run again.
    std::mt19937 rng(12345);
    const std::string alphabet = "<>/?!='\" \n\rab:";
    for (int round = 0; round < 3000; ++round) {
        std::string input = valid;
        // One to eight edits per round, each of three kinds: a byte replaced by any value, a
        // markup-heavy character inserted, or up to 20 characters erased.
        const int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits && !input.empty(); ++e) {
            const std::size_t at = rng() % input.size();
            switch (rng() % 3) {
            case 0:
                input[at] = static_cast<char>(rng() % 256);
                break;
            case 1:
                input.insert(at, 1, alphabet[rng() % alphabet.size()]);
                break;
            default:
                input.erase(at, 1 + rng() % 20);
                break;
            }
        }
        const int status = doc.ParseText(input);
        EXPECT_EQ(status == 1, doc.GetError()[0] != '\0');
        // Up to 1999 random bytes, NUL included, read as a separate input each round.
        std::string noise(rng() % 2000, '\0');
        for (char& c : noise) {
            c = static_cast<char>(rng() % 256);
        }
        const int noiseStatus = doc.ParseText(noise);
        EXPECT_EQ(noiseStatus == 1, doc.GetError()[0] != '\0');
    }
}

// A file far larger than any catalog is refused before it is read: parsing it would take minutes
// and gigabytes. Attributes are kept at their own length, a value cut at its first NUL as before.
TEST(XmlDocument, HugeFilesAreRefusedAndAttributesKeepTheirLength) {
    TempDir dir;
    const std::string huge = dir.write("huge.xml", "<a b='1'/>");
    // The file is grown to one byte past kMaxFileBytes, padding it with zero bytes, and the
    // message shows it is refused by size before any parsing.
    std::filesystem::resize_file(huge, XmlDocument::kMaxFileBytes + 1);
    XmlDocument doc;
    EXPECT_EQ(1, doc.Parse(huge));
    EXPECT_EQ("A catalog holds far less than this file's 16 MB, so it is left unread: '" + huge +
                  "'",
              std::string(doc.GetError()));

    const std::string value(1000, 'v');
    // The whole tag is 9 + 1000 + 8 + 1 + 4 = 1022 characters, just under the 1023 limit.
    ASSERT_EQ(0, doc.ParseText("<a long='" + value + "' nul='x" + std::string(1, '\0') + "y'/>"));
    const XmlNode* a = XmlDocument::FindChild(&doc.root, "a", true);
    ASSERT_NE(nullptr, a);
    // The 1000-character value comes back whole.
    EXPECT_EQ(value, XmlDocument::GetAttribute(a, "long"));
    // The value that holds a NUL reads only as "x" when taken as a C string.
    EXPECT_STREQ("x", XmlDocument::GetAttribute(a, "nul"));
}
