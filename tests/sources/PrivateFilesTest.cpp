#include "sources/PrivateFiles.h"

#include "core/base/TextFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

mode_t Mode(const std::string& path) {
    struct stat info = {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Makes a file look as if it was last changed `seconds` ago.
void Age(const std::string& path, int seconds) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
}

bool WriteText(const std::string& folder, const std::string& name, const std::string& text) {
    return WriteThroughPrivateTemporary(folder, name, [&](std::FILE* out) {
        return std::fwrite(text.data(), 1, text.size(), out) == text.size();
    });
}

} // namespace

// Only a real folder of this user that no one else may write counts as private.
TEST(PrivateFiles, PrivateFoldersAreTheUsersAlone) {
    TempDir dir;
    const std::string own = dir.file("own");
    fs::create_directory(own);
    ::chmod(own.c_str(), 0700);
    EXPECT_TRUE(IsPrivateFolder(own));
    ::chmod(own.c_str(), 0755);
    EXPECT_TRUE(IsPrivateFolder(own)); // others may read, not write
    ::chmod(own.c_str(), 01777);       // as /tmp
    EXPECT_FALSE(IsPrivateFolder(own));
    ::chmod(own.c_str(), 0770);
    EXPECT_FALSE(IsPrivateFolder(own));
    ::chmod(own.c_str(), 0700);
    fs::create_directory_symlink(own, dir.file("link"));
    EXPECT_FALSE(IsPrivateFolder(dir.file("link")));
    EXPECT_FALSE(IsPrivateFolder(dir.file("missing")));
    EXPECT_FALSE(IsPrivateFolder(""));
}

// Without a runtime folder the user's cache holds a private "starlume"; a folder of that name
// opened to others is closed again, a planted link is refused.
TEST(PrivateFiles, TheUsersFolderIsMadePrivate) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0700);
    const ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    const ScopedEnv cache("XDG_CACHE_HOME", dir.file("cache").c_str());
    const std::string expected = dir.file("cache") + "/starlume";
    EXPECT_EQ(UserPrivateFolder(), expected);
    EXPECT_EQ(Mode(expected), 0700u);
    ::chmod(expected.c_str(), 0777);
    EXPECT_EQ(UserPrivateFolder(), expected);
    EXPECT_EQ(Mode(expected), 0700u);

    fs::remove(expected);
    fs::create_directory(dir.file("elsewhere"));
    fs::create_directory_symlink(dir.file("elsewhere"), expected);
    std::string error;
    EXPECT_EQ(UserPrivateFolder(&error), "");
    EXPECT_EQ(error, "Cannot use " + expected + ": it is not a folder of this user");

    const ScopedEnv runtimeSet("XDG_RUNTIME_DIR", dir.file("cache").c_str());
    fs::remove(expected);
    ::chmod(dir.file("cache").c_str(), 0700);
    EXPECT_EQ(UserPrivateFolder(), expected); // the private runtime folder first
}

// A link planted under the name is replaced, never written through; the file is the user's
// alone; leftovers of a killed write are cleaned, a write in progress is not disturbed.
TEST(PrivateFiles, WritesReplaceTheNameAndCleanStaleTemporaries) {
    TempDir dir;
    const std::string folder = dir.path().string();
    const std::string victim = dir.write("victim.txt", "precious");
    fs::create_symlink(victim, dir.file("temp_fits.png"));
    ASSERT_TRUE(WriteText(folder, "temp_fits.png", "picture"));
    EXPECT_EQ(TempDir::read(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(dir.file("temp_fits.png")));
    EXPECT_EQ(TempDir::read(dir.file("temp_fits.png")), "picture");
    EXPECT_EQ(Mode(dir.file("temp_fits.png")), 0600u);

    const std::string stale = dir.write(".temp_fits.png.tmpA1b2C3", "old");
    const std::string fresh = dir.write(".temp_fits.png.tmpZ9y8X7", "in progress");
    const std::string other = dir.write(".temp_fits.png.tmpA1b2C3x", "not ours");
    Age(stale, kStaleTemporarySeconds + 5);
    Age(other, kStaleTemporarySeconds + 5);
    ASSERT_TRUE(WriteText(folder, "temp_fits.png", "next"));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(TempDir::read(dir.file("temp_fits.png")), "next");

    // A failed write leaves the old file and no temporary.
    EXPECT_FALSE(
        WriteThroughPrivateTemporary(folder, "temp_fits.png", [](std::FILE*) { return false; }));
    EXPECT_EQ(TempDir::read(dir.file("temp_fits.png")), "next");
    std::set<std::string> temporaries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".temp_fits.png.tmp", 0) == 0) {
            temporaries.insert(name);
        }
    }
    EXPECT_EQ(temporaries,
              (std::set<std::string>{".temp_fits.png.tmpZ9y8X7", ".temp_fits.png.tmpA1b2C3x"}));
}

// The atomic writer of the data files cleans its own leftovers the same way.
TEST(PrivateFiles, AtomicWritesCleanTheirStaleTemporaries) {
    TempDir dir;
    const std::string stale = dir.write(".a.dat.tmp0123abcd", "old");
    const std::string fresh = dir.write(".a.dat.tmp89abcdef", "in progress");
    Age(stale, kStaleTemporarySeconds + 5);
    ASSERT_EQ(WriteFileAtomically(dir.file("a.dat"), "1 1\r\n"), 0);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_EQ(TempDir::read(dir.file("a.dat")), "1 1\r\n");
}
