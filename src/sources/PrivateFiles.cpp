/*
 * Finds or makes a folder that only the user can write, and saves files into it with a single
 * rename. UserPrivateFolder picks a base from the environment and has PrivateChild create
 * "starlume" in it and verify its owner and mode. WriteThroughPrivateTemporary fills a fresh
 * temporary there and renames it over the name, so readers see either the old file or the whole
 * new one.
 */
#include "sources/PrivateFiles.h"

#include "core/base/TextFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void SetError(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
}

// "starlume" in `base`, created private or made so; empty when that cannot be had.
std::string PrivateChild(const std::string& base, std::string* error) {
    // A relative base gives an empty result and leaves `error` untouched.
    if (base.empty() || base[0] != '/') {
        return {};
    }
    std::error_code ec;
    // Its error is ignored: the mkdir below reports a missing parent.
    fs::create_directories(base, ec);
    const std::string folder = base + "/starlume";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        SetError(error, "Cannot create " + folder + ": " + std::strerror(errno));
        return {};
    }
    struct stat info = {};
    // lstat, not stat: a symbolic link named starlume fails the folder test instead of being
    // followed. A folder with another owner is refused, never changed.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid()) {
        SetError(error, "Cannot use " + folder + ": it is not a folder of this user");
        return {};
    }
    // Any group or other bit, read included, is removed; a mode already without them, such as 0700
    // or 0500, is left as it is.
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        SetError(error, "Cannot make " + folder + " private: " + std::strerror(errno));
        return {};
    }
    return folder;
}

} // namespace

bool IsPrivateFolder(const std::string& folder) {
    struct stat info = {};
    // Group and others may read here but not write, unlike the 0700 that PrivateChild sets on its
    // own folder.
    return !folder.empty() && ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 022) == 0 &&
           ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string UserPrivateFolder(std::string* error) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // The runtime folder counts only when it is private itself; if the child there fails, the
    // cache folder is tried next.
    if (runtime != nullptr && IsPrivateFolder(runtime)) {
        const std::string folder = PrivateChild(runtime, error);
        if (!folder.empty()) {
            return folder;
        }
    }
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    const std::string base = cache != nullptr && cache[0] == '/' ? std::string(cache)
                             : home != nullptr && home[0] == '/' ? std::string(home) + "/.cache"
                                                                 : std::string();
    if (base.empty()) {
        SetError(error, "Cannot find a folder of this user: neither XDG_CACHE_HOME nor HOME is "
                        "set");
        return {};
    }
    return PrivateChild(base, error);
}

bool WriteThroughPrivateTemporary(const std::string& folder, const std::string& name,
                                  const std::function<bool(std::FILE*)>& write,
                                  std::string* error) {
    RemoveStaleTemporaries(folder, name, 6);
    const std::string target = folder + "/" + name;
    // mkstemp replaces the six Xs in place; RemoveStaleTemporaries is given the same count.
    std::string temporary = folder + "/." + name + ".tmpXXXXXX";
    // mkstemp creates the name exclusively (O_CREAT | O_EXCL: never through a link), mode 0600.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        SetError(error,
                 "Cannot create a temporary file in " + folder + ": " + std::strerror(errno));
        return false;
    }
    std::FILE* out = ::fdopen(fd, "wb");
    if (out == nullptr) {
        SetError(error, "Cannot write " + temporary + ": " + std::strerror(errno));
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    bool written = write(out);
    // fflush is called before the && so it runs even when `write` failed.
    written = std::fflush(out) == 0 && written;
    // On the disk before the rename: a crash then leaves the old file or the whole new one.
    written = ::fsync(fd) == 0 && written;
    // Kept for the message when writing, flushing or syncing failed; when all of them succeeded,
    // the message takes errno from the rename.
    const int reason = errno;
    written = std::fclose(out) == 0 && written;
    if (!written || std::rename(temporary.c_str(), target.c_str()) != 0) {
        SetError(error, "Cannot write " + target + ": " + std::strerror(written ? errno : reason));
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}
