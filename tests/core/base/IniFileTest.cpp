/*
 * Tests the settings file reader and writer through files in a temporary folder. Most tests write
 * starting bytes, then let IniFile read them, either with Load or on the first lookup or set. They
 * then query or change entries and compare the exact bytes WriteFile leaves on disk. Records
 * flattens the in-memory entry list so that whole parses can be compared. A parameterised suite
 * checks where a newly set key lands. The cases fix the format's rules: CR LF output, trimmed
 * names, first exact case-sensitive match, raw lines kept in place, lines and fields cut to fixed
 * limits, and failures reported as status 1 without replacing the file.
 */
#include "core/base/IniFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// One parsed entry copied into strings, so that equality and gtest printing work on whole parses.
// Raw lines such as comments, blank lines and keyless lines show up with an empty key.
struct Record {
    std::string section, key, value;
    bool operator==(const Record& o) const {
        return section == o.section && key == o.key && value == o.value;
    }
};

// Lets gtest print a failing record as (section|key|value).
std::ostream& operator<<(std::ostream& out, const Record& r) {
    return out << "(" << r.section << "|" << r.key << "|" << r.value << ")";
}

// Copies the entries in list order, index 0 to count() - 1, so a comparison also checks their
// order.
std::vector<Record> Records(const IniFile& ini) {
    std::vector<Record> records;
    for (int i = 0; i < ini.entries().count(); ++i) {
        const IniEntry* e = ini.entries().Get(i);
        records.push_back({e->section, e->key, e->value});
    }
    return records;
}

// Counts every directory entry; it proves that a save leaves no temporary file beside the target.
int FilesIn(const std::filesystem::path& folder) {
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++files;
    }
    return files;
}

// The header and the key line are padded with spaces. The parse trims header, key and value, but
// keeps the comment exactly as written.
const char* const kExample = "  [GENERAL]  \ndispersion = 2.50 \n; note\n\n";

} // namespace

TEST(IniFile, LoadsTheFourLineExampleAndWritesItBackNormalised) {
    TempDir dir;
    IniFile ini(dir.write("Starlume.ini", kExample));
    ASSERT_EQ(ini.Load(), 0);
    // Four records: the header is itself a record with an empty key, and the comment and the blank
    // line carry no section.
    EXPECT_EQ(Records(ini), (std::vector<Record>{{"GENERAL", "", ""},
                                                 {"GENERAL", "dispersion", "2.50"},
                                                 {"", "", "; note"},
                                                 {"", "", ""}}));
    ASSERT_EQ(ini.WriteFile(), 0);
    // Every line is written back trimmed as key=value and ended with CR LF, the empty last line
    // included.
    EXPECT_EQ(TempDir::read(ini.path()), "[GENERAL]\r\ndispersion=2.50\r\n; note\r\n\r\n");
    EXPECT_EQ(FilesIn(dir.path()), 1); // the temporary file is gone
}

TEST(IniFile, ReadsLfAndCrLfAlike) {
    TempDir dir;
    IniFile lf(dir.write("lf.ini", "[A]\nk=v\n"));
    IniFile crlf(dir.write("crlf.ini", "[A]\r\nk=v\r\n"));
    // Neither file is loaded explicitly: the first GetString reads it, and Records then sees what
    // that read produced.
    EXPECT_EQ(lf.GetString("A", "k", "none"), "v");
    EXPECT_EQ(crlf.GetString("A", "k", "none"), "v");
    EXPECT_EQ(Records(lf), Records(crlf));
}

// what labels the case in failure output, file is the starting content, and written is the exact
// output expected after setting section/key to "10" and saving.
struct InsertCase {
    const char* what;
    std::string file;
    const char* section;
    const char* key;
    std::string written;
};

class IniInsertion : public ::testing::TestWithParam<InsertCase> {};

