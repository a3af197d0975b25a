#pragma once
// Calibration in one step: the lines of a profile found on their own, identified against a list
// of known wavelengths, and a polynomial of order 1 ... 3 fitted through the identified pairs,
// with its quality. The window's "Auto calibrate" and the command line's `calibrate` call
// AutoCalibrate and show its result; neither identifies anything itself.
//
// Contract: a result is either a fit whose identification is clearly better than any other
// (and whose RMS lies within the reported limit), or a refusal with a sentence saying why. An
// ambiguous input (too few lines, spacings that fit two identifications, noise) is refused; a
// wrong calibration is never returned as a good one.
#include <string>
#include <vector>

// A known wavelength of a line list, angstrom (standard air), and its name ("" for a user's
// plain list of wavelengths).
struct ReferenceLine {
    double wavelength = 0.0;
    std::string name;
};

// A feature of the profile: its sub-pixel centre (the line-centre fit), its kind, and how far
// it stands out of the noise.
struct ProfileLine {
    double column = 0.0;     // centre, pixels (column i of the profile at position i)
    bool absorption = false; // darker than its surroundings
    double depth = 0.0;      // depth or height over the local continuum, profile units
    double sigma = 0.0;      // fitted Gaussian width, pixels
    double strength = 0.0;   // depth over the local noise (a signal-to-noise ratio)
};

struct ProfileLineSearch {
    std::vector<ProfileLine> lines; // every feature found, in column order, zero order excluded
    // The zero-order image: the one emission feature far brighter than any other (a slitless
    // picture's undispersed star); -1 when the profile shows none.
    double zeroOrder = -1.0;
    ProfileLine zeroOrderLine; // that feature as found, when there is one
};

// Features standing at least `minStrength` times the local noise out of the local continuum
// (the straight line through the means of columns 3 ... 8 on either side, or 7 ... 18; the noise is
// the scatter over 97 pixels of each column about the mean of its neighbours), each centred by
// RefineLineCentre. Non-finite values count as 0.
inline constexpr double kDefaultLineStrength = 5.0;
ProfileLineSearch FindProfileLines(const std::vector<float>& profile,
                                   double minStrength = kDefaultLineStrength);

// Whether to anchor the fit at a zero-order image (wavelength 0 there).
enum class ZeroOrderUse {
    Auto,  // at the zero order FindProfileLines reports, if any; without it when that fails
    None,  // never (a slit spectrograph's frame, a lamp frame)
    Given, // at AutoCalibrationOptions::zeroOrderPixel
};

// Which features a list's lines appear as: a star's lines are dark, a lamp's bright; a user's
// plain list may be either (each solution then keeps the kind most of its lines have).
enum class LineKind {
    Any,
    Dark,
    Bright,
};

inline constexpr int kMaxAutoOrder = 3;
inline constexpr double kDefaultMinDispersion = 0.25; // A/px
inline constexpr double kDefaultMaxDispersion = 25.0; // A/px
// Largest RMS, in pixels, of a fit that is returned as usable.
inline constexpr double kDefaultMaxRmsPixels = 0.5;

struct AutoCalibrationOptions {
    int order = 2; // 1 ... kMaxAutoOrder
    // Range of the dispersion, A/px, along the identified lines (passed by a tenth at most);
    // wavelength rises with the column (turn the picture when the spectrum runs the other way).
    double minDispersion = kDefaultMinDispersion;
    double maxDispersion = kDefaultMaxDispersion;
    ZeroOrderUse zeroOrder = ZeroOrderUse::Auto;
    double zeroOrderPixel = -1.0; // with ZeroOrderUse::Given
    double maxRmsPixels = kDefaultMaxRmsPixels;
    double minStrength = kDefaultLineStrength;
    LineKind lineKind = LineKind::Any;
};

