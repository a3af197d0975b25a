#include "core/catalogs/ReferenceList.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ReferenceList, DisplayNames) {
    EXPECT_EQ(ReferenceDisplayName("ukg2v.dat"), "G2v");
    EXPECT_EQ(ReferenceDisplayName("ukk0iii.dat"), "K0iii");
    EXPECT_EQ(ReferenceDisplayName("ref.dat"), "F");
    EXPECT_EQ(ReferenceDisplayName("uka.dat"), "A");
    EXPECT_EQ(ReferenceDisplayName("ukM5.dat"), "M5");
    EXPECT_EQ(ReferenceDisplayName("u.dat"), "");
    EXPECT_EQ(ReferenceDisplayName("uk1a.dat"), "1a");
    EXPECT_EQ(ReferenceFilePath("/app", "K0iii"), "/app/Resources/ReferenceSpectra/ukk0iii.dat");
    EXPECT_EQ(ReferenceFilePath("/app", "F"), "/app/Resources/ReferenceSpectra/ukf.dat");
}

TEST(ReferenceList, ListsTheDataFilesSorted) {
    TempDir dir;
    dir.write("ukk0iii.dat", "x");
    dir.write("ukg2v.dat", "x");
    dir.write("ref.dat", "x");
    dir.write("notes.txt", "x");
    dir.write(".hidden.dat", "x");
    std::filesystem::create_directory(dir.path() / "ukz.dat");
    const std::vector<std::string> names = ListReferenceNames(dir.path().string());
    EXPECT_EQ(names, (std::vector<std::string>{"F", "G2v", "K0iii"}));
    EXPECT_EQ(FindFirstOfClass(names, 'K'), 2);
    EXPECT_EQ(FindFirstOfClass(names, 'G'), 1);
    EXPECT_EQ(FindFirstOfClass(names, 'O'), -1);
    EXPECT_EQ(FindFirstOfClass(names, 'g'), -1) << "upper case, exact";
    EXPECT_TRUE(ListReferenceNames((dir.path() / "missing").string()).empty());
}

TEST(ReferenceList, ShippedReferencesListAndLoad) {
    const std::string folder = std::string(STARLUME_SOURCE_DIR) + "/Resources/ReferenceSpectra";
    const std::vector<std::string> names = ListReferenceNames(folder);
    for (const char* type : {"O", "B", "A", "F", "G", "K", "M1"})
        EXPECT_NE(std::find(names.begin(), names.end(), type), names.end()) << type;
    for (char letter : std::string("OBAFGKM"))
        EXPECT_GE(FindFirstOfClass(names, letter), 0) << letter;
}

} // namespace