TEST_P(IniInsertion, PutsTheKeyWhereItBelongs) {
    const InsertCase& c = GetParam();
    TempDir dir;
    IniFile ini(dir.write("Starlume.ini", c.file));
    // SetString reads the file itself before changing it, because the constructor reads nothing.
    EXPECT_EQ(ini.SetString(c.section, c.key, "10"), 0);
    ASSERT_EQ(ini.WriteFile(), 0);
    EXPECT_EQ(TempDir::read(ini.path()), c.written) << c.what;
}

// A new key goes after the last line of the first part of its section, comments and blank lines
// included. An existing key changes in place at its first occurrence, and a missing section is
// appended at the end. Keys compare case-sensitively, and a key with no section goes above the
// first header.
INSTANTIATE_TEST_SUITE_P(
    IniFile, IniInsertion,
    ::testing::Values(
        InsertCase{"end of the last section, after its raw lines", kExample, "GENERAL",
                   "smoothingWindowSize",
                   "[GENERAL]\r\ndispersion=2.50\r\n; note\r\n\r\nsmoothingWindowSize=10\r\n"},
        InsertCase{"just before the next section",
                   std::string(kExample) + "[DISPLAY]\naxisColor=1\n", "GENERAL",
                   "smoothingWindowSize",
                   "[GENERAL]\r\ndispersion=2.50\r\n; note\r\n\r\nsmoothingWindowSize=10\r\n"
                   "[DISPLAY]\r\naxisColor=1\r\n"},
        InsertCase{"existing key updated in place", kExample, "GENERAL", "dispersion",
                   "[GENERAL]\r\ndispersion=10\r\n; note\r\n\r\n"},
        InsertCase{"new section appended at the end", kExample, "DISPLAY", "axisColor",
                   "[GENERAL]\r\ndispersion=2.50\r\n; note\r\n\r\n[DISPLAY]\r\naxisColor=10\r\n"},
        InsertCase{"first of two occurrences updated", "[A]\nk=1\nk=2\n", "A", "k",
                   "[A]\r\nk=10\r\nk=2\r\n"},
        InsertCase{"letter case makes another key", "[A]\nk=1\n", "A", "K",
                   "[A]\r\nk=1\r\nK=10\r\n"},
        InsertCase{"a section split in two is found at its first part",
                   "[A]\na=1\n[B]\nb=1\n[A]\nc=1\n", "A", "n",
                   "[A]\r\na=1\r\nn=10\r\n[B]\r\nb=1\r\n[A]\r\nc=1\r\n"},
        InsertCase{"key outside any section goes above the first header", "; top\n[A]\na=1\n", "",
                   "free", "; top\r\nfree=10\r\n[A]\r\na=1\r\n"},
        InsertCase{"empty file", "", "A", "k", "[A]\r\nk=10\r\n"}));

TEST(IniFile, LookupsFollowTheFirstExactMatch) {
    TempDir dir;
    // The top line belongs to section "", and the duplicate k shows that the first match wins.
    IniFile ini(dir.write("Starlume.ini",
                          "top=1\n[GENERAL]\nk=first\nk=second\nn=12abc\nbad=abc\nneg= -7\n"
                          "eq=a=b=c\n; c=commented\n[DISPLAY]\nk=display\n"));
    EXPECT_EQ(ini.GetString("GENERAL", "k", "d"), "first");
    EXPECT_EQ(ini.GetString("DISPLAY", "k", "d"), "display");
    // Sections and keys compare case-sensitively, so both differently cased lookups fall back to
    // the default.
    EXPECT_EQ(ini.GetString("GENERAL", "K", "d"), "d");
    EXPECT_EQ(ini.GetString("general", "k", "d"), "d");
    // Only the first '=' separates key from value.
    EXPECT_EQ(ini.GetString("GENERAL", "eq", "d"), "a=b=c");
    EXPECT_EQ(ini.GetString("", "top", "d"), "1");
    EXPECT_EQ(ini.GetString("GENERAL", "top", "d"), "d");
    // A comment line never becomes a key, even though it contains '='.
    EXPECT_EQ(ini.GetString("", "; c", "d"), "d");
    EXPECT_EQ(ini.GetString("GENERAL", "", "d"), "d");
    // GetInt reads the value's leading number, so 12abc gives 12. A present but non-numeric value
    // gives 0 rather than the default; only a missing key gives 5.
    EXPECT_EQ(ini.GetInt("GENERAL", "n", 5), 12);
    EXPECT_EQ(ini.GetInt("GENERAL", "bad", 5), 0);
    EXPECT_EQ(ini.GetInt("GENERAL", "neg", 5), -7);
    EXPECT_EQ(ini.GetInt("GENERAL", "missing", 5), 5);
}

