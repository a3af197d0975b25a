/*
 * Works out where each of the program's files lives. ReadXdgEnvironment takes a snapshot of HOME
 * and the XDG variables, looking HOME up in the password database when it is empty. FindUserFiles
 * turns that snapshot into a UserFiles: settings and log stay in the working folder when a
 * settings file is already there; otherwise each folder is an absolute XDG variable or its default
 * under HOME, with the working folder as the last resort. The UserFiles methods only append names
 * to the data or resources folder. MakeUserFolder creates a folder chain before anything is
 * written into it.
 */
#include "core/base/UserFiles.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

bool IsAbsolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

// `variable` when it is an absolute path, otherwise "<home>/<fallback>" (or the working folder
// when there is no usable home either).
std::string BaseFolder(const std::string& variable, const std::string& home, const char* fallback,
                       const std::string& workingFolder) {
    // With configHome "" and home "/home/ann", fallback ".config" gives "/home/ann/.config". An
    // empty or relative home skips the default and gives the working folder itself.
    if (IsAbsolute(variable))
        return variable;
    if (IsAbsolute(home))
        return home + "/" + fallback;
    return workingFolder;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as present. A status error
    // gives a status that exists() reads as absent.
    return fs::exists(fs::symlink_status(path, ec));
}

bool IsFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// "<applicationFolder>/../<installed>", spelt without "..": the folder above "bin".
std::string BesideBin(const std::string& applicationFolder, const char* installed) {
    const fs::path prefix = fs::path(applicationFolder).parent_path();
    return (prefix / installed).string();
}

} // namespace

XdgEnvironment ReadXdgEnvironment() {
    XdgEnvironment environment;
    environment.home = Variable("HOME");
    if (environment.home.empty()) {
        // getpwuid_r needs a buffer; 16 KiB holds any real entry.
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        // A return of 0 with found still null means the user has no entry. In that case, or on any
        // error, home stays empty and the folders fall back to the working folder.
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
            found != nullptr && found->pw_dir != nullptr)
            environment.home = found->pw_dir;
    }
    environment.configHome = Variable("XDG_CONFIG_HOME");
    environment.stateHome = Variable("XDG_STATE_HOME");
    environment.dataHome = Variable("XDG_DATA_HOME");
    environment.cacheHome = Variable("XDG_CACHE_HOME");
    environment.runtimeDir = Variable("XDG_RUNTIME_DIR");
    return environment;
}

UserFiles FindUserFiles(const XdgEnvironment& environment, const std::string& workingFolder,
                        const std::string& resourcesFolder) {
    const std::string& home = environment.home;
    const std::string user = std::string("/") + kUserFolderName;
    UserFiles files;
    const std::string kept = workingFolder + "/" + kSettingsFileName;
    if (!workingFolder.empty() && Exists(kept)) {
        files.settingsFile = kept;
        files.logFile = workingFolder + "/" + kLogFileName;
    } else {
        files.settingsFile = BaseFolder(environment.configHome, home, ".config", workingFolder) +
                             user + "/" + kSettingsFileName;
        files.logFile = BaseFolder(environment.stateHome, home, ".local/state", workingFolder) +
                        user + "/" + kLogFileName;
    }
    files.dataFolder = BaseFolder(environment.dataHome, home, ".local/share", workingFolder) + user;
    // XDG_RUNTIME_DIR wins only when it is absolute; otherwise the cache base is used, for example
    // "/home/ann/.cache/starlume".
    files.temporaryFolder =
        (IsAbsolute(environment.runtimeDir)
             ? environment.runtimeDir
             : BaseFolder(environment.cacheHome, home, ".cache", workingFolder)) +
        user;
    files.resourcesFolder = resourcesFolder;
    return files;
}

std::string UserFiles::UserPath(const std::string& name) const {
    return dataFolder + "/" + name;
}

std::string UserFiles::ShippedPath(const std::string& name) const {
    return resourcesFolder + "/" + name;
}

std::string UserFiles::ReadPath(const std::string& name) const {
    const std::string own = UserPath(name);
    // Exists neither follows links nor tests readability, so an unreadable file or a broken link
    // still hides the shipped copy.
    return Exists(own) ? own : ShippedPath(name);
}

std::string UserFiles::CurveFolder() const {
    return UserPath(kCurveFolderName);
}

std::string UserFiles::CurveFile(const std::string& name) const {
    return CurveFolder() + "/" + name + ".dat";
}

std::string ShippedResourcesFolder(const std::string& applicationFolder) {
    const std::string buildTree = applicationFolder + "/Resources";
    if (IsFolder(buildTree))
        return buildTree;
    const std::string installed = BesideBin(applicationFolder, "share/starlume");
    return IsFolder(installed) ? installed : buildTree;
}

std::string ShippedManualPath(const std::string& applicationFolder) {
    const std::string buildTree = applicationFolder + "/" + kShippedManualName;
    if (IsFile(buildTree))
        return buildTree;
    const std::string installed =
        BesideBin(applicationFolder, "share/doc/starlume") + "/" + kShippedManualName;
    return IsFile(installed) ? installed : buildTree;
}

bool MakeUserFolder(const std::string& folder, std::string* reason) {
    std::error_code ec;
    if (IsFolder(folder))
        return true;
    const fs::path parent = fs::path(folder).parent_path();
    // Parents are made first, from the top down. The recursion stops at an empty parent (a
    // relative single name) or at the root, whose parent is itself.
    if (!parent.empty() && parent != fs::path(folder) && !MakeUserFolder(parent.string(), reason))
        return false;
    fs::create_directory(folder, ec);
    // perms::replace sets exactly owner_all, mode 0700. A folder already found by the IsFolder
    // test above keeps its mode.
    if (!ec)
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    // A failed create still counts as success when the folder exists afterwards, for instance one
    // made meanwhile by another process. A failed permission change on an existing folder is not
    // reported either.
    if (ec && !IsFolder(folder)) {
        if (reason != nullptr)
            *reason = ec.message();
        return false;
    }
    return true;
}
