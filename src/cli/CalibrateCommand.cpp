// calibrate FILE --lines LIST: the lines of a profile found and identified on their own, and the
// polynomial through them, as the window's "Auto calibrate" finds it.
#include "cli/AutoCalibrationRequest.h"
#include "cli/CliCommand.h"
#include "cli/OptionReader.h"
#include "cli/ProfileOptions.h"

#include "core/calibration/AutoCalibration.h"

namespace {

const char kCalibrateHelp[] =
    R"(calibrate finds the absorption and emission lines of FILE's profile, identifies them against
LIST and fits a polynomial of order N (1 to 3, default 2) through them. FILE is a picture,
whose band is summed as by profile (its options --frame, --band, --subtract-background,
<<<<<<< HEAD
--fraction, --rotate, --full-depth, --straighten, --stack and its reduction options apply),
or a profile data file
=======
--fraction, --rotate, --full-depth, --straighten, --stack, --optimal, --sky-both-sides, --gain
and --read-noise apply, the settings' camera noise aside), or a profile data file
>>>>>>> h31b
(pixel and value per line, as --raw writes it; value i lies at column i). LIST is stellar
(Balmer lines, Ca II H and K, Na D, Mg b), neon, argon or mercury (the lamps' lines), or a
file with one wavelength in angstrom per line, optionally followed by a name ('#' starts a
comment). A zero-order image, when the profile shows one, anchors the fit at wavelength 0.
It prints the coefficients and the pairs with their residuals as fit does, then
"rms A P": the fit's RMS in angstrom and in pixels. When no identification is clearly
better than the next, or the RMS exceeds the limit, it says so and fails (status 1).

Options of calibrate (and of profile with --auto-calibrate LIST):
  --order N             order of the polynomial, 1 to 3 (default 2)
  --dispersion MIN:MAX  the dispersion's range in angstrom per pixel (default 0.25:25);
                        wavelength must rise with the column (--rotate 180 turns it round)
  --lamp LAMP           find the lines on the lamp frame LAMP (a picture or a profile data
                        file) at the same band rows, without a zero order, and calibrate
                        FILE with them. Not with --straighten

)";

int RunCalibrate(const std::vector<std::string>& args, CliOutput& io) {
    if (AsksForHelp(args)) {
        return io.Help();
    }
    AutoCalibrationRequest request;
    std::vector<std::string> rest;
    // The calibration options are taken first, wherever they stand, so the extraction reader never
    // sees --lines, --order, --dispersion or --lamp.
    if (int status = TakeAutoCalibrationOptions(args, "--lines", request, rest, io);
        status != kCliOk) {
        return status;
    }
    ExtractionOptions extraction;
    OptionReader reader(rest, io);
    while (reader.Next()) {
        bool taken = false;
        // An argument the extraction reader leaves (kCliOk with taken false) is reported as
        // unknown to calibrate; any status other than kCliOk ends the run.
        int status = ReadExtractionOption(reader, extraction, taken, io);
        if (status == kCliOk && !taken) {
            status = reader.Unknown("calibrate");
        }
        if (status != kCliOk) {
            return status;
        }
    }
    if (int status = CheckExtractionOptions(extraction, "calibrate", io); status != kCliOk) {
        return status;
    }
    // Checked only after the extraction options, so a bad extraction option is reported before a
    // missing --lines.
    if (request.lines.empty()) {
        return io.Usage("calibrate needs --lines LIST");
    }
    // A default ExtractionOptions is the yardstick for fraction, whose default need not be zero. A
    // name the picture reader does not take has no band, frames or reduction, so any picture
    // option given with it is refused rather than ignored; for example, adding --frame 2 to such a
    // file fails with a usage message.
    const ExtractionOptions plain;
    if (IsProfileDataName(extraction.file) &&
        (extraction.hasBand || extraction.frame != 0 || extraction.subtractBackground ||
         extraction.fraction != plain.fraction || extraction.rotation != 0.0 ||
         extraction.fullDepth || extraction.straighten || extraction.stack ||
         extraction.Reduces() || extraction.rejection != StackRejection::None ||
         !extraction.mastersFolder.empty())) {
        return io.Usage("'" + extraction.file +
                        "' is read as a profile data file: leave out the picture's options");
    }
    // The lamp check comes after the data-file check, so a data file with --straighten gets the
    // data-file message.
    if (int status = CheckLampOptions(request, extraction, io); status != kCliOk) {
        return status;
    }
    std::vector<float> values;
    // These values are always the star's profile; with --lamp they are handed on, but the lines
    // are found on the lamp's profile.
    if (int status = ProfileValues(extraction, values, io); status != kCliOk) {
        return status;
    }
    AutoCalibration result;
    if (int status = RunAutoCalibration(request, extraction, values, result, io);
        status != kCliOk) {
        return status;
    }
    // A refused identification still returns kCliOk from RunAutoCalibration; here its message
    // becomes the failure.
    if (!result.ok) {
        return io.Fail(result.message);
    }
    return io.Print(AutoCalibrationText(result));
}

} // namespace

// Registered under 'calibrate' with its usage line, its help text and RunCalibrate as the runner.
const CliCommand kCalibrateCommand = {
    "calibrate",
    "calibrate FILE --lines LIST [--order N] [--dispersion MIN:MAX] [--lamp LAMP] [options]",
    kCalibrateHelp, RunCalibrate};
