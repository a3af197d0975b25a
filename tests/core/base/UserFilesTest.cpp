#include "core/base/UserFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Folders are written with "@" for the scratch working folder of the case.
struct FolderCase {
    const char* what;
    XdgEnvironment environment;
    bool workingFolderHasSettings;
    const char* settingsFile;
    const char* logFile;
    const char* dataFolder;
    const char* temporaryFolder;
};

// environment: home, config, state, data, cache, runtime
const FolderCase kCases[] = {
    // The XDG defaults under the home folder; no runtime folder: the cache holds the pictures.
    {"defaults",
     {"/home/u", "", "", "", "", ""},
     false,
     "/home/u/.config/starlume/Starlume.ini",
     "/home/u/.local/state/starlume/Starlume.log",
     "/home/u/.local/share/starlume",
     "/home/u/.cache/starlume"},
    {"every variable set",
     {"/home/u", "/c", "/s", "/d", "/k", "/run/user/1"},
     false,
     "/c/starlume/Starlume.ini",
     "/s/starlume/Starlume.log",
     "/d/starlume",
     "/run/user/1/starlume"},
    {"runtime folder wins over the cache",
     {"/home/u", "", "", "", "/k", "/r"},
     false,
     "/home/u/.config/starlume/Starlume.ini",
     "/home/u/.local/state/starlume/Starlume.log",
     "/home/u/.local/share/starlume",
     "/r/starlume"},
    // Relative values are not paths to the XDG rules: they are ignored.
    {"relative variables are ignored",
     {"/home/u", "c", "./s", "d/", "k", "run"},
     false,
     "/home/u/.config/starlume/Starlume.ini",
     "/home/u/.local/state/starlume/Starlume.log",
     "/home/u/.local/share/starlume",
     "/home/u/.cache/starlume"},
    {"no home: the working folder",
     {"", "", "", "", "", ""},
     false,
     "@/starlume/Starlume.ini",
     "@/starlume/Starlume.log",
     "@/starlume",
     "@/starlume"},
    // A working folder that already holds settings keeps them, and the log beside them; what
    // the user makes still goes to the data folder.
    {"settings kept in the working folder",
     {"/home/u", "/c", "/s", "/d", "/k", "/r"},
     true,
     "@/Starlume.ini",
     "@/Starlume.log",
     "/d/starlume",
     "/r/starlume"},
};

// The case's label as a test name: letters and digits, '_' for anything else.
std::string Label(const char* what) {
    std::string name = what;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}
template <typename Info> std::string CaseName(const Info& info) {
    return Label(info.param.what);
}

class UserFolders : public ::testing::TestWithParam<FolderCase> {};

std::string Expand(const char* pattern, const std::string& working) {
    std::string text = pattern;
    if (!text.empty() && text[0] == '@')
        text = working + text.substr(1);
    return text;
}

TEST_P(UserFolders, FollowTheEnvironment) {
    const FolderCase& c = GetParam();
    TempDir working;
    if (c.workingFolderHasSettings)
        working.write("Starlume.ini", "[Starlume]\n");
    const std::string w = working.path().string();
    const UserFiles files = FindUserFiles(c.environment, w, "/usr/share/starlume");
    EXPECT_EQ(files.settingsFile, Expand(c.settingsFile, w));
    EXPECT_EQ(files.logFile, Expand(c.logFile, w));
    EXPECT_EQ(files.dataFolder, Expand(c.dataFolder, w));
    EXPECT_EQ(files.temporaryFolder, Expand(c.temporaryFolder, w));
    EXPECT_EQ(files.resourcesFolder, "/usr/share/starlume");
}

INSTANTIATE_TEST_SUITE_P(Table, UserFolders, ::testing::ValuesIn(kCases),
                         CaseName<::testing::TestParamInfo<FolderCase>>);

// ---------------------------------------------------------------------------------------------
// Reading: the user's copy first, the shipped one otherwise; writing: always the user's.

