/*
 * Moves the AppSettings record to and from an INI file. Load reads the user's file through
 * LayeredSettings, so a missing key falls back to an optional defaults file and then to the
 * built-in fallback given at each call. Save reloads the user's file and overwrites only the keys
 * the program owns, so comments and unknown keys survive. Lists (recent files, calibration frames)
 * are stored as numbered keys, and some values are written only once they differ from their
 * default or already exist. Both directions use kAbsent as a value no stored key can hold, to tell
 * a missing key from an empty one.
 */
#include "core/settings/AppSettings.h"

#include "core/base/FixedText.h"
#include "core/base/IniFile.h"
#include "core/base/TextFiles.h"
#include "core/settings/RecentFiles.h"

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <memory>
#include <system_error>
#include <tuple>
#include <utility>

namespace {

constexpr const char* kGeneral = "GENERAL";
constexpr const char* kDisplay = "DISPLAY";
constexpr const char* kColourBand = "COLOR_BAND";
constexpr const char* kRecent = "RECENT";
constexpr const char* kFrames = "CALIBRATION_FRAMES";
// The most frames of one kind read back: far beyond any night's frames.
constexpr int kFramesLimit = 1000;
constexpr const char* kAbsent = "\x01"; // no stored value holds a control character

// Keys count from 1: index 0 gives "file1", index 4 gives "file5".
std::string RecentKey(int index) {
    return "file" + std::to_string(index + 1);
}

// Kind stem plus a 1-based number: Dark with index 0 gives "dark1".
std::string FrameKey(FrameKind kind, int index) {
    return FrameKindKey(kind) + std::to_string(index + 1);
}

// The switches stored only once switched on.
constexpr const char* kReductionSwitches[] = {"optimalExtraction", "twoSidedSky",
                                              "cleanCosmicPixels"};

// The user's file over an optional file of defaults: a key the user's file lacks takes the
// defaults' value, then the built-in fallback.
class LayeredSettings {
public:
    LayeredSettings(const std::string& path, const std::string& defaultsPath) : user_(path) {
        std::error_code ec;
        // Only an existing regular file is read: loading a missing one would create it, and
        // the defaults are shipped resources that are never written.
        if (!defaultsPath.empty() && std::filesystem::is_regular_file(defaultsPath, ec)) {
            defaults_ = std::make_unique<IniFile>(defaultsPath);
            defaults_->Load();
        }
    }
    int Load() { return user_.Load(); }
    const std::string& error() const { return user_.error(); }
    // The defaults file's value, or the built-in fallback when it lacks the key, becomes the user
    // file's fallback. shipped is kept in a local so its c_str() stays valid for the second call.
    std::string GetString(const char* section, const char* key, const char* fallback) {
        if (!defaults_)
            return user_.GetString(section, key, fallback);
        const std::string shipped = defaults_->GetString(section, key, fallback);
        return user_.GetString(section, key, shipped.c_str());
    }
    // Same layering as GetString: the defaults file's int is only used when the user's file lacks
    // the key.
    int GetInt(const char* section, const char* key, int fallback) {
        return user_.GetInt(section, key,
                            defaults_ ? defaults_->GetInt(section, key, fallback) : fallback);
    }

private:
    IniFile user_;
    std::unique_ptr<IniFile> defaults_;
};

// The stored text is cut by CopyText to fit the N-byte field, terminator included.
template <std::size_t N>
void LoadText(LayeredSettings& ini, const char* section, const char* key, const char* fallback,
              char (&field)[N]) {
    CopyText(field, ini.GetString(section, key, fallback));
}

// Numbers are read as text and parsed from their start, so the fallbacks are strings too.
float LoadFloat(LayeredSettings& ini, const char* section, const char* key, const char* fallback) {
    return ParseLeadingFloat(ini.GetString(section, key, fallback).c_str());
}

int LoadInt(LayeredSettings& ini, const char* section, const char* key, const char* fallback) {
    return ParseLeadingInt(ini.GetString(section, key, fallback).c_str());
}

// Every colour lives in the DISPLAY section; only the key differs.
ColourBytes LoadColour(LayeredSettings& ini, const char* key, const char* fallback) {
    return ParseColourBytes(ini.GetString(kDisplay, key, fallback).c_str());
}

// A record field as text, stopping at the end of the field even without a terminator.
template <std::size_t N> std::string Text(const char (&field)[N]) {
    return std::string(FieldText(field));
}

} // namespace

// An empty defaults path makes LayeredSettings skip the defaults file, so only the user's file and
// the built-in fallbacks count.
int AppSettings::Load(const std::string& path, std::string* error) {
    return Load(path, "", error);
}

