#pragma once
// Where each file of the program lives. What the program writes for the user goes under the
// user's XDG base folders; what it only reads comes from the shipped resources, which are never
// written; a reader takes the user's copy first. Every writer asks here: none builds a path from
// the application folder.
//
//   settings "Starlume.ini"   $XDG_CONFIG_HOME/starlume   (default ~/.config)
//   log "Starlume.log"        $XDG_STATE_HOME/starlume    (default ~/.local/state)
//   curves, gear, user lines  $XDG_DATA_HOME/starlume     (default ~/.local/share)
//   temporary pictures        $XDG_RUNTIME_DIR/starlume, or $XDG_CACHE_HOME/starlume (~/.cache)
//
// A working folder that already holds "Starlume.ini" keeps it: settings and log stay there, as
// they always were, so nothing a user kept is lost.
#include <string>

inline constexpr const char* kUserFolderName = "starlume";
inline constexpr const char* kSettingsFileName = "Starlume.ini";
inline constexpr const char* kLogFileName = "Starlume.log";
inline constexpr const char* kCurveFolderName = "InstrumentResponse";
inline constexpr const char* kShippedManualName = "Starlume.pdf";

// The values of the variables that decide the folders; empty when unset.
struct XdgEnvironment {
    std::string home;
    std::string configHome; // XDG_CONFIG_HOME
    std::string stateHome;  // XDG_STATE_HOME
    std::string dataHome;   // XDG_DATA_HOME
    std::string cacheHome;  // XDG_CACHE_HOME
    std::string runtimeDir; // XDG_RUNTIME_DIR
};

// The process's own environment; HOME, when unset, from the password database.
XdgEnvironment ReadXdgEnvironment();

struct UserFiles {
    std::string settingsFile;    // the settings file to read and write
    std::string logFile;         // the log, appended
    std::string dataFolder;      // the user's curves, gear and user lines
    std::string temporaryFolder; // the temporary pictures
    std::string resourcesFolder; // the shipped resources: read only

    // "<dataFolder>/<name>": where a user file is written (a catalog, "InstrumentResponse").
    std::string UserPath(const std::string& name) const;
    // The shipped resource "<resourcesFolder>/<name>".
    std::string ShippedPath(const std::string& name) const;
    // The user's copy of `name` when one exists (even one that cannot be read: it is the user's
    // and must not be hidden behind the shipped one), otherwise the shipped one.
    std::string ReadPath(const std::string& name) const;
    // The folder where curves are written: "<dataFolder>/InstrumentResponse".
    std::string CurveFolder() const;
    // "<CurveFolder()>/<name>.dat".
    std::string CurveFile(const std::string& name) const;
};

// The folders for this environment. A variable counts only when it holds an absolute path (a
// relative one is ignored, as the XDG base directory rules say); without a usable HOME the
// defaults fall back to the working folder. `resourcesFolder` is taken as given.
UserFiles FindUserFiles(const XdgEnvironment& environment, const std::string& workingFolder,
                        const std::string& resourcesFolder);

// The shipped resources beside the program: "<applicationFolder>/Resources" in a build tree,
// "<prefix>/share/starlume" for a program installed in "<prefix>/bin". When neither exists the
// build-tree name is given, so a failure names the place a user expects.
std::string ShippedResourcesFolder(const std::string& applicationFolder);
// The user's manual beside the program: "<applicationFolder>/Starlume.pdf" in a build tree,
// "<prefix>/share/doc/starlume/Starlume.pdf" installed; the first when neither exists.
std::string ShippedManualPath(const std::string& applicationFolder);

// Makes `folder` and its missing parents (new ones readable by the user only, as the XDG rules
// ask). False, with the system's reason, when it cannot.
bool MakeUserFolder(const std::string& folder, std::string* reason = nullptr);
