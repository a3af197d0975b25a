/*
 * Tests how reference spectrum files in a folder become named entries: the display name taken from
 * a file name, which files are listed, the order of the list, and the lookups by class letter and
 * by spectral type. ListReferences builds the entries. FindFirstOfClass and FindReferenceForType
 * take that vector and return an index, or -1 when nothing matches, so they depend on the order
 * ListReferences produces.
 */
#include "core/catalogs/ReferenceList.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ReferenceList, DisplayNames) {
    // The first two characters and .dat are dropped, the next letter is upper-cased and the rest
    // is kept as written; ref.dat is named F. A name too short for the prefix gives an empty
    // string.
    EXPECT_EQ(ReferenceDisplayName("ukg2v.dat"), "G2v");
    EXPECT_EQ(ReferenceDisplayName("ukk0iii.dat"), "K0iii");
    EXPECT_EQ(ReferenceDisplayName("ref.dat"), "F");
    EXPECT_EQ(ReferenceDisplayName("uka.dat"), "A");
    EXPECT_EQ(ReferenceDisplayName("ukM5.dat"), "M5");
    EXPECT_EQ(ReferenceDisplayName("u.dat"), "");
    EXPECT_EQ(ReferenceDisplayName("uk1a.dat"), "1a");
}

TEST(ReferenceList, ListsOnlyTheDataFiles) {
    TempDir dir;
    dir.write("ukk0iii.dat", "x");
    dir.write("ukg2v.dat", "x");
    dir.write("ref.dat", "x");
    dir.write("notes.txt", "x");
    dir.write(".hidden.dat", "x");
    std::filesystem::create_directory(dir.path() / "ukz.dat");
    std::vector<std::string> names;
    // Only regular, non-hidden .dat files are listed: notes.txt, .hidden.dat and the directory
    // ukz.dat are left out. The list names upper-case the luminosity part (G2V, K0III), unlike
    // ReferenceDisplayName, and a missing folder gives an empty list.
    for (const ReferenceEntry& e : ListReferences(dir.path().string()))
        names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"F", "G2V", "K0III"}));
    EXPECT_TRUE(ListReferences((dir.path() / "missing").string()).empty());
}

TEST(ReferenceList, ShippedReferencesHoldEveryClass) {
    const std::string folder = std::string(STARLUME_SOURCE_DIR) + "/Resources/ReferenceSpectra";
    const std::vector<ReferenceEntry> entries = ListReferences(folder);
    std::vector<std::string> names;
    for (const ReferenceEntry& e : entries)
        names.push_back(e.name);
    // M has no bare class template here, so M1 is checked for it.
    for (const char* type : {"O", "B", "A", "F", "G", "K", "M1"})
        EXPECT_NE(std::find(names.begin(), names.end(), type), names.end()) << type;
    for (char letter : std::string("OBAFGKM"))
        EXPECT_GE(FindFirstOfClass(entries, letter), 0) << letter;
}

