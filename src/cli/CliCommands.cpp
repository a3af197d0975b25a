#include "cli/CliCommands.h"

#include "core/analysis/LineMeasurement.h"
#include "core/base/Dates.h"
#include "core/base/TextFiles.h"
#include "core/calibration/CalibrationDecision.h"
#include "core/calibration/PolynomialFit.h"
#include "core/calibration/ProfileSeries.h"
#include "core/frames/ImageViewGeometry.h"
#include "core/settings/AppSettings.h"
#include "core/spectrum/InstrumentResponse.h"
#include "core/spectrum/ReferenceSpectrum.h"
#include "core/spectrum/Spectrum.h"
#include "pictures/ProfilePipeline.h"
#include "pictures/SampleData.h"
#include "sources/FitsSpectrum.h"
#include "sources/SpectrumExport.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

const char kUsage[] =
    R"(Usage:
  starlume-cli info FILE
  starlume-cli profile FILE [options]
  starlume-cli fit --order N P:W [P:W ...]
  starlume-cli ir --calibrated C.dat --reference R.dat --start S --stop E --out IR.dat
  starlume-cli measure FILE --from A --to B
  starlume-cli --help

FILE is a FITS image (.fit, .fits), a monochrome SER video (.ser) or a JPEG, GIF, PNG, BMP or
TIFF picture, recognised by its name as in the program's window.

info prints the kind of file (FITS, SER, picture), its width and height, the frame count of a
video and the bit depth of a FITS image or SER video.

profile sums a band of picture rows column by column into an intensity profile and writes it as
spectrum data (one line per column: x with six decimals, a tab, y with four; CR LF line ends).
Without --raw or --calibrated the raw profile (pixel, intensity) goes to standard output.

Options of profile:
  --frame N             frame N of a SER video, counted from 0 (default 0)
  --band TOP:BOTTOM     the band's first and last row of the loaded picture, inclusive;
                        rows outside the picture are left out. Default: the 11 rows across
                        the middle. Through --rotate the band moves with the picture's
                        content, as in the window
  --subtract-background remove the sky level from every row: a 10-row patch 20 rows above
                        the band, or below it when the band is too near the top
  --fraction F          part of the sky level removed per row (default 0.85)
  --rotate DEG          rotate the picture about its centre first, counter-clockwise for
                        positive degrees (the picture grows; corners are black); columns
                        and rows of --linear and --two-point are those of the turned picture
  --full-depth          sum the frame's own sample values (FITS physical values after BSCALE
                        and BZERO, SER samples) in floating point instead of the 8-bit
                        picture's grey levels; turning and --subtract-background work on them
  --straighten          find the streak, turn the picture by its tilt and lay the band over it
                        (its centre -+ 2.5 sigma of its profile across rows); reports
                        "straightened by A degrees" (counter-clockwise positive, as --rotate)
                        and "band TOP:BOTTOM" on standard error. Not with --rotate or --band
  --stack               align every frame of a SER video onto frame 0 (sub-pixel shifts from
                        cross-correlation) and average them into one picture; reports
                        "frame N: shift DX DY" per frame (columns and rows that lay frame N on
                        frame 0) on standard error. Not with --frame
  --linear ZERO_PIXEL:DISPERSION
                        linear calibration from the zero-order image's column (1 or more,
                        fractions allowed) and the dispersion in angstrom per pixel
  --two-point P1:W1:P2:W2
                        linear calibration through two columns (fractions allowed, as line
                        centres) and their wavelengths in angstrom (W1 = 0 marks P1 as the
                        zero-order image)
  --poly C0,C1,...      polynomial calibration: wavelength = C0 + C1 x + C2 x^2 + ...
  --fit-order N --pairs P:W,P:W,...
                        polynomial calibration fitted as by fit (below) through up to five
                        pixels P and their wavelengths W in angstrom
  --raw OUT.dat         write the raw profile (pixel, intensity) to OUT.dat ("-" is
                        standard output)
  --calibrated OUT.dat  write the calibrated spectrum (wavelength, intensity) to OUT.dat;
                        needs one of --linear, --two-point, --poly, --fit-order

  --smooth [N]          smooth once as "Smooth curve" does: the calibrated spectrum when
                        calibrated, else the raw profile, averaged over N points on either
                        side (default: smoothingWindowSize of the settings, 10 without them)
  --ir CURVE.dat        apply an instrument-response curve as "Load" does (its first 4196
                        points); needs a calibration
  --corrected OUT.dat   write the calibrated spectrum divided by the --ir curve to OUT.dat
  --settings INI        the settings file (default ./Starlume.ini when it exists)
  --fits OUT.fits       write the calibrated spectrum (the corrected one with --ir) as a
                        1-D FITS spectrum: 32-bit values on a linear wavelength grid (CRVAL1,
                        CDELT1, CRPIX1 = 1, CTYPE1 'Wavelength', CUNIT1 'Angstrom'); a
                        polynomial calibration is resampled onto the grid conserving flux.
                        Needs a calibration and --object. EXPTIME, DATE-OBS with its time,
                        RA and DEC are copied from a FITS picture's header
  --object NAME         OBJNAME and OBJECT of the FITS spectrum
  --date YYYY-MM-DD     DATE-OBS of the FITS spectrum
  --observer NAME       OBSERVER (default: yourName of the settings)
  --instrument TEXT     BSS_INST: optics, telescope and camera