TEST(IniFile, RoundTripKeepsCommentsUnknownKeysAndOrder) {
    TempDir dir;
    const std::string original = "; Starlume settings\r\n"
                                 "[DISPLAY]\r\n"
                                 "axisColor=1 2 3 4\r\n"
                                 "someFutureKey=kept\r\n"
                                 "\r\n"
                                 "; between sections\r\n"
                                 "[GENERAL]\r\n"
                                 "dispersion=2.50\r\n"
                                 "ReferenceURL=https://example.org/a?b=c\r\n"
                                 "not a key line\r\n";
    IniFile ini(dir.write("Starlume.ini", original));
    // Setting values they already hold must leave every byte unchanged: the unknown key, the
    // comments, the blank line and the keyless line all keep their place.
    EXPECT_EQ(ini.SetString("DISPLAY", "axisColor", "1 2 3 4"), 0);
    EXPECT_EQ(ini.SetString("GENERAL", "dispersion", "2.50"), 0);
    ASSERT_EQ(ini.WriteFile(), 0);
    EXPECT_EQ(TempDir::read(ini.path()), original);
}

TEST(IniFile, MissingFileIsCreatedWithOneEmptyLine) {
    TempDir dir;
    IniFile ini(dir.file("Starlume.ini"));
    EXPECT_FALSE(std::filesystem::exists(ini.path())); // construction does not touch the file
    EXPECT_EQ(ini.GetInt("GENERAL", "x", 3), 3);
    // The first lookup creates the missing file holding one empty line, which then reads back as
    // one raw record.
    EXPECT_EQ(TempDir::read(ini.path()), "\r\n");
    EXPECT_TRUE(ini.loaded());
    ini.SetInt("GENERAL", "x", -4);
    ASSERT_EQ(ini.WriteFile(), 0);
    // The new section is appended after that empty line.
    EXPECT_EQ(TempDir::read(ini.path()), "\r\n[GENERAL]\r\nx=-4\r\n");
}

