#pragma once
// AppSettings: every user-adjustable value of the program in one record, filled from the
// settings file once at start-up and written back once at exit. Readers use the fields
// directly; there is no change notification.
//
// Text fields are NUL-terminated byte strings of the stated size, terminator included; fill
// them with CopyText (core/FixedText.h), which cuts longer text.
#include "core/base/Colour.h"
#include "core/settings/CalibrationFrameLists.h"

#include <cstdint>
#include <string>
#include <vector>

// The settings file, relative to the working folder (not the application folder).
constexpr const char* kSettingsFilePath = "./Starlume.ini";

struct AppSettings {
    char defaultOptics[32] = {};
    char defaultCamera[32] = {};
    char defaultScope[32] = {};
    float dispersion = 0.0f;          // angstrom per pixel; shown at start when > 0
    char applicationFolder[256] = {}; // set at start-up, not stored in the file
    char yourName[64] = {};
    char ReferenceURL[256] = {};
    float referenceSpectrumLowerCutoff = 0.0f; // angstrom
    float referenceSpectrumUpperCutoff = 0.0f; // angstrom
    std::int32_t IRCurveScaleFactor = 0;
    std::int32_t smoothingWindowSize = 0;  // half-width in points
    std::int32_t flatteningWindowSize = 0; // half-width in points
    char nonLinearCoefficients[128] = {};
    ColourBytes marginColor;
    ColourBytes graphBackgroundColor;
    ColourBytes axisColor;
    ColourBytes rawSpectrumColor;
    ColourBytes calibratedSpectrumColor;
    ColourBytes referenceSpectrumColor;
    ColourBytes instrumentResponseColor;
    ColourBytes correctedSpectrumColor;
    ColourBytes textColor;
    ColourBytes referenceLineColor;
    std::int32_t spectrumLineWidth = 0; // pixels
    char referenceLineDisplay[32] = {}; // "Arrow" or "Vertical line"
    std::int32_t colorBandWindow = 0;   // "referenceLineDisplay" in "COLOR_BAND": half-width
    float yMaxReduction = 0.0f;
    float backgroundRemovalPercentage = 0.0f; // fraction: 0.85 is 85 %
    // The image panel's switches: the profile from the frame's own samples, and the picture
    // shown through the automatic stretch. Stored only once switched on, so a file that never
    // had them stays as it was.
    bool fullDepth = false;
    bool stretchPicture = false;
    // The camera's noise for the extraction's variances: "cameraGain" in e- per ADU (above 0)
    // and "cameraReadNoise" in e-; a FITS picture's GAIN and RDNOISE override them. Stored
    // only once changed from these defaults.
    float cameraGain = 1.0f;
    float cameraReadNoise = 0.0f;
    // File > Open recent, newest first (at most kRecentFilesLimit): "[RECENT]" "file1"...
    // Stored only once a file was opened, so a file that never had them stays as it was.
    std::vector<std::string> recentFiles;
    // The frames chosen in "Calibration frames", per kind: "[CALIBRATION_FRAMES]" "bias1",
    // "bias2", ..., "dark1", ..., "flat1", ... Stored only once a frame was chosen.
    CalibrationFrameLists calibrationFrames;
    // The extraction switches of the left column: profile-weighted (optimal) extraction, the
    // sky from both sides of the band, isolated hot and cosmic pixels cleaned. Stored only once
    // switched on, as the image panel's switches.
    bool optimalExtraction = false;
    bool twoSidedSky = false;
    bool cleanCosmicPixels = false;

    // Fills every field from the settings file, a missing key taking its default. A missing
    // file is created (one empty line). Returns 0 when the file was read, 1 when it could not
    // be (the fields then hold the defaults, and `error`, when given, the reason for the user
    // or the log). The application folder is left as it is.
    int Load(const std::string& path, std::string* error = nullptr);
    // The same, a key missing from `path` taking its value from `defaultsPath` (the shipped
    // settings) when that file exists; the defaults file is only read.
    int Load(const std::string& path, const std::string& defaultsPath,
             std::string* error = nullptr);

    // Re-reads the file and sets the keys the program owns, keeping every other line, then
    // rewrites it atomically. Returns 0, or 1 when the file could not be written (it then keeps
    // its old content, and `error`, when given, holds the reason: the changes are not kept).
    int Save(const std::string& path, std::string* error = nullptr) const;
};