struct ReadCase {
    const char* what;
    bool userCopy;
    bool shippedCopy;
    const char* readFrom; // "user" or "shipped"
};

const ReadCase kReadCases[] = {
    {"both: the user's copy wins", true, true, "user"},
    {"only shipped", false, true, "shipped"},
    {"only the user's", true, false, "user"},
    // Nothing anywhere: the shipped name, so a failure names the place the program looked.
    {"neither", false, false, "shipped"},
};

class UserFileReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(UserFileReading, TakesTheUserCopyFirst) {
    const ReadCase& c = GetParam();
    TempDir dir;
    fs::create_directories(dir.path() / "data/starlume/InstrumentResponse");
    fs::create_directories(dir.path() / "shipped/InstrumentResponse");
    XdgEnvironment environment;
    environment.home = dir.file("home");
    environment.dataHome = dir.file("data");
    const UserFiles files = FindUserFiles(environment, dir.file("work"), dir.file("shipped"));
    for (const char* name : {"Gear.xml", "InstrumentResponse/a.dat"}) {
        if (c.userCopy)
            dir.write(std::string("data/starlume/") + name, "user");
        if (c.shippedCopy)
            dir.write(std::string("shipped/") + name, "shipped");
        const std::string expected =
            dir.file(std::string(c.readFrom) == "user" ? std::string("data/starlume/") + name
                                                       : std::string("shipped/") + name);
        EXPECT_EQ(files.ReadPath(name), expected) << name;
        EXPECT_EQ(files.UserPath(name), dir.file(std::string("data/starlume/") + name)) << name;
    }
    EXPECT_EQ(files.CurveFile("vega"), dir.file("data/starlume/InstrumentResponse/vega.dat"));
}

INSTANTIATE_TEST_SUITE_P(Table, UserFileReading, ::testing::ValuesIn(kReadCases),
                         CaseName<::testing::TestParamInfo<ReadCase>>);

// ---------------------------------------------------------------------------------------------
// The shipped resources and manual beside the program: a build tree, then an installed prefix.

TEST(ShippedFiles, BuildTreeFirstThenInstalledPrefix) {
    TempDir dir;
    const std::string build = dir.file("build");
    const std::string bin = dir.file("usr/bin");
    fs::create_directories(build + "/Resources");
    dir.write("build/Starlume.pdf", "%PDF");
    fs::create_directories(bin);
    fs::create_directories(dir.path() / "usr/share/starlume");
    fs::create_directories(dir.path() / "usr/share/doc/starlume");
    dir.write("usr/share/doc/starlume/Starlume.pdf", "%PDF");

    EXPECT_EQ(ShippedResourcesFolder(build), build + "/Resources");
    EXPECT_EQ(ShippedManualPath(build), build + "/Starlume.pdf");
    EXPECT_EQ(ShippedResourcesFolder(bin), dir.file("usr/share/starlume"));
    EXPECT_EQ(ShippedManualPath(bin), dir.file("usr/share/doc/starlume/Starlume.pdf"));
    // Neither: the build-tree names.
    const std::string elsewhere = dir.file("elsewhere/bin");
    EXPECT_EQ(ShippedResourcesFolder(elsewhere), elsewhere + "/Resources");
    EXPECT_EQ(ShippedManualPath(elsewhere), elsewhere + "/Starlume.pdf");
}

TEST(UserFolderCreation, MakesMissingFoldersForTheUserOnly) {
    TempDir dir;
    const std::string folder = dir.file("a/b/starlume");
    std::string reason;
    ASSERT_TRUE(MakeUserFolder(folder, &reason)) << reason;
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(MakeUserFolder(folder)); // already there
    // Below a file: refused with the system's reason.
    dir.write("file", "x");
    EXPECT_FALSE(MakeUserFolder(dir.file("file/starlume"), &reason));
    EXPECT_FALSE(reason.empty());
}

} // namespace
