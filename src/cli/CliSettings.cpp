#include "cli/CliSettings.h"

#include "core/settings/AppSettings.h"

#include <cfloat>
#include <filesystem>
#include <system_error>

int LoadCliSettings(const std::string& path, AppSettings& settings, CliOutput& io) {
    const std::string file = path.empty() ? kSettingsFilePath : path;
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
        settings.Load(file);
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