int AppSettings::Load(const std::string& path, const std::string& defaultsPath,
                      std::string* error) {
    LayeredSettings ini(path, defaultsPath);
    // A non-zero status does not stop the loading: every field below is still set, from the
    // fallbacks when nothing could be read.
    const int status = ini.Load();
    if (status != 0 && error != nullptr) {
        *error = ini.error();
    }

    LoadText(ini, kGeneral, "defaultOptics", "", defaultOptics);
    LoadText(ini, kGeneral, "defaultCamera", "", defaultCamera);
    LoadText(ini, kGeneral, "defaultScope", "", defaultScope);
    dispersion = LoadFloat(ini, kGeneral, "dispersion", "");
    LoadText(ini, kGeneral, "nonLinearCoefficients", "", nonLinearCoefficients);
    IRCurveScaleFactor = LoadInt(ini, kGeneral, "IRCurveScaleFactor", "");
    LoadText(ini, kGeneral, "yourName", "", yourName);
    LoadText(ini, kGeneral, "ReferenceURL", "", ReferenceURL);
    referenceSpectrumLowerCutoff = LoadFloat(ini, kGeneral, "referenceSpectrumLowerCutoff", "");
    referenceSpectrumUpperCutoff = LoadFloat(ini, kGeneral, "referenceSpectrumUpperCutoff", "");
    smoothingWindowSize = LoadInt(ini, kGeneral, "smoothingWindowSize", "10");
    flatteningWindowSize = LoadInt(ini, kGeneral, "flatteningWindowSize", "50");
    backgroundRemovalPercentage = LoadFloat(ini, kGeneral, "backgroundRemovalPercentage", "0.85");
    // Any non-zero stored integer counts as on.
    fullDepth = LoadInt(ini, kGeneral, "fullDepth", "0") != 0;
    stretchPicture = LoadInt(ini, kGeneral, "stretchPicture", "0") != 0;
    cameraGain = LoadFloat(ini, kGeneral, "cameraGain", "1.0");
    cameraReadNoise = LoadFloat(ini, kGeneral, "cameraReadNoise", "0.0");

    marginColor = LoadColour(ini, "marginColor", "255 255 255 255");
    graphBackgroundColor = LoadColour(ini, "graphBackgroundColor", "255 255 255 255");
    axisColor = LoadColour(ini, "axisColor", "50 50 50 255");
    rawSpectrumColor = LoadColour(ini, "rawSpectrumColor", "200 0 0 255");
    calibratedSpectrumColor = LoadColour(ini, "calibratedSpectrumColor", "0 200 0 255");
    referenceSpectrumColor = LoadColour(ini, "referenceSpectrumColor", "0 0 200 255");
    referenceLineColor = LoadColour(ini, "referenceLineColor", "0 0 200 255");
    instrumentResponseColor = LoadColour(ini, "instrumentResponseColor", "100 100 100 255");
    // Purple, not the calibrated curve's green: the two are shown together.
    correctedSpectrumColor = LoadColour(ini, "correctedSpectrumColor", "160 0 160 255");
    textColor = LoadColour(ini, "textColor", "0 0 0 255");
    spectrumLineWidth = ini.GetInt(kDisplay, "spectrumLineWidth", 1);
    LoadText(ini, kDisplay, "referenceLineDisplay", "Arrow", referenceLineDisplay);

    colorBandWindow = ini.GetInt(kColourBand, "referenceLineDisplay", 50);
    yMaxReduction = LoadFloat(ini, kColourBand, "yMaxReduction", "0.75");

    // Cleared first so that a second Load replaces the list instead of appending to it.
    recentFiles.clear();
    for (int i = 0; i < kRecentFilesLimit; ++i) {
        const std::string path = ini.GetString(kRecent, RecentKey(i).c_str(), "");
        // Blanked entries left by Save are skipped, so the list has no holes; every key up to the
        // limit is read, even past a gap.
        if (!path.empty())
            recentFiles.push_back(path);
    }

    // The pointers must follow the order of kReductionSwitches, which gives each one its key.
    bool* const switches[] = {&optimalExtraction, &twoSidedSky, &cleanCosmicPixels};
    for (std::size_t i = 0; i < std::size(switches); ++i)
        *switches[i] = LoadInt(ini, kGeneral, kReductionSwitches[i], "0") != 0;
    // Each kind's keys one after the other; a blanked key (a frame removed) is skipped.
    for (const FrameKind kind : kFrameKinds) {
        std::vector<std::string>& list = calibrationFrames.Of(kind);
        list.clear();
        for (int i = 0; i < kFramesLimit; ++i) {
            const std::string path = ini.GetString(kFrames, FrameKey(kind, i).c_str(), kAbsent);
            // A missing key ends the kind's list; an empty one is skipped. With bias1 "a", bias2
            // "", bias3 "b" and no bias4, the list is {"a", "b"}.
            if (path == kAbsent)
                break;
            if (!path.empty())
                list.push_back(path);
        }
    }
    return status;
}