ir makes an instrument-response curve exactly as the window's "Create" does: C.dat, a
calibrated spectrum data file, and R.dat, a reference file (three header lines, then
wavelength and value; read between the settings' referenceSpectrumLowerCutoff and
referenceSpectrumUpperCutoff, or whole without a settings file, and scaled to C.dat as the
graph does), each smoothed over 15 points on either side and restricted to S ... E angstrom;
C divided by R, smoothed once more, is written to IR.dat. Options of ir: --calibrated,
--reference, --start, --stop, --out (all needed) and --settings INI.

measure measures the line between the wavelengths A and B (angstrom) of FILE, a spectrum data
file (wavelength and value per line) or a 1-D FITS spectrum. The continuum is the straight
line through the region's two ends, each averaged over 4 points. It prints one figure per
line as "name value": centroid (depth-weighted mean wavelength), fwhm, ew (equivalent width,
positive for absorption), depth (at the line's extreme as a fraction of the continuum;
negative for an emission line) and snr (the continuum's signal-to-noise ratio, "inf" when the
continuum has no scatter). Wavelengths and widths are in angstrom.

fit fits a polynomial of order N (1 to 4) by least squares through up to five pairs of a
pixel P and its wavelength W in angstrom, as the window's non-linear calibration does. The
first line holds the coefficients, constant term first, separated by one blank (each with
17 significant digits); then one line per pair: pixel, wavelength and residual (W minus the
polynomial at P), each with six decimals, separated by tabs. Fewer pairs at different pixels
than N + 1 are refused (status 1).

An output file is replaced only when every output was written; its permissions are kept, a
symbolic link is written through to its target, and a FIFO or device is written in place.

Messages go to standard error and the exit status is not 0 when the file, the band or the
calibration is refused (status 1) or the command line is wrong (status 2, also for an output
that names the input FILE); no output file is then written.

Example:
  starlume-cli profile m57.fits --band 1012:1030 --subtract-background \
      --two-point 500:4861:700:6563 --raw m57_raw.dat --calibrated m57_calibrated.dat
)";

// Splits an "--option=value" argument into its name and value; false (name kept whole, value
// untouched) when the argument has no inline value.
bool SplitInlineValue(std::string& name, std::string& value) {
    const std::string::size_type eq = name.find('=');
    if (name.rfind("--", 0) != 0 || eq == std::string::npos)
        return false;
    value = name.substr(eq + 1);
    name = name.substr(0, eq);
    return true;
}

// Takes an option's value from the next argument unless it came inline ("--option=value");
// false when the option is the last argument and so has no value.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, bool inlineValue,
               std::string& value) {
    if (inlineValue)
        return true;
    if (i + 1 >= args.size())
        return false;
    value = args[++i];
    return true;
}

// An output named "-" is standard output, as for standard tools.
const char kStandardOutput[] = "-";

enum class CalibrationOption { None, Linear, TwoPoint, Polynomial, Fitted };

// Most pairs a fit takes, as the window's non-linear calibration holds.
constexpr size_t kMaxFitPairs = 5;

// The options of profile that act on the extracted spectra: "Smooth curve" and "Load" of an
// instrument-response curve.
struct CorrectionOptions {
    bool smooth = false;
    int smoothWindow = -1; // -1: the settings' smoothingWindowSize
    std::string curvePath;
    std::string correctedPath;
    std::string settingsPath;
    AppSettings settings;
};

// The options of profile that write a 1-D FITS spectrum.
struct FitsOptions {
    std::string path;
    bool hasObserver = false;
    ObservationKeywords keywords;
};

struct ProfileOptions {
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
    CalibrationOption calibration = CalibrationOption::None;
    CalibrationInputs inputs;
    std::vector<double> coefficients;
    int fitOrder = 0;              // --fit-order, 0 when not given
    std::vector<double> fitPixels; // --pairs
    std::vector<double> fitWavelengths;
    std::string rawPath;
    std::string calibratedPath;
};

// Strict number parsing: the whole text must be the number.
bool ParseInt(const std::string& text, int& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') {
        ++first;
    }
    const auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last && first != last;
}

bool ParseDouble(const std::string& text, double& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') {
        ++first;
    }
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    return ec == std::errc() && end == last && first != last && std::isfinite(value);
}

bool ParseFloat(const std::string& text, float& value) {
    double d = 0.0;
    if (!ParseDouble(text, d) || std::fabs(d) > 3.4e38) {
        return false;
    }
    value = static_cast<float>(d);
    return true;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type at = text.find(separator, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos) {
            return parts;
        }
        start = at + 1;
    }
}

