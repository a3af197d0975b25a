#include "cli/CliSettings.h"

#include "core/base/IniFile.h"
#include "core/base/UserFiles.h"
#include "core/settings/AppSettings.h"

#include <cfloat>
#include <filesystem>
#include <system_error>

namespace {

// Whether the file sets `key` of [GENERAL] to something: a cut-off it leaves out or blank keeps
// the whole range at that end rather than becoming 0.
bool SetsKey(IniFile& ini, const char* key) {
    const char* const kAbsent = "\n"; // no value read from a line can hold a line end
    const std::string value = ini.GetString("GENERAL", key, kAbsent);
    return value != kAbsent && value.find_first_not_of(" \t") != std::string::npos;
}

} // namespace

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
    settings.smoothingWindowSize = 10;
    settings.referenceSpectrumLowerCutoff = 0.0f;
    settings.referenceSpectrumUpperCutoff = FLT_MAX;
    if (std::filesystem::is_regular_file(file, ec)) {
        AppSettings loaded;
        std::string error;
        if (loaded.Load(file, &error) != 0) {
            // The store's sentence names the file and says why.
            if (error.empty()) {
                error = "Unable to read the settings file '" + file + "'";
            }
            return io.Fail(error.back() == '.' ? error : error + ".");
        }
        IniFile ini(file);
        if (!SetsKey(ini, "referenceSpectrumLowerCutoff")) {
            loaded.referenceSpectrumLowerCutoff = settings.referenceSpectrumLowerCutoff;
        }
        if (!SetsKey(ini, "referenceSpectrumUpperCutoff")) {
            loaded.referenceSpectrumUpperCutoff = settings.referenceSpectrumUpperCutoff;
        }
        settings = loaded;
        return kCliOk;
    }
    if (!path.empty()) {
        return io.Fail("Unable to read the settings file '" + path + "'.");
    }
    return kCliOk;
}