int AppSettings::Save(const std::string& path, std::string* error) const {
    IniFile ini(path);
    // The load status is not checked: whatever could be read is kept, and the owned keys are set
    // over it. ReferenceURL, the cutoffs, IRCurveScaleFactor, colorBandWindow and yMaxReduction
    // are read by Load but never set here, so the file keeps their values.
    ini.Load(); // every line of the file survives: comments, unknown and read-only keys

    ini.SetString(kGeneral, "defaultOptics", Text(defaultOptics).c_str());
    ini.SetString(kGeneral, "defaultCamera", Text(defaultCamera).c_str());
    ini.SetString(kGeneral, "defaultScope", Text(defaultScope).c_str());
    // Dispersion is written with two decimals, so finer values do not survive a save and reload.
    ini.SetString(kGeneral, "dispersion", FormatFixed(dispersion, 2).c_str());
    ini.SetString(kGeneral, "nonLinearCoefficients", Text(nonLinearCoefficients).c_str());
    ini.SetInt(kGeneral, "smoothingWindowSize", smoothingWindowSize);
    ini.SetInt(kGeneral, "flatteningWindowSize", flatteningWindowSize);
    ini.SetString(kGeneral, "backgroundRemovalPercentage",
                  FormatFixed(backgroundRemovalPercentage, 2).c_str());
    ini.SetString(kGeneral, "yourName", Text(yourName).c_str());
    for (const auto& [key, on] : {std::pair<const char*, bool>{"fullDepth", fullDepth},
                                  std::pair<const char*, bool>{"stretchPicture", stretchPicture}}) {
        // Written when on, or when the key already exists so it can be switched off; a never-set
        // key stays missing while the switch is off.
        if (on || ini.GetString(kGeneral, key, kAbsent) != kAbsent) {
            ini.SetInt(kGeneral, key, on ? 1 : 0);
        }
    }
    for (const auto& [key, value, fallback] :
         {std::tuple<const char*, float, float>{"cameraGain", cameraGain, 1.0f},
          std::tuple<const char*, float, float>{"cameraReadNoise", cameraReadNoise, 0.0f}}) {
        // With cameraGain 1.0 and no key in the file nothing is written; a gain of 1.5 writes
        // "1.500".
        if (value != fallback || ini.GetString(kGeneral, key, kAbsent) != kAbsent) {
            ini.SetString(kGeneral, key, FormatFixed(value, 3).c_str());
        }
    }

    const struct {
        const char* key;
        // References to the members, so the table holds no copies of the colours.
        const ColourBytes& colour;
    } colours[] = {
        {"marginColor", marginColor},
        {"graphBackgroundColor", graphBackgroundColor},
        {"axisColor", axisColor},
        {"rawSpectrumColor", rawSpectrumColor},
        {"calibratedSpectrumColor", calibratedSpectrumColor},
        {"referenceSpectrumColor", referenceSpectrumColor},
        {"referenceLineColor", referenceLineColor},
        {"instrumentResponseColor", instrumentResponseColor},
        {"correctedSpectrumColor", correctedSpectrumColor},
        {"textColor", textColor},
    };
    for (const auto& entry : colours) {
        ini.SetString(kDisplay, entry.key, FormatColourBytes(entry.colour).c_str());
    }
    ini.SetInt(kDisplay, "spectrumLineWidth", spectrumLineWidth);
    ini.SetString(kDisplay, "referenceLineDisplay", Text(referenceLineDisplay).c_str());
    for (int i = 0; i < kRecentFilesLimit; ++i) {
        const std::string key = RecentKey(i);
        const bool listed = i < static_cast<int>(recentFiles.size());
        // An emptied place is blanked, not removed: the file keeps its other lines as they were.
        if (listed || ini.GetString(kRecent, key.c_str(), kAbsent) != kAbsent)
            ini.SetString(kRecent, key.c_str(), listed ? recentFiles[i].c_str() : "");
    }
    const bool switches[] = {optimalExtraction, twoSidedSky, cleanCosmicPixels};
    for (std::size_t i = 0; i < std::size(switches); ++i) {
        const char* key = kReductionSwitches[i];
        if (switches[i] || ini.GetString(kGeneral, key, kAbsent) != kAbsent)
            ini.SetInt(kGeneral, key, switches[i] ? 1 : 0);
    }
    for (const FrameKind kind : kFrameKinds) {
        const std::vector<std::string>& list = calibrationFrames.Of(kind);
        // Places beyond the list that an earlier list used are blanked, as recent files are.
        for (int i = 0; i < kFramesLimit; ++i) {
            const std::string key = FrameKey(kind, i);
            const bool listed = i < static_cast<int>(list.size());
            // The loop stops at the first place past the list whose key is missing. With one bias
            // frame over a file holding bias1 to bias3, bias2 and bias3 become "" and the loop
            // stops at bias4.
            if (!listed && ini.GetString(kFrames, key.c_str(), kAbsent) == kAbsent)
                break;
            ini.SetString(kFrames, key.c_str(), listed ? list[i].c_str() : "");
        }
    }
    // On a failed write the caller gets 1 and, when asked, the IniFile's error text.
    if (ini.WriteFile() != 0) {
        if (error != nullptr) {
            *error = ini.error();
        }
        return 1;
    }
    return 0;
}