class Cli {
public:
    Cli(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

    int Run(int argc, const char* const* argv) {
        std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
        if (args.empty()) {
            return Usage("no command given");
        }
        const std::string command = args[0];
        if (command == "--help" || command == "-h" || command == "help") {
            std::fputs(kUsage, out_);
            return kCliOk;
        }
        args.erase(args.begin());
        if (command == "info") {
            return Info(args);
        }
        if (command == "profile") {
            return Profile(args);
        }
        if (command == "fit") {
            return FitCommand(args);
        }
        if (command == "ir") {
            return MakeCurve(args);
        }
        if (command == "measure") {
            return Measure(args);
        }
        return Usage("unknown command '" + command + "'");
    }

private:
    int Usage(const std::string& problem) {
        std::fprintf(err_, "starlume-cli: %s\nTry 'starlume-cli --help'.\n", problem.c_str());
        return kCliUsageError;
    }

    int Fail(const std::string& message) {
        std::fprintf(err_, "%s\n", message.c_str());
        return kCliFailed;
    }

    int Info(const std::vector<std::string>& args) {
        for (const std::string& a : args) {
            if (a == "--help") {
                std::fputs(kUsage, out_);
                return kCliOk;
            }
        }
        if (args.size() != 1) {
            return Usage("info takes one FILE");
        }
        PictureInfo info;
        std::string error;
        if (ReadPictureInfo(args[0], info, error) != 0) {
            return Fail(error);
        }
        const char* kind = info.kind == PictureKind::Ser    ? "SER"
                           : info.kind == PictureKind::Fits ? "FITS"
                                                            : "picture";
        std::fprintf(out_, "kind: %s\nwidth: %d\nheight: %d\n", kind, info.width, info.height);
        if (info.kind == PictureKind::Ser) {
            if (info.headerFrameCount != info.frameCount) {
                std::fprintf(out_, "frames: %d (the header claims %d)\n", info.frameCount,
                             info.headerFrameCount);
            } else {
                std::fprintf(out_, "frames: %d\n", info.frameCount);
            }
        }
        if (info.kind != PictureKind::Picture) {
            std::fprintf(out_, "bit depth: %d\n", info.bitDepth);
        }
        return Flush();
    }

    // Parses the options of `profile`; returns kCliOk or the usage error already reported.
    int ParseProfile(const std::vector<std::string>& args, ProfileOptions& o) {
        for (size_t i = 0; i < args.size(); ++i) {
            std::string name = args[i];
            std::string value;
            bool hasInlineValue = false;
            if (name.rfind("--", 0) == 0) {
                const std::string::size_type eq = name.find('=');
                if (eq != std::string::npos) {
                    value = name.substr(eq + 1);
                    name = name.substr(0, eq);
                    hasInlineValue = true;
                }
            } else {
                if (!o.file.empty()) {
                    return Usage("more than one FILE: '" + o.file + "' and '" + name + "'");
                }
                o.file = name;
                continue;
            }
            if (name == "--subtract-background") {
                if (hasInlineValue) {
                    return Usage("--subtract-background takes no value");
                }
                o.subtractBackground = true;
                continue;
            }
            if (name == "--full-depth" || name == "--straighten" || name == "--stack") {
                if (hasInlineValue) {
                    return Usage(name + " takes no value");
                }
                (name == "--full-depth"   ? o.fullDepth
                 : name == "--straighten" ? o.straighten
                                          : o.stack) = true;
                continue;
            }
            static const char* const kWithValue[] = {"--frame",  "--band",       "--fraction",
                                                     "--rotate", "--linear",     "--two-point",
                                                     "--poly",   "--calibrated", "--raw"};
            bool known = false;
            for (const char* k : kWithValue) {
                known = known || name == k;
            }
            known = known || name == "--fit-order" || name == "--pairs";
            if (!known) {
                return Usage("unknown option '" + name + "'");
            }
            if (!TakeValue(args, i, hasInlineValue, value)) {
                return Usage(name + " needs a value");
            }
            if (int status = ParseOption(name, value, o); status != kCliOk) {
                return status;
            }
        }
        if (o.file.empty()) {
            return Usage("profile needs a FILE");
        }
        if (o.straighten && (o.hasBand || o.rotation != 0.0)) {
            return Usage(
                "--straighten chooses the turn and the band: leave out --rotate and --band");
        }
        if (o.stack && o.frame != 0) {
            return Usage("--stack takes every frame: leave out --frame");
        }
        if ((o.fitOrder != 0) != (o.calibration == CalibrationOption::Fitted)) {
            return Usage("--fit-order and --pairs go together");
        }
        if (!o.calibratedPath.empty() && o.calibration == CalibrationOption::None) {
            return Usage("--calibrated needs --linear, --two-point or --poly");
        }
        if (!o.rawPath.empty() && !o.calibratedPath.empty()) {
            std::error_code ec;
            if (o.rawPath == o.calibratedPath ||
                std::filesystem::equivalent(o.rawPath, o.calibratedPath, ec)) {
                return Usage("--raw and --calibrated name the same file");
            }
        }
        // An output written over the picture it was measured from would destroy the picture.
        for (const std::string* output : {&o.rawPath, &o.calibratedPath}) {
            std::error_code ec;
            if (!output->empty() && *output != kStandardOutput &&
                (*output == o.file || std::filesystem::equivalent(*output, o.file, ec))) {
                return Usage("the output '" + *output + "' is the input FILE");
            }
        }
        return kCliOk;
    }

    int SetCalibration(ProfileOptions& o, CalibrationOption kind) {
        if (o.calibration != CalibrationOption::None) {
            return Usage("give only one of --linear, --two-point and --poly");
        }
        o.calibration = kind;
        return kCliOk;
    }

    int ParseOption(const std::string& name, const std::string& value, ProfileOptions& o) {
        if (name == "--frame") {
            if (!ParseInt(value, o.frame) || o.frame < 0) {
                return Usage("--frame needs a frame number from 0, not '" + value + "'");
            }
        } else if (name == "--band") {
            const std::vector<std::string> f = Split(value, ':');
            if (f.size() != 2 || !ParseInt(f[0], o.band.top) || !ParseInt(f[1], o.band.bottom)) {
                return Usage("--band needs TOP:BOTTOM rows, not '" + value + "'");
            }
            o.hasBand = true;
        } else if (name == "--fraction") {
            if (!ParseFloat(value, o.fraction) || o.fraction < 0.f) {
                return Usage("--fraction needs a number of 0 or more, not '" + value + "'");
            }
        } else if (name == "--rotate") {
            if (!ParseDouble(value, o.rotation) || std::fabs(o.rotation) > 1e6) {
                return Usage("--rotate needs an angle in degrees, not '" + value + "'");
            }
        } else if (name == "--linear") {
            const std::vector<std::string> f = Split(value, ':');
            if (f.size() != 2 || !ParseDouble(f[0], o.inputs.p1) || !ParseFloat(f[1], o.inputs.d)) {
                return Usage("--linear needs ZERO_PIXEL:DISPERSION, not '" + value + "'");
            }
            o.inputs.w1 = 0.f; // the zero-order image
            return SetCalibration(o, CalibrationOption::Linear);
        } else if (name == "--two-point") {
            const std::vector<std::string> f = Split(value, ':');
            if (f.size() != 4 || !ParseDouble(f[0], o.inputs.p1) ||
                !ParseFloat(f[1], o.inputs.w1) || !ParseDouble(f[2], o.inputs.p2) ||
                !ParseFloat(f[3], o.inputs.w2)) {
                return Usage("--two-point needs P1:W1:P2:W2, not '" + value + "'");
            }
            return SetCalibration(o, CalibrationOption::TwoPoint);
        } else if (name == "--poly") {
            o.coefficients.clear();
            for (const std::string& c : Split(value, ',')) {
                double v = 0.0;
                if (!ParseDouble(c, v)) {
                    return Usage("--poly needs numbers C0,C1,..., not '" + value + "'");
                }
                o.coefficients.push_back(v);
            }
            return SetCalibration(o, CalibrationOption::Polynomial);
        } else if (name == "--fit-order") {
            if (!ParseFitOrder(value, o.fitOrder)) {
                return Usage("--fit-order needs an order from 1 to " +
                             std::to_string(kMaxFitOrder) + ", not '" + value + "'");
            }
        } else if (name == "--pairs") {
            o.fitPixels.clear();
            o.fitWavelengths.clear();
            for (const std::string& pair : Split(value, ',')) {
                if (int status = ParsePair(pair, o.fitPixels, o.fitWavelengths); status != kCliOk) {
                    return status;
                }
            }
            return SetCalibration(o, CalibrationOption::Fitted);
        } else if (name == "--raw") {
            o.rawPath = value;
        } else if (name == "--calibrated") {
            o.calibratedPath = value;
        }
        if ((name == "--raw" || name == "--calibrated") && value.empty()) {
            return Usage(name + " needs a file name");
        }
        return kCliOk;
    }

    int Profile(const std::vector<std::string>& args) {
        for (const std::string& a : args) {
            if (a == "--help") {
                std::fputs(kUsage, out_);
                return kCliOk;
            }
        }
        CorrectionOptions c;
        FitsOptions fits;
        std::vector<std::string> rest;
        std::vector<std::string> profileArgs;
        if (int status = TakeCorrectionOptions(args, c, rest); status != kCliOk) {
            return status;
        }
        if (int status = TakeFitsOptions(rest, fits, profileArgs); status != kCliOk) {
            return status;
        }
        ProfileOptions o;
        if (int status = ParseProfile(profileArgs, o); status != kCliOk) {
            return status;
        }
        if (int status = CheckCorrectionOptions(c, o); status != kCliOk) {
            return status;
        }
        if (int status = CheckFitsOptions(fits, c, o); status != kCliOk) {
            return status;
        }

        std::string error;
        SampleProfile profile;
        SampleBand band;
        int height = 0;
        int status = 0;
        const double turn = AddTurn(0.0, o.rotation);
        if (o.fullDepth || o.straighten || o.stack) {
            status = ExtractFromSamples(o, profile, band, height, error);
            if (status < 0) {
                return Fail(error);
            }
        } else if (turn == 0.0) {
            // Without a turn only the band's rows are read; a turn needs the whole picture. The
            // band is placed on the picture as loaded and moves with its content through a
            // rotation, as in the window.
            PictureRows rows;
            if (LoadBandRows(o.file, o.frame, o.hasBand ? &o.band : nullptr, o.subtractBackground,
                             rows, band, error) != 0) {
                return Fail(error);
            }
            height = rows.height;
            status = ExtractProfile(rows, band, o.subtractBackground, o.fraction, profile);
        } else {
            Picture picture;
            if (LoadPictureFile(o.file, o.frame, picture, error) != 0) {
                return Fail(error);
            }
            band = o.hasBand ? o.band : CentredBand(picture.Height());
            const int centreRow = picture.Height() / 2;
            Picture turned;
            int centreX = 0;
            int centreY = 0;
            if (TurnedPicture(picture, turn, turned, centreX, centreY, error) != 0) {
                return Fail(error);
            }
            band = ShiftBand(band, centreY - centreRow);
            height = turned.Height();
            status = ExtractProfile(turned, band, o.subtractBackground, o.fraction, profile);
        }
        if (status != 0) {
            return Fail("The sample band " + std::to_string(band.top) + ":" +
                        std::to_string(band.bottom) + " holds no row of the picture (rows 0 to " +
                        std::to_string(height - 1) + ").");
        }

        switch (o.calibration) {
        case CalibrationOption::None:
            break;
        case CalibrationOption::Linear:
        case CalibrationOption::TwoPoint: {
            CalibrationInputs in = o.inputs;
            in.hasRawSpectrum = profile.Count() > 0;
            const CalibrationDecision d = DecideCalibration(in);
            if (d.kind == CalibrationKind::Refused) {
                return Fail(d.message);
            }
            profile.CalibrateLinear(d.zeroOrderPixel, d.dispersion);
            break;
        }
        case CalibrationOption::Polynomial:
            profile.CalibratePolynomial(static_cast<int>(o.coefficients.size()),
                                        o.coefficients.data());
            break;
        case CalibrationOption::Fitted: {
            std::vector<double> c;
            std::string message;
            if (FitPolynomial(o.fitPixels, o.fitWavelengths, o.fitOrder, c, message) != 0) {
                return Fail(message);
            }
            profile.CalibratePolynomial(static_cast<int>(c.size()), c.data());
            break;
        }
        }

        Spectrum raw;
        Spectrum calibrated;
        if (BuildRawSeries(profile, raw) != 0 ||
            (profile.IsCalibrated() && BuildCalibratedSeries(profile, calibrated) != 0)) {
            return Fail("Out of memory!");
        }
        Spectrum corrected;
        if (int status = ApplyCorrection(c, profile.IsCalibrated(), raw, calibrated, corrected);
            status != kCliOk) {
            return status;
        }

        std::vector<std::pair<std::string, std::string>> files;
        if (!fits.path.empty()) {
            FitsExportRequest request;
            request.corrected = !c.curvePath.empty();
            request.series = request.corrected ? &corrected : &calibrated;
            request.linearCalibration = profile.Dispersion() != 0.0f;
            request.keywords = fits.keywords;
            request.picturePath = o.file;
            std::string bytes;
            if (BuildFitsExport(request, bytes, error) != 0) {
                return Fail(error);
            }
            files.emplace_back(std::move(bytes), fits.path);
        }
        if (o.rawPath.empty() && o.calibratedPath.empty() && c.correctedPath.empty() &&
            files.empty()) {
            return PrintSeries(raw);
        }
        std::vector<std::pair<const Spectrum*, std::string>> outputs;
        if (!o.rawPath.empty()) {
            outputs.emplace_back(&raw, o.rawPath);
        }
        if (!o.calibratedPath.empty()) {
            outputs.emplace_back(&calibrated, o.calibratedPath);
        }
        if (!c.correctedPath.empty()) {
            outputs.emplace_back(&corrected, c.correctedPath);
        }
        return WriteAll(outputs, files);
    }

    // The profile from the frame's own samples (--full-depth, --straighten, --stack): stacked
    // frames or the loaded frame, turned by --rotate or by the streak's tilt, summed from the
    // samples or from their 8-bit picture. 0 or 1 as ExtractProfile; -1 with `error` set when the
    // file cannot be used.
    int ExtractFromSamples(const ProfileOptions& o, SampleProfile& profile, SampleBand& band,
                           int& height, std::string& error) {
        SampleFrame samples;
        Picture picture;
        if (o.stack) {
            std::vector<FrameShift> shifts;
            int depth = 0;
            if (StackSerVideo(o.file, samples, shifts, depth, error) != 0 ||
                PictureOfSamples(samples, depth, picture, error) != 0) {
                return -1;
            }
            for (std::size_t k = 0; k < shifts.size(); ++k) {
                std::fprintf(err_, "frame %zu: shift %.2f %.2f\n", k, shifts[k].dx, shifts[k].dy);
            }
        } else if (LoadSampleFrame(o.file, o.frame, samples, error) != 0 ||
                   LoadPictureFile(o.file, o.frame, picture, error) != 0) {
            return -1;
        }
        double turn = AddTurn(0.0, o.rotation);
        band = o.hasBand ? o.band : CentredBand(samples.height);
        bool bandOnTurned = false;
        if (o.straighten) {
            const StraightenResult found = Straighten(samples);
            if (!found.found) {
                error = kNoStreakMessage;
                return -1;
            }
            turn = found.degrees;
            band = found.band.band;
            bandOnTurned = true;
            std::fprintf(err_, "straightened by %.3f degrees\nband %d:%d\n", turn, band.top,
                         band.bottom);
        }
        FrameTurn geometry;
        const SampleFrame turnedSamples =
            turn == 0.0 ? SampleFrame{} : TurnFrame(samples, turn, &geometry);
        const SampleFrame& used = turn == 0.0 ? samples : turnedSamples;
        if (used.IsEmpty()) {
            error = "Out of memory!";
            return -1;
        }
        if (turn != 0.0 && !bandOnTurned) {
            double x = 0.0;
            double y = 0.0;
            geometry.Forward(samples.width / 2, samples.height / 2, x, y);
            band = ShiftBand(band, static_cast<int>(y) - samples.height / 2);
        }
        height = used.height;
        if (o.fullDepth) {
            return profile.ExtractSamples(used.values.data(), used.width, used.height, band.top,
                                          band.bottom, o.subtractBackground, o.fraction);
        }
        if (turn == 0.0) {
            return ExtractProfile(picture, band, o.subtractBackground, o.fraction, profile);
        }
        Picture turned;
        int centreX = 0;
        int centreY = 0;
        if (TurnedPicture(picture, turn, turned, centreX, centreY, error) != 0) {
            return -1;
        }
        return ExtractProfile(turned, band, o.subtractBackground, o.fraction, profile);
    }

    static bool ParseFitOrder(const std::string& text, int& order) {
        return ParseInt(text, order) && order >= 1 && order <= kMaxFitOrder;
    }

    // One "P:W" pair (pixel, wavelength in angstrom), appended to x and y.
    int ParsePair(const std::string& text, std::vector<double>& x, std::vector<double>& y) {
        const std::vector<std::string> f = Split(text, ':');
        double pixel = 0.0;
        double wavelength = 0.0;
        if (f.size() != 2 || !ParseDouble(f[0], pixel) || !ParseDouble(f[1], wavelength)) {
            return Usage("a pair is a pixel and a wavelength P:W, not '" + text + "'");
        }
        if (x.size() == kMaxFitPairs) {
            return Usage("a fit takes at most " + std::to_string(kMaxFitPairs) + " pairs");
        }
        x.push_back(pixel);
        y.push_back(wavelength);
        return kCliOk;
    }

    // fit --order N P:W [P:W ...]
    int FitCommand(const std::vector<std::string>& args) {
        int order = 0;
        std::vector<double> x;
        std::vector<double> y;
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (a == "--help") {
                std::fputs(kUsage, out_);
                return kCliOk;
            }
            if (a == "--order" || a.rfind("--order=", 0) == 0) {
                std::string value;
                if (a == "--order") {
                    if (i + 1 >= args.size()) {
                        return Usage("--order needs a value");
                    }
                    value = args[++i];
                } else {
                    value = a.substr(std::string("--order=").size());
                }
                if (!ParseFitOrder(value, order)) {
                    return Usage("--order needs an order from 1 to " +
                                 std::to_string(kMaxFitOrder) + ", not '" + value + "'");
                }
                continue;
            }
            if (a.rfind("--", 0) == 0) {
                return Usage("unknown option '" + a + "'");
            }
            if (int status = ParsePair(a, x, y); status != kCliOk) {
                return status;
            }
        }
        if (order == 0) {
            return Usage("fit needs --order N");
        }
        std::vector<double> c;
        std::string message;
        if (FitPolynomial(x, y, order, c, message) != 0) {
            return Fail(message);
        }
        std::string text;
        for (size_t k = 0; k < c.size(); ++k) {
            char number[64];
            const auto result =
                std::to_chars(number, number + sizeof number, c[k], std::chars_format::general, 17);
            text += (k > 0 ? " " : "") + std::string(number, result.ptr);
        }
        text += '\n';
        for (size_t i = 0; i < x.size(); ++i) {
            text += FormatFixed(x[i], 6) + '\t' + FormatFixed(y[i], 6) + '\t' +
                    FormatResidual(y[i] - EvaluatePolynomial(c, x[i])) + '\n';
        }
        std::fputs(text.c_str(), out_);
        return Flush();
    }

