#pragma once
// The options of `profile`, read into one request: what to extract, how to calibrate it, what to
// do with the spectra (smoothing, instrument response) and where to write them.
#include "cli/AutoCalibrationRequest.h"
#include "cli/CliOutput.h"

#include "core/calibration/CalibrationDecision.h"
#include "core/calibration/SampleProfile.h"
#include "core/frames/SampleBand.h"
#include "core/settings/AppSettings.h"
#include "pictures/Reduction.h"
#include "sources/SpectrumExport.h"

#include <string>
#include <vector>

// Which picture, which band and how the picture is turned or combined first.
struct ExtractionOptions {
    std::string file;
    int frame = 0;
    bool hasBand = false;
    SampleBand band;
    bool subtractBackground = false;
    float fraction = SampleProfile::kDefaultBackgroundFraction;
    double rotation = 0.0;
    bool fullDepth = false;  // sum the frame's own samples, not the 8-bit picture
    bool straighten = false; // find the streak's tilt, turn by it, lay the band over it
    bool stack = false;      // align and average the frames of a SER video
    // Extraction with variances: --optimal, --sky-both-sides, --gain, --read-noise (negative:
    // not given, the picture's GAIN and RDNOISE then, else the settings' camera noise).
    bool optimal = false;
    bool twoSidedSky = false;
    double gain = -1.0;
    double readNoise = -1.0;
    double settingsGain = 1.0; // cameraGain and cameraReadNoise of the settings profile reads
    double settingsReadNoise = 0.0;
    bool wantsVariance = false; // --errors of profile: the profile carries its variance
    // Reduction before extraction: the frame's own samples less the calibration masters.
    CalibrationFrameFiles calibrationFrames;         // --bias, --dark, --flat (each repeatable)
    std::string mastersFolder;                       // --save-masters DIR
    bool cleanCosmics = false;                       // --clean-cosmics
    StackRejection rejection = StackRejection::None; // --reject sigma|median, with --stack
    // Whether the frame is reduced, which sums its samples whatever its depth.
    bool Reduces() const { return !calibrationFrames.IsEmpty() || cleanCosmics; }
    // Whether the profile is extracted by an ExtractionMethod, from the frame's own samples.
    bool UsesMethod() const { return optimal || twoSidedSky || wantsVariance; }
};

enum class CalibrationOption { None, Linear, TwoPoint, Polynomial, Fitted, Automatic };

struct CalibrationOptions {
    CalibrationOption kind = CalibrationOption::None;
    CalibrationInputs inputs;         // --linear, --two-point
    std::vector<double> coefficients; // --poly
    int fitOrder = 0;                 // --fit-order, 0 when not given
    std::vector<double> fitPixels;    // --pairs
    std::vector<double> fitWavelengths;
    AutoCalibrationRequest automatic; // --auto-calibrate LIST and its options
};

// The options that act on the extracted spectra: "Smooth curve" and "Load" of an
// instrument-response curve.
struct CorrectionOptions {
    bool smooth = false;
    int smoothWindow = -1; // -1: the settings' smoothingWindowSize
    std::string curvePath;
    std::string correctedPath;
    std::string settingsPath;
    AppSettings settings;
};

// The options that write a 1-D FITS spectrum.
struct FitsOptions {
    std::string path;
    bool hasObserver = false;
    ObservationKeywords keywords;
};

// --from A --to B: the calibrated outputs (data files and FITS) keep A <= wavelength <= B.
struct WavelengthRange {
    std::string fromText; // as given; empty when not
    std::string toText;
    double from = 0.0; // angstrom, once checked
    double to = 0.0;
    bool IsGiven() const { return !fromText.empty() || !toText.empty(); }
};

struct ProfileRequest {
    ExtractionOptions extraction;
    CalibrationOptions calibration;
    WavelengthRange range;
    std::string rawPath;
    std::string calibratedPath;
    CorrectionOptions correction;
    FitsOptions fits;
    bool errors = false; // --errors: a third column of uncertainties, the FITS 'ERROR' extension
};

class OptionReader;

// The argument the reader stands on when it is the FILE or an option of extraction (--frame,
// --band, --fraction, --rotate, --subtract-background, --full-depth, --straighten, --stack,
// --bias, --dark, --flat, --save-masters, --clean-cosmics, --reject, --optimal, --sky-both-sides,
// --gain, --read-noise):
// read into `e`, `taken` true. Another option is left, `taken` false. kCliOk, or the usage
// error already reported.
int ReadExtractionOption(OptionReader& reader, ExtractionOptions& e, bool& taken, CliOutput& io);
// The extraction options together: a FILE ("COMMAND needs a FILE"), --straighten without
// --rotate and --band, --stack without --frame, --reject with --stack, --save-masters with
// calibration frames and over none of the inputs.
int CheckExtractionOptions(const ExtractionOptions& e, const char* command, CliOutput& io);

// Reads and checks the arguments after "profile", and the settings they name; kCliOk, or the
// status of the problem already reported.
int ReadProfileRequest(const std::vector<std::string>& args, ProfileRequest& request,
                       CliOutput& io);