// One identified line: where it lies, what it is, and how far the fit passes from it.
struct IdentifiedLine {
    double pixel = 0.0;
    double wavelength = 0.0; // the list's wavelength (the mean of a blend's members)
    std::string name;        // "Zero order" for the anchor; a blend's members joined by " + "
    double residual = 0.0;   // wavelength - fit(pixel), angstrom
    double residualPixels = 0.0;
    bool zeroOrder = false;
};

inline constexpr const char* kZeroOrderLineName = "Zero order";

struct AutoCalibration {
    bool ok = false;
    std::string message; // the refusal sentence when not ok; empty otherwise
    int order = 0;
    std::vector<double> coefficients;  // wavelength(p) = c[0] + c[1] p + ..., angstrom
    std::vector<IdentifiedLine> lines; // the fit's pairs in column order (the anchor included)
    double rmsAngstrom = 0.0;          // RMS of the residuals of every pair, the anchor's too
    double rmsPixels = 0.0;            // the same in pixels (each over the local dispersion)
    double maxRmsPixels = 0.0;         // the limit the fit was held to
    double zeroOrderPixel = -1.0;      // the anchor used, -1 without
    int featuresFound = 0;             // features of the profile looked at
};

// Finds the profile's lines, identifies them against `lines` and fits the polynomial.
//
// Search: every hypothesis comes from the fewest lines that fix a straight dispersion (one
// line with the zero order, or two neighbouring lines), tried against every list line whose
// spacing gives a dispersion within the range; each is scored by how many other lines it
// explains, the best are grown outwards from their own lines by alternately matching and
// refitting (the zero order in every fit), and the grown solutions are compared. This is RANSAC
// with exhaustive sampling, chosen over matching patterns of spacings because amateur spectra
// hold many features that are not in the list (unlisted metal lines, blends, noise) and miss
// list lines outside the camera's range, which break spacing patterns, while a hypothesis from
// a single correct pair still explains every other listed line; the lists are short enough
// (tens of lines) to try every pair, so no first guess and no random draws are needed and the
// result is repeatable.
//
// A solution counts only when its lines are of one kind (a star's dark lines or a lamp's bright
// ones), its dispersion lies in the range and changes by at most half along the spectrum, and it
// explains, beyond the lines its curve needs, nearly two lines and twice what chance would with
// a list that dense; the best must also be clearly better than any other identification (the
// next explaining less than 0.7 of that). When a zero order was taken for granted and nothing
// fits, an identification without it is accepted only if it names that bright feature as one of
// the list's lines (a lamp's brightest line).
AutoCalibration AutoCalibrate(const std::vector<float>& profile,
                              const std::vector<ReferenceLine>& lines,
                              const AutoCalibrationOptions& options);

// The same on features already found (the tests' and the benchmark's way in).
AutoCalibration IdentifyLines(const ProfileLineSearch& search,
                              const std::vector<ReferenceLine>& lines,
                              const AutoCalibrationOptions& options);

// The command line's text: the coefficients as `fit` prints them (17 significant digits, one
// blank between), one line per identified pair "pixel<TAB>wavelength<TAB>residual" (six
// decimals, the residual as FormatResidual), then "rms A P" (angstrom and pixels, three
// decimals). Lines end with '\n'. Empty for a refusal.
std::string AutoCalibrationText(const AutoCalibration& result);

// The window's summary line, for example
// "12 lines identified, RMS 0.412 A (0.041 px), limit 0.50 px."; the refusal sentence when
// the result is refused.
std::string AutoCalibrationSummary(const AutoCalibration& result);

// Up to `rows` identified pairs for a grid of that many rows: the zero order (when used) and
// the lines spread evenly over the identified range, the ends always kept, in column order.
std::vector<IdentifiedLine> SpreadPairs(const AutoCalibration& result, int rows);

// A user's list of wavelengths: one per line, angstrom, optionally followed by a name; blank
// lines and lines starting with '#' are skipped. False with `message` set when a line does not
// start with a wavelength above 0 or when the list holds none.
bool ParseWavelengthList(const std::string& text, std::vector<ReferenceLine>& lines,
                         std::string& message);