    // ---- Smoothing, instrument response -------------------------------------------------

    // Takes --smooth [N], --ir, --corrected and --settings out of the profile's arguments;
    // the others are left, in order, for ParseProfile.
    int TakeCorrectionOptions(const std::vector<std::string>& args, CorrectionOptions& c,
                              std::vector<std::string>& rest) {
        for (size_t i = 0; i < args.size(); ++i) {
            std::string name = args[i];
            std::string value;
            const bool inlineValue = SplitInlineValue(name, value);
            if (name == "--smooth") {
                c.smooth = true;
                // The window is optional: a following whole number is taken as it.
                int window = 0;
                if (inlineValue || (i + 1 < args.size() && ParseInt(args[i + 1], window))) {
                    const std::string text = inlineValue ? value : args[++i];
                    if (!ParseInt(text, window) || window < 0) {
                        return Usage("--smooth needs a window of 0 or more points, not '" + text +
                                     "'");
                    }
                    c.smoothWindow = window;
                }
                continue;
            }
            if (name != "--ir" && name != "--corrected" && name != "--settings") {
                rest.push_back(args[i]);
                continue;
            }
            if (!TakeValue(args, i, inlineValue, value)) {
                return Usage(name + " needs a value");
            }
            if (value.empty()) {
                return Usage(name + " needs a file name");
            }
            (name == "--ir"          ? c.curvePath
             : name == "--corrected" ? c.correctedPath
                                     : c.settingsPath) = value;
        }
        return kCliOk;
    }