TEST(IniFile, AnUnreadableFileGivesDefaultsAndIsNeverOverwritten) {
    TempDir dir;
    const std::string path = dir.file("Starlume.ini");
    std::filesystem::create_directory(path); // exists, cannot be read as a file
    IniFile ini(path);
    EXPECT_EQ(ini.Load(), 1);
    EXPECT_FALSE(ini.error().empty());
    EXPECT_EQ(ini.GetString("GENERAL", "k", "default"), "default");
    EXPECT_EQ(ini.SetString("GENERAL", "k", "v"), 0); // kept in memory
    // The load failed, so there is nothing to save over the file: the write fails and the
    // directory stays.
    EXPECT_EQ(ini.WriteFile(), 1);
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(IniFile, AFileThatCannotBeCreatedFailsToLoadAndToWrite) {
    TempDir dir;
    IniFile ini(dir.file("missing-folder/Starlume.ini"));
    // The folder does not exist, so the file can be neither read nor created; lookups still return
    // their defaults.
    EXPECT_EQ(ini.Load(), 1);
    EXPECT_FALSE(ini.error().empty());
    EXPECT_EQ(ini.GetInt("A", "k", 9), 9);
    EXPECT_EQ(ini.WriteFile(), 1);
}

TEST(IniFile, LinesLongerThan255CharactersStayOneRecord) {
    TempDir dir;
    // Split at 255 characters, the tails would read as a key "tail" and as a section "[X]".
    const std::string comment = "; " + std::string(253, 'c') + "tail=1";
    const std::string header = "[" + std::string(260, 's') + "[X]";
    const std::string value = "long=" + std::string(300, 'v');
    IniFile ini(dir.write("Starlume.ini",
                          comment + "\r\n" + header + "\r\n[A]\r\n" + value + "\r\nnext=2\r\n"));
    ASSERT_EQ(ini.Load(), 0);
    EXPECT_EQ(ini.entries().count(), 4); // comment, [A], long, next (the header has no ']')
    EXPECT_EQ(ini.GetString("", "tail", "none"), "none");
    // The cut header has no ']' and is dropped, so it starts no section and its tail never becomes
    // a section X.
    EXPECT_EQ(ini.GetString("X", "long", "none"), "none");
    // The line is cut to 255 characters before it is split, which leaves 255 - 5 = 250 characters
    // after "long=".
    EXPECT_EQ(ini.GetString("A", "long", "none"), std::string(250, 'v'));
    EXPECT_EQ(ini.GetInt("A", "next", 0), 2);
    // The comment record's value is the first 255 characters of the line.
    EXPECT_EQ(std::string(ini.entries().Get(0)->value), comment.substr(0, 255));
}

TEST(IniFile, FieldsAreCutToTheirLimits) {
    TempDir dir;
    IniFile ini(dir.write("Starlume.ini", ""));
    const std::string longSection(40, 'S');
    const std::string longKey(70, 'k');
    const std::string longValue(300, 'v');
    EXPECT_EQ(ini.SetString(longSection.c_str(), longKey.c_str(), longValue.c_str()), 0);
    // A lookup with the same over-long names still finds the entry, and the value comes back cut
    // to 255 characters.
    EXPECT_EQ(ini.GetString(longSection.c_str(), longKey.c_str(), ""), std::string(255, 'v'));
    ASSERT_EQ(ini.WriteFile(), 0);
    // On disk the section keeps 31 characters and the key 63.
    EXPECT_EQ(TempDir::read(ini.path()), "[" + std::string(31, 'S') + "]\r\n" +
                                             std::string(63, 'k') + "=" + std::string(255, 'v') +
                                             "\r\n");
    // A long default is cut like a stored value.
    EXPECT_EQ(ini.GetString("A", "b", longValue.c_str()), std::string(255, 'v'));
}

TEST(IniFile, AValueStaysOnOneLine) {
    TempDir dir;
    IniFile ini(dir.write("Starlume.ini", "[A]\n"));
    // Only the text before the first line break is stored, so the CR LF cannot start a new section
    // or key in the file.
    EXPECT_EQ(ini.SetString("A", "name", "Ann\r\n[B]\r\nx=1"), 0);
    // An empty key is refused with status 1 and is never written.
    EXPECT_EQ(ini.SetString("A", "", "v"), 1);
    ASSERT_EQ(ini.WriteFile(), 0);
    EXPECT_EQ(TempDir::read(ini.path()), "[A]\r\nname=Ann\r\n");
}

TEST(IniFile, UnclosedHeadersAndKeylessLines) {
    TempDir dir;
    // The unclosed header line is dropped, "=5" is written back unchanged, and "k=" is a key with
    // an empty value.
    IniFile ini(dir.write("Starlume.ini", "[A\n[B]\n=5\nk=\n"));
    ASSERT_EQ(ini.WriteFile(), 1); // not loaded yet: nothing to overwrite with
    ASSERT_EQ(ini.Load(), 0);
    ASSERT_EQ(ini.WriteFile(), 0);
    EXPECT_EQ(TempDir::read(ini.path()), "[B]\r\n=5\r\nk=\r\n");
    // An empty stored value is returned as it is; the default is not used.
    EXPECT_EQ(ini.GetString("B", "k", "d"), "");
}

// Random bytes and truncations of a valid file: a status comes back and a save still works.
TEST(IniFile, SurvivesRandomBytesAndTruncations) {
    TempDir dir;
    const std::string valid = "; c\r\n[GENERAL]\r\ndispersion=2.50\r\nyourName=Ann\r\n"
                              "[DISPLAY]\r\naxisColor=50 50 50 255\r\n";
    // The fixed seed makes every run produce the same random files.
    std::mt19937 random(99);
    for (int round = 0; round < 200; ++round) {
        std::string input;
        // valid is 82 bytes long, so rounds 0 to 82 use each of its prefixes, from empty to whole.
        // The other 117 rounds use up to 1999 random bytes.
        if (round <= static_cast<int>(valid.size())) {
            input = valid.substr(0, static_cast<std::size_t>(round));
        } else {
            input.resize(random() % 2000);
            for (char& c : input) {
                c = static_cast<char>(random() % 256);
            }
        }
        IniFile ini(dir.write("fuzz.ini", input));
        const int status = ini.Load();
        EXPECT_TRUE(status == 0 || status == 1);
        // The result is ignored; the lookup only has to return.
        ini.GetString("GENERAL", "dispersion", "");
        EXPECT_EQ(ini.SetString("GENERAL", "dispersion", "1.00"), 0);
        EXPECT_EQ(ini.WriteFile(), 0);
        // A fresh reader must find the value the save wrote, whatever the input was.
        IniFile again(ini.path());
        EXPECT_EQ(again.GetString("GENERAL", "dispersion", ""), "1.00");
    }
}

// Fuzz-found files: after one save a second save must write the same bytes, and every key
// that was read must be found again.
TEST(IniFile, SavedFilesReadBackTheSame) {
    // The reproducer files come from the source tree; each one is copied into a temporary folder
    // before it is read and saved.
    const std::string data = std::string(STARLUME_SOURCE_DIR) + "/tests/data/reproducers/";
    const std::pair<const char*, std::string> cases[] = {
        {"settings-key-with-cr.ini", "a\rb=1\r\n"},
        {"settings-bom-after-cr.ini", "x\r\n"},
        {"settings-two-boms-after-cr.ini", "x\r\nx\r\n"},
        {"settings-header-without-name.ini", "[A]\r\nk=1\r\n[]\r\nk=2\r\n"},
        {"settings-section-trailing-blank.ini", "[" + std::string(30, 'A') + "]\r\nk=v\r\n"},
        {"settings-bom-behind-dropped-header.ini", "k=1\r\n"},
    };
    for (const auto& [name, expected] : cases) {
        TempDir dir;
        const std::string path = dir.write("s.ini", TempDir::read(data + name));
        IniFile first(path);
        ASSERT_EQ(first.Load(), 0) << name;
        // Only the first record for each section and key is checked, because lookups answer with
        // the first match. Records with an empty key are raw lines and are skipped.
        std::set<std::pair<std::string, std::string>> seen; // the first record answers
        for (int i = 0; i < first.entries().count(); ++i) {
            const IniEntry* e = first.entries().Get(i);
            if (e->key[0] != '\0' && seen.emplace(e->section, e->key).second) {
                EXPECT_EQ(first.GetString(e->section, e->key, "missing"), e->value) << name;
            }
        }
        ASSERT_EQ(first.WriteFile(), 0) << name;
        const std::string once = TempDir::read(path);
        EXPECT_EQ(once, expected) << name;
        // Loading and saving the saved bytes again must change nothing.
        IniFile second(path);
        ASSERT_EQ(second.Load(), 0) << name;
        ASSERT_EQ(second.WriteFile(), 0) << name;
        EXPECT_EQ(TempDir::read(path), once) << name;
    }
}
