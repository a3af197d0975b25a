#pragma once
// The Doppler shift calculator's arithmetic: from an observed (shifted) and a rest wavelength,
// the shift in angstrom, the redshift z, the radial velocity and the Hubble-law distance, all
// in single precision as the calculator shows them.
#include <string>

inline constexpr float kSpeedOfLightKmPerS = 299792.0f;
inline constexpr float kHubbleConstant = 73.0f; // km/s per megaparsec
inline constexpr double kLightYearsPerParsec = 3.26;

inline constexpr const char* kDopplerNeedsWavelengthsMessage =
    "You must specify a rest and shifted wavelength.";
inline constexpr const char* kDopplerNeedsLabelMessage = "Please provide a label for this shift.";

struct DopplerResult {
    bool valid = false;       // both wavelengths > 0; otherwise every text is empty
    float shift = 0.0f;       // shifted - rest, A
    float z = 0.0f;           // shift / rest, with its sign
    float velocity = 0.0f;    // km/s, negative toward shorter wavelengths
    float distanceMpc = 0.0f; // |velocity / 73|
    float distanceMly = 0.0f; // distanceMpc x 3.26
    std::string shiftText;    // "%.1f"
    std::string zText;        // "%.4f" of |z|
    std::string velocityText; // "%.0f"
    std::string distanceText; // "%.0f Mpc or %.0f Mly"
};

// The inputs are the texts of the two boxes, each read as its leading decimal number in single
// precision (text that is not a number reads as 0).
DopplerResult ComputeDopplerShift(const std::string& shiftedText, const std::string& restText);

// "Add": empty when the shift can be plotted, else the message to show.
std::string CheckDopplerPlot(const std::string& shiftedText, const std::string& restText,
                             const std::string& label);

// A picked wavelength as the calculator's boxes show it: "%.1f".
std::string FormatPickedWavelength(float wavelength);