    int CheckCorrectionOptions(CorrectionOptions& c, const ProfileOptions& o) {
        if (!c.curvePath.empty() && o.calibration == CalibrationOption::None) {
            return Usage("--ir needs --linear, --two-point or --poly");
        }
        if (!c.correctedPath.empty() && c.curvePath.empty()) {
            return Usage("--corrected needs --ir");
        }
        if (!c.correctedPath.empty()) {
            const std::string& curve = c.curvePath;
            for (const std::string* other : {&o.file, &o.rawPath, &o.calibratedPath, &curve}) {
                std::error_code ec;
                if (!other->empty() && (*other == c.correctedPath ||
                                        std::filesystem::equivalent(*other, c.correctedPath, ec))) {
                    return Usage("--corrected names the same file as '" + *other + "'");
                }
            }
        }
        if (int status = LoadSettings(c.settingsPath, c.settings); status != kCliOk) {
            return status;
        }
        if (c.smoothWindow < 0) {
            c.smoothWindow = c.settings.smoothingWindowSize;
        }
        return kCliOk;
    }

    // The settings the window would use: the given file, or ./Starlume.ini when it exists.
    // The file is only read (never created or written). Without one, the settings' defaults
    // hold and a reference is read whole.
    int LoadSettings(const std::string& path, AppSettings& settings) {
        const std::string file = path.empty() ? kSettingsFilePath : path;
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) {
            settings.Load(file);
            return kCliOk;
        }
        if (!path.empty()) {
            return Fail("Unable to read the settings file '" + path + "'.");
        }
        settings.smoothingWindowSize = 10;
        settings.referenceSpectrumLowerCutoff = 0.0f;
        settings.referenceSpectrumUpperCutoff = FLT_MAX;
        return kCliOk;
    }

    // "Smooth curve" once, then "Load" of an IR curve, as the window runs them.
    int ApplyCorrection(const CorrectionOptions& c, bool isCalibrated, Spectrum& raw,
                        Spectrum& calibrated, Spectrum& corrected) {
        if (c.smooth && (isCalibrated ? calibrated : raw).Smooth(-1.0f, -1.0f, c.smoothWindow)) {
            return Fail("Out of memory!");
        }
        if (c.curvePath.empty()) {
            return kCliOk;
        }
        Spectrum curve;
        if (ReadIRCurve(c.curvePath, curve) != 0) {
            return Fail("Unable to load IR curve! ('" + c.curvePath + "')");
        }
        if (CorrectForInstrument(calibrated, curve, corrected) != 0) {
            return Fail("Out of memory!");
        }
        return kCliOk;
    }

    // A spectrum data file of any length.
    int ReadDataFile(const std::string& path, Spectrum& series) {
        std::string bytes;
        std::string error;
        if (ReadWholeFile(path, bytes, &error) != 0) {
            return Fail(error);
        }
        const int lines = static_cast<int>(SplitLines(bytes).size());
        if (series.Init("Calibrated", lines) != 0 || series.ReadFile(path) != 0) {
            return Fail("Unable to read the spectrum data file '" + path + "'.");
        }
        return kCliOk;
    }

    int MakeCurve(const std::vector<std::string>& args) {
        std::string calibratedPath, referencePath, startText, stopText, outPath, settingsPath;
        for (size_t i = 0; i < args.size(); ++i) {
            std::string name = args[i];
            if (name == "--help") {
                std::fputs(kUsage, out_);
                return kCliOk;
            }
            std::string value;
            const bool inlineValue = SplitInlineValue(name, value);
            std::string* field = name == "--calibrated"  ? &calibratedPath
                                 : name == "--reference" ? &referencePath
                                 : name == "--start"     ? &startText
                                 : name == "--stop"      ? &stopText
                                 : name == "--out"       ? &outPath
                                 : name == "--settings"  ? &settingsPath
                                                         : nullptr;
            if (field == nullptr) {
                return Usage("unknown option '" + name + "' of ir");
            }
            if (!TakeValue(args, i, inlineValue, value)) {
                return Usage(name + " needs a value");
            }
            *field = value;
        }
        for (const auto& [text, option] : {std::pair{&calibratedPath, "--calibrated"},
                                           {&referencePath, "--reference"},
                                           {&startText, "--start"},
                                           {&stopText, "--stop"},
                                           {&outPath, "--out"}}) {
            if (text->empty()) {
                return Usage(std::string("ir needs ") + option);
            }
        }
        float start = 0.0f;
        float stop = 0.0f;
        if (!ParseFloat(startText, start) || !ParseFloat(stopText, stop)) {
            return Usage("--start and --stop need wavelengths in angstrom");
        }
        if (!(start > 0.0f) || !(stop > 0.0f)) {
            return Fail(kIRRangeMissingMessage);
        }
        for (const std::string* input : {&calibratedPath, &referencePath}) {
            std::error_code ec;
            if (*input == outPath || std::filesystem::equivalent(*input, outPath, ec)) {
                return Usage("the output '" + outPath + "' is the input '" + *input + "'");
            }
        }
        AppSettings settings;
        if (int status = LoadSettings(settingsPath, settings); status != kCliOk) {
            return status;
        }
        Spectrum calibrated;
        if (int status = ReadDataFile(calibratedPath, calibrated); status != kCliOk) {
            return status;
        }
        // The reference as the graph shows it: cut to the settings' range, scaled to C.
        Spectrum reference;
        if (LoadReferenceSeries(referencePath, settings.referenceSpectrumLowerCutoff,
                                settings.referenceSpectrumUpperCutoff,
                                ReferenceTargetLevel(calibrated), reference) != 0) {
            return Fail("Unable to read the reference spectrum '" + referencePath + "'.");
        }
        Spectrum curve;
        std::string message;
        if (MakeIRCurve(calibrated, reference, start, stop, curve, message) != 0) {
            return Fail(message);
        }
        return WriteAll({{&curve, outPath}});
    }

    // ---- 1-D FITS spectrum, line measurement ----------------------------------------------

    // Takes --fits, --object, --date, --observer and --instrument out of the profile's
    // arguments; the others are left, in order, for ParseProfile.
    int TakeFitsOptions(const std::vector<std::string>& args, FitsOptions& f,
                        std::vector<std::string>& rest) {
        for (size_t i = 0; i < args.size(); ++i) {
            std::string name = args[i];
            std::string value;
            const bool inlineValue = SplitInlineValue(name, value);
            std::string* field = name == "--fits"         ? &f.path
                                 : name == "--object"     ? &f.keywords.object
                                 : name == "--date"       ? &f.keywords.date
                                 : name == "--observer"   ? &f.keywords.observer
                                 : name == "--instrument" ? &f.keywords.instrument
                                                          : nullptr;
            if (field == nullptr) {
                rest.push_back(args[i]);
                continue;
            }
            if (!TakeValue(args, i, inlineValue, value)) {
                return Usage(name + " needs a value");
            }
            *field = value;
            f.hasObserver = f.hasObserver || name == "--observer";
        }
        return kCliOk;
    }

    int CheckFitsOptions(FitsOptions& f, const CorrectionOptions& c, const ProfileOptions& o) {
        if (f.path.empty()) {
            return kCliOk;
        }
        if (o.calibration == CalibrationOption::None) {
            return Usage("--fits needs a calibrated spectrum: give --linear, --two-point, --poly "
                         "or --fit-order");
        }
        if (f.keywords.object.empty()) {
            return Usage("--fits needs --object NAME");
        }
        if (!f.keywords.date.empty()) {
            CalendarDay day;
            if (f.keywords.date.size() != 10 || ParseIsoDate(f.keywords.date.c_str(), day) != 0) {
                return Usage("--date needs a day YYYY-MM-DD, not '" + f.keywords.date + "'");
            }
        }
        if (!f.hasObserver) {
            f.keywords.observer = c.settings.yourName;
        }
        for (const std::string* other :
             {&o.file, &o.rawPath, &o.calibratedPath, &c.correctedPath, &c.curvePath}) {
            std::error_code ec;
            if (!other->empty() &&
                (*other == f.path || std::filesystem::equivalent(*other, f.path, ec))) {
                return Usage("--fits names the same file as '" + *other + "'");
            }
        }
        return kCliOk;
    }

    // measure FILE --from A --to B
    int Measure(const std::vector<std::string>& args) {
        std::string file;
        std::string fromText;
        std::string toText;
        for (size_t i = 0; i < args.size(); ++i) {
            std::string name = args[i];
            if (name == "--help") {
                std::fputs(kUsage, out_);
                return kCliOk;
            }
            std::string value;
            const bool inlineValue = SplitInlineValue(name, value);
            std::string* field = name == "--from" ? &fromText : name == "--to" ? &toText : nullptr;
            if (field == nullptr) {
                if (name.rfind("--", 0) == 0 && name != "--") {
                    return Usage("unknown option '" + name + "' of measure");
                }
                if (!file.empty()) {
                    return Usage("more than one FILE: '" + file + "' and '" + name + "'");
                }
                file = args[i];
                continue;
            }
            if (!TakeValue(args, i, inlineValue, value)) {
                return Usage(name + " needs a value");
            }
            *field = value;
        }
        if (file.empty()) {
            return Usage("measure needs a FILE");
        }
        double from = 0.0;
        double to = 0.0;
        if (fromText.empty() || toText.empty()) {
            return Usage("measure needs --from and --to");
        }
        if (!ParseDouble(fromText, from) || !ParseDouble(toText, to)) {
            return Usage("--from and --to need wavelengths in angstrom");
        }
        Spectrum series;
        std::string error;
        if (ReadSpectrumFile(file, series, error) != 0) {
            return Fail(error);
        }
        LineMeasurement m;
        if (MeasureLine(series, from, to, m, error) != 0) {
            return Fail(error);
        }
        std::fputs(FormatLineMeasurement(m).c_str(), out_);
        return Flush();
    }

    // Every file output is written beside its target first and renamed over it only when all of
    // them were written, so a failure leaves no new file and no half-replaced one behind. "-" is
    // standard output; FIFOs and devices are written in place (see OutputFile).
    // `binaries` are further outputs given as their bytes and paths.
    int WriteAll(const std::vector<std::pair<const Spectrum*, std::string>>& series,
                 const std::vector<std::pair<std::string, std::string>>& binaries = {}) {
        std::vector<OutputFile> files;
        std::vector<std::string> texts;
        std::vector<std::pair<const Spectrum*, std::string>> outputs = series;
        try {
            for (const auto& [s, path] : series) {
                texts.push_back(s->DataFileText());
            }
            for (const auto& [bytes, path] : binaries) {
                texts.push_back(bytes);
                outputs.emplace_back(nullptr, path);
            }
        } catch (const std::bad_alloc&) {
            return Fail("Out of memory!");
        }
        files.reserve(outputs.size());
        std::string error;
        for (size_t i = 0; i < outputs.size(); ++i) {
            if (outputs[i].second == kStandardOutput) {
                continue;
            }
            files.emplace_back(outputs[i].second);
            if (files.back().Prepare(texts[i], &error) != 0) {
                return Fail(error + ".");
            }
        }
        size_t next = 0;
        for (size_t i = 0; i < outputs.size(); ++i) {
            if (outputs[i].second == kStandardOutput) {
                std::fwrite(texts[i].data(), 1, texts[i].size(), out_);
                if (int status = Flush(); status != kCliOk) {
                    return status;
                }
            } else if (files[next++].Commit(&error) != 0) {
                return Fail(error + ".");
            }
        }
        return kCliOk;
    }

    // Standard output gets exactly the bytes a data file would hold.
    int PrintSeries(const Spectrum& series) {
        std::string bytes;
        try {
            bytes = series.DataFileText();
        } catch (const std::bad_alloc&) {
            return Fail("Out of memory!");
        }
        std::fwrite(bytes.data(), 1, bytes.size(), out_);
        return Flush();
    }

    int Flush() {
        if (std::fflush(out_) != 0 || std::ferror(out_)) {
            std::fprintf(err_, "Unable to write to standard output: %s.\n", std::strerror(errno));
            return kCliFailed;
        }
        return kCliOk;
    }

    std::FILE* out_;
    std::FILE* err_;
};

} // namespace

int RunCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    return Cli(out, err).Run(argc, argv);
}