// Entries keep the file behind them, are grouped by class with the class templates first, and
// show library files by their spectral type.
TEST(ReferenceList, EntriesGroupedByClassKeepTheirFiles) {
    TempDir dir;
    for (const char* name : {"ukf.dat", "ref.dat", "uka.dat", "uka0iii.dat", "uka0v.dat",
                             "ukb57v.dat", "ukb6iv.dat", "ukm2p5v.dat", "ukrk0v.dat", "ukk0v.dat",
                             "ukm10iii.dat", "ukm1.dat", "ukob.dat", "uko5v.dat", "notes.dat"})
        dir.write(name, "x");
    // In this list, p becomes a decimal point (M2.5V), 57 becomes the range B5-7V, and a leading r
    // adds 'metal-rich'. Within a class the bare template comes first and subtypes follow in
    // numeric order (M1, M2.5V, M10III), with A0V before A0III. notes.dat becomes Tes and, having
    // no class, goes last.
    const std::vector<ReferenceEntry> entries = ListReferences(dir.path().string());
    std::vector<std::string> names;
    std::vector<std::string> files;
    for (const ReferenceEntry& e : entries) {
        names.push_back(e.name);
        files.push_back(std::filesystem::path(e.path).filename().string());
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"Ob", "O5V", "B5-7V", "B6IV", "A", "A0V", "A0III", "F", "F",
                                        "K0V", "K0V metal-rich", "M1", "M2.5V", "M10III", "Tes"}));
    // The two "F" are two files: choosing the second loads the second.
    EXPECT_EQ(files[7], "ref.dat");
    EXPECT_EQ(files[8], "ukf.dat");
    EXPECT_EQ(entries[5].path, (dir.path() / "uka0v.dat").string());

    // The letter buttons still find the first of their class, the class template where there is
    // one.
    EXPECT_EQ(FindFirstOfClass(entries, 'A'), 4);
    EXPECT_EQ(FindFirstOfClass(entries, 'O'), 0);
    // With no bare M template, the first M entry is M1 at index 11. No G file exists, so G gives
    // -1.
    EXPECT_EQ(FindFirstOfClass(entries, 'M'), 11);
    EXPECT_EQ(FindFirstOfClass(entries, 'G'), -1);
}

TEST(ReferenceList, SpectralTypeFindsItsReference) {
    TempDir dir;
    for (const char* name : {"uka.dat", "uka0iii.dat", "uka0v.dat", "ukb57v.dat", "ukm2p5v.dat",
                             "ukrk0v.dat", "ukk0iii.dat", "ukk0v.dat"})
        dir.write(name, "x");
    const std::vector<ReferenceEntry> entries = ListReferences(dir.path().string());
    struct Case {
        const char* type;
        const char* expected; // the entry's name; "" for none
    };
    // The lookup ignores letter case and spaces, and a bare subtype like a0 takes the V entry. B5
    // and B6 dwarfs both fall into the B5-7V range. A class letter alone, a type with no file
    // (A1v, G2v, A0Ia) and text that is no type give no match.
    const Case cases[] = {
        {"A0v", "A0V"},   {"A0 III", "A0III"}, {"a0", "A0V"},      {"B6V", "B5-7V"},
        {"B5v", "B5-7V"}, {"M2.5V", "M2.5V"},  {"K0iii", "K0III"}, {"K0V", "K0V"},
        {"A0Ia", ""},     {"A1v", ""},         {"G2v", ""},        {"", ""},
        {"Vega", ""},     {"A", ""},
    };
    for (const Case& c : cases) {
        const int index = FindReferenceForType(entries, c.type);
        // A -1 index becomes an empty name, so it can be compared with an expected "".
        EXPECT_EQ(index < 0 ? std::string() : entries[static_cast<std::size_t>(index)].name,
                  c.expected)
            << c.type;
    }
}

// The shipped folder holds the class templates and the library's subtypes.
TEST(ReferenceList, ShippedReferencesHoldSubtypes) {
    const std::string folder = std::string(STARLUME_SOURCE_DIR) + "/Resources/ReferenceSpectra";
    const std::vector<ReferenceEntry> entries = ListReferences(folder);
    for (const char* type : {"A0V", "A0III", "G2V", "K0III", "M2.5V", "B5-7V"}) {
        // Each library subtype must be found under exactly its own name.
        const int index = FindReferenceForType(entries, type);
        ASSERT_GE(index, 0) << type;
        EXPECT_EQ(entries[static_cast<std::size_t>(index)].name, type);
    }
    for (const char* letter : {"O", "B", "A", "F", "G", "K"}) {
        const int index = FindFirstOfClass(entries, letter[0]);
        ASSERT_GE(index, 0) << letter;
        EXPECT_EQ(entries[static_cast<std::size_t>(index)].name, letter) << "the class template";
    }
    EXPECT_EQ(entries[static_cast<std::size_t>(FindFirstOfClass(entries, 'M'))].name, "M1");
}

} // namespace
