#include "cli/CliSettings.h"

#include "core/base/IniFile.h"
#include "core/base/UserFiles.h"
#include "core/settings/AppSettings.h"

#include <cfloat>
#include <filesystem>
#include <system_error>

std::string DefaultCliSettingsPath() {
    // No shipped resources are read: the command's own defaults stand under the user's file.
    const std::string workingFolder = std::filesystem::current_path().string();
    const std::string path = FindUserFiles(ReadXdgEnvironment(), workingFolder, "").settingsFile;
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) ? path : std::string();
}

int LoadCliSettings(const std::string& path, AppSettings& settings, CliOutput& io) {
    const std::string file = path.empty() ? DefaultCliSettingsPath() : path;
    std::error_code ec;
    if (!file.empty() && std::filesystem::is_regular_file(file, ec)) {
        settings.Load(file);
        // The window writes no cut-offs (they are read-only keys of the shipped settings), so a
        // user's file mostly lacks them: a missing one leaves the reference whole on that side
        // rather than cutting it at 0.
        IniFile ini(file);
        constexpr const char* kAbsent = "\x01";
        if (ini.GetString("GENERAL", "referenceSpectrumLowerCutoff", kAbsent) == kAbsent)
            settings.referenceSpectrumLowerCutoff = 0.0f;
        if (ini.GetString("GENERAL", "referenceSpectrumUpperCutoff", kAbsent) == kAbsent)
            settings.referenceSpectrumUpperCutoff = FLT_MAX;
        return kCliOk;
    }
    if (!path.empty()) {
        return io.Fail("Unable to read the settings file '" + path + "'.");
    }
    settings.smoothingWindowSize = 10;
    settings.referenceSpectrumLowerCutoff = 0.0f;
    settings.referenceSpectrumUpperCutoff = FLT_MAX;
    return kCliOk;
}
