/*
 * Reads the arguments after `profile` into one ProfileRequest, then checks how they fit together.
 * Each taking pass reads one group of options and hands the rest on, in order, to the next:
 * auto-calibration, then correction, then FITS, and the last pass takes the FILE and everything
 * else. The checks then run in a fixed order, and the first failing status is returned.
 * CheckCorrectionOptions loads the settings file, and CheckFitsOptions later reads the observer's
 * name from those settings, so the settings must be loaded before the FITS check.
 */
#include "cli/ProfileOptions.h"

#include "cli/CliSettings.h"
#include "cli/CliValues.h"
#include "cli/OptionReader.h"

#include "core/base/Dates.h"
#include "core/base/EscapedText.h"
#include "core/base/FixedText.h"
#include "core/calibration/PolynomialFit.h"
#include "sources/FitsSpectrum.h"

#include <cmath>
#include <initializer_list>
#include <utility>

// The arguments are read in three passes, in this order: the correction options, the FITS
// options, then the rest. A pass takes its options' values wherever they stand, so an option of
// a later pass never swallows an option of an earlier one as its value ("--band --ir x" lacks a
// band, it does not name the band "--ir").

namespace {

// Exact string comparison against each listed name; an empty list gives false.
bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        if (name == n) {
            return true;
        }
    }
    return false;
}

// --smooth and its optional window: a following whole number is taken as it.
int ReadSmoothWindow(OptionReader& reader, CorrectionOptions& c, CliOutput& io) {
    // The flag is set before the window is looked for, so a bare --smooth leaves smoothWindow at
    // -1, and CheckCorrectionOptions later replaces that with the settings' window.
    c.smooth = true;
    std::string text;
    if (!reader.OptionalValue(IsWholeNumber, text)) {
        return kCliOk;
    }
    int window = 0;
    // An explicit 0 is accepted and kept, because only a negative window is replaced by the
    // settings' value.
    if (!ParseInt(text, window) || window < 0) {
        return io.Usage("--smooth needs a window of 0 or more points, not '" + text + "'");
    }
    c.smoothWindow = window;
    return kCliOk;
}

// Takes --smooth [N], --ir, --corrected and --settings; the others are left, in order, in `rest`.
int TakeCorrectionOptions(const std::vector<std::string>& args, CorrectionOptions& c,
                          std::vector<std::string>& rest, CliOutput& io) {
    // Each pass builds its own reader over its own input list, so the order of `rest` is the order
    // the next pass sees.
    OptionReader reader(args, io);
    while (reader.Next()) {
        const std::string& name = reader.Name();
        if (name == "--smooth") {
            if (int status = ReadSmoothWindow(reader, c, io); status != kCliOk) {
                return status;
            }
            continue;
        }
        std::string* field = name == "--ir"          ? &c.curvePath
                             : name == "--corrected" ? &c.correctedPath
                             : name == "--settings"  ? &c.settingsPath
                                                     : nullptr;
        if (field == nullptr) {
            rest.push_back(reader.Arg());
        } else if (int status = reader.FileName(*field); status != kCliOk) {
            return status;
        }
    }
    return kCliOk;
}

// Takes --fits, --object, --date, --observer and --instrument; the others are left, in order,
// in `rest`.
int TakeFitsOptions(const std::vector<std::string>& args, FitsOptions& f,
                    std::vector<std::string>& rest, CliOutput& io) {
    OptionReader reader(args, io);
    while (reader.Next()) {
        const std::string& name = reader.Name();
        std::string* field = name == "--fits"         ? &f.path
                             : name == "--object"     ? &f.keywords.object
                             : name == "--date"       ? &f.keywords.date
                             : name == "--observer"   ? &f.keywords.observer
                             : name == "--instrument" ? &f.keywords.instrument
                                                      : nullptr;
        if (field == nullptr) {
            rest.push_back(reader.Arg());
            continue;
        }
        if (int status = reader.Value(*field); status != kCliOk) {
            return status;
        }
        // The presence of --observer is recorded separately from its text, so an explicitly empty
        // observer is not replaced by the settings' name in CheckFitsOptions.
        f.hasObserver = f.hasObserver || name == "--observer";
    }
    return kCliOk;
}

// Called only for the six names listed in ReadExtractionOption, so the final branch can only be
// --rotate. For "--band 120:180", top is 120 and bottom is 180; "120:180:3" splits into three
// fields and is refused. The order of top and bottom is not checked here.
int ReadExtractionValue(const std::string& name, const std::string& value, ExtractionOptions& e,
                        CliOutput& io) {
    if (name == "--frame") {
        if (!ParseInt(value, e.frame) || e.frame < 0) {
            return io.Usage("--frame needs a frame number from 0, not '" + value + "'");
        }
    } else if (name == "--band") {
        const std::vector<std::string> f = Split(value, ':');
        if (f.size() != 2 || !ParseInt(f[0], e.band.top) || !ParseInt(f[1], e.band.bottom)) {
            return io.Usage("--band needs TOP:BOTTOM rows, not '" + value + "'");
        }
        e.hasBand = true;
    } else if (name == "--fraction") {
        // Zero is allowed, and no upper bound is applied.
        if (!ParseFloat(value, e.fraction) || e.fraction < 0.f) {
            return io.Usage("--fraction needs a number of 0 or more, not '" + value + "'");
        }
    } else if (name == "--gain") {
        // The negated comparison also refuses NaN, and isfinite refuses infinity. For example, "0"
        // is refused and "1.5" is kept.
        if (!ParseDouble(value, e.gain) || !(e.gain > 0.0) || !std::isfinite(e.gain)) {
            return io.Usage("--gain needs electrons per ADU above 0, not '" + value + "'");
        }
    } else if (name == "--read-noise") {
        if (!ParseDouble(value, e.readNoise) || !(e.readNoise >= 0.0) ||
            !std::isfinite(e.readNoise)) {
            return io.Usage("--read-noise needs electrons, 0 or more, not '" + value + "'");
        }
    } else if (!ParseDouble(value, e.rotation) || std::fabs(e.rotation) > 1e6) { // --rotate
        return io.Usage("--rotate needs an angle in degrees, not '" + value + "'");
    }
    return kCliOk;
}

// --bias, --dark and --flat (each a file, repeated for more), --save-masters DIR and
// --reject sigma|median. A repeated option, not a list in one value: any file name, commas
// included, stays whole, and a shell loop puts "--dark" before each of many names.
int ReadReductionValue(OptionReader& reader, ExtractionOptions& e, CliOutput& io) {
    const std::string& name = reader.Name();
    std::string value;
    // --reject takes a plain word rather than a file name, so it is read with Value and matched
    // against exactly two words.
    if (name == "--reject") {
        if (int status = reader.Value(value); status != kCliOk) {
            return status;
        }
        if (value != "sigma" && value != "median") {
            return io.Usage("--reject needs sigma or median, not '" + value + "'");
        }
        e.rejection = value == "sigma" ? StackRejection::SigmaClip : StackRejection::Median;
        return kCliOk;
    }
    // --bias, --dark, --flat and --save-masters all take a file or folder name, which is read
    // through FileName.
    if (int status = reader.FileName(value); status != kCliOk) {
        return status;
    }
    CalibrationFrameFiles& f = e.calibrationFrames;
    if (name == "--save-masters") {
        e.mastersFolder = value;
    } else {
        (name == "--bias" ? f.bias : name == "--dark" ? f.dark : f.flat).push_back(value);
    }
    return kCliOk;
}

// --save-masters: with frames to combine, and over none of the files read.
int CheckMastersFolder(const ExtractionOptions& e, CliOutput& io) {
    const CalibrationFrameFiles& f = e.calibrationFrames;
    if (e.mastersFolder.empty()) {
        return kCliOk;
    }
    if (f.IsEmpty()) {
        return io.Usage("--save-masters needs --bias, --dark or --flat");
    }
    // A trailing slash is added only when missing: "out" and "out/" both give
    // "out/master-dark.fits".
    const std::string prefix =
        e.mastersFolder.back() == '/' ? e.mastersFolder : e.mastersFolder + "/";
    // Only a kind with input files writes a master. Each such master is compared with every input
    // of all three kinds, and with FILE, because a dark master could also overwrite a flat input.
    for (const auto& [kind, files] :
         {std::pair{"bias", &f.bias}, std::pair{"dark", &f.dark}, std::pair{"flat", &f.flat}}) {
        const std::string master = prefix + "master-" + kind + ".fits";
        if (files->empty()) {
            continue;
        }
        for (const std::vector<std::string>* inputs : {&f.bias, &f.dark, &f.flat}) {
            for (const std::string& input : *inputs) {
                if (SameFile(master, input)) {
                    return io.Usage("--save-masters would write over '" + input +
                                    "': choose another folder");
                }
            }
        }
        if (SameFile(master, e.file)) {
            return io.Usage("--save-masters would write over the input FILE");
        }
    }
    return kCliOk;
}

int SetCalibration(CalibrationOptions& c, CalibrationOption kind, CliOutput& io) {
    // The first calibration option sets the kind. A second one, even the same option repeated, is
    // refused. --fit-order never comes here.
    if (c.kind != CalibrationOption::None) {
        return io.Usage("give only one of --linear, --two-point and --poly");
    }
    c.kind = kind;
    return kCliOk;
}

// --linear ZERO_PIXEL:DISPERSION and --two-point P1:W1:P2:W2, decided as the window decides.
int ReadLinearValue(const std::string& name, const std::string& value, CalibrationOptions& c,
                    CliOutput& io) {
    const std::vector<std::string> f = Split(value, ':');
    CalibrationInputs& in = c.inputs;
    if (name == "--linear") {
        // "--linear 1024:2.5" gives p1 = 1024 and d = 2.5, with w1 fixed at 0 for the zero-order
        // image.
        if (f.size() != 2 || !ParseDouble(f[0], in.p1) || !ParseFloat(f[1], in.d)) {
            return io.Usage("--linear needs ZERO_PIXEL:DISPERSION, not '" + value + "'");
        }
        in.w1 = 0.f; // the zero-order image
        return SetCalibration(c, CalibrationOption::Linear, io);
    }
    // "--two-point 100:4861:400:6563" gives p1 = 100, w1 = 4861, p2 = 400 and w2 = 6563.
    if (f.size() != 4 || !ParseDouble(f[0], in.p1) || !ParseFloat(f[1], in.w1) ||
        !ParseDouble(f[2], in.p2) || !ParseFloat(f[3], in.w2)) {
        return io.Usage("--two-point needs P1:W1:P2:W2, not '" + value + "'");
    }
    return SetCalibration(c, CalibrationOption::TwoPoint, io);
}

// --poly C0,C1,..., --fit-order N and --pairs P:W,P:W,...
int ReadPolynomialValue(const std::string& name, const std::string& value, CalibrationOptions& c,
                        CliOutput& io) {
    if (name == "--poly") {
        // "1,2.5e-3" gives the coefficients {1, 0.0025}. One bad number refuses the whole value.
        c.coefficients.clear();
        for (const std::string& text : Split(value, ',')) {
            double v = 0.0;
            if (!ParseDouble(text, v)) {
                return io.Usage("--poly needs numbers C0,C1,..., not '" + value + "'");
            }
            c.coefficients.push_back(v);
        }
        return SetCalibration(c, CalibrationOption::Polynomial, io);
    }
    if (name == "--fit-order") {
        // Without this option fitOrder stays 0, which CheckProfileOptions relies on to tell
        // whether it was given.
        if (!ParseFitOrder(value, c.fitOrder)) {
            return io.Usage("--fit-order needs an order from 1 to " + std::to_string(kMaxFitOrder) +
                            ", not '" + value + "'");
        }
        return kCliOk;
    }
    // "100:4861,400:6563" gives fitPixels {100, 400} and fitWavelengths {4861, 6563}. ParsePair
    // reports its own usage error.
    c.fitPixels.clear(); // --pairs
    c.fitWavelengths.clear();
    for (const std::string& pair : Split(value, ',')) {
        if (int status = ParsePair(pair, c.fitPixels, c.fitWavelengths, io); status != kCliOk) {
            return status;
        }
    }
    return SetCalibration(c, CalibrationOption::Fitted, io);
}

// An option of the last pass that takes a value, or --errors.
int ReadProfileValue(OptionReader& reader, ProfileRequest& r, CliOutput& io) {
    const std::string& name = reader.Name();
    if (name == "--errors") {
        const int status = reader.Flag();
        r.errors = status == kCliOk;
        return status;
    }
    if (name == "--raw" || name == "--calibrated") {
        return reader.FileName(name == "--raw" ? r.rawPath : r.calibratedPath);
    }
    if (name == "--from" || name == "--to") {
        // The text is kept as well as the number: WavelengthRange::IsGiven and the error messages
        // use the text.
        std::string& text = name == "--from" ? r.range.fromText : r.range.toText;
        if (int status = reader.Value(text); status != kCliOk) {
            return status;
        }
        double& value = name == "--from" ? r.range.from : r.range.to;
        if (!ParseDouble(text, value)) {
            return io.Usage(name + " needs a wavelength in angstrom, not '" + text + "'");
        }
        return kCliOk;
    }
    // Any name not handled by this pass or the extraction pass goes to reader.Unknown, whose
    // status ends the reading.
    const bool linear = IsOneOf(name, {"--linear", "--two-point"});
    if (!linear && !IsOneOf(name, {"--poly", "--fit-order", "--pairs"})) {
        return reader.Unknown();
    }
    std::string value;
    if (int status = reader.Value(value); status != kCliOk) {
        return status;
    }
    return linear ? ReadLinearValue(name, value, r.calibration, io)
                  : ReadPolynomialValue(name, value, r.calibration, io);
}

// The last pass: the FILE, the flags and the options of extraction, calibration and output.
int ReadProfileOptions(const std::vector<std::string>& args, ProfileRequest& r, CliOutput& io) {
    OptionReader reader(args, io);
    while (reader.Next()) {
        bool taken = false;
        // The extraction options are tried first. They leave `taken` false only for option names
        // they do not know, and only those reach ReadProfileValue.
        int status = ReadExtractionOption(reader, r.extraction, taken, io);
        if (status == kCliOk && !taken) {
            status = ReadProfileValue(reader, r, io);
        }
        if (status != kCliOk) {
            return status;
        }
    }
    return kCliOk;
}

// --from and --to: both, a calibration to give the wavelengths, and a range that is one.
int CheckWavelengthRange(const ProfileRequest& r, CliOutput& io) {
    const WavelengthRange& w = r.range;
    if (!w.IsGiven()) {
        return kCliOk;
    }
    // IsGiven is true when either bound was given, so this catches a lone --from or a lone --to.
    if (w.fromText.empty() || w.toText.empty()) {
        return io.Usage("--from and --to go together");
    }
    if (r.calibration.kind == CalibrationOption::None) {
        return io.Usage("--from and --to need a calibrated spectrum: give --linear, --two-point, "
                        "--poly or --fit-order");
    }
    // The negated comparison refuses equal bounds (4861 and 4861), reversed bounds (6563 then
    // 4861) and NaN.
    if (!(w.from < w.to)) {
        return io.Usage("--from needs a wavelength below --to, not " + w.fromText + " and " +
                        w.toText);
    }
    return kCliOk;
}

// --auto-calibrate as the calibration, alone.
int SetAutomaticCalibration(ProfileRequest& r, CliOutput& io) {
    CalibrationOptions& c = r.calibration;
    // An empty line list means --auto-calibrate was not given. This runs after every pass, so any
    // explicit calibration option is already recorded in `kind`.
    if (c.automatic.lines.empty()) {
        return kCliOk;
    }
    if (c.kind != CalibrationOption::None) {
        return io.Usage("give only one of --linear, --two-point, --poly, --fit-order and "
                        "--auto-calibrate");
    }
    c.kind = CalibrationOption::Automatic;
    return CheckLampOptions(c.automatic, r.extraction, io);
}

// What the options ask for together: a FILE, no contradiction, outputs that are no input.
int CheckProfileOptions(const ProfileRequest& r, CliOutput& io) {
    const ExtractionOptions& e = r.extraction;
    const CalibrationOptions& c = r.calibration;
    if (int status = CheckExtractionOptions(e, "profile", io); status != kCliOk) {
        return status;
    }
    // fitOrder is nonzero exactly when the kind is Fitted. --pairs without --fit-order fails
    // because the kind is Fitted but fitOrder is 0. --poly with --fit-order fails because the kind
    // is Polynomial but fitOrder is nonzero.
    if ((c.fitOrder != 0) != (c.kind == CalibrationOption::Fitted)) {
        return io.Usage("--fit-order and --pairs go together");
    }
    if (!r.calibratedPath.empty() && c.kind == CalibrationOption::None) {
        return io.Usage("--calibrated needs --linear, --two-point or --poly");
    }
    if (int status = CheckWavelengthRange(r, io); status != kCliOk) {
        return status;
    }
    if (!r.rawPath.empty() && !r.calibratedPath.empty() && SameFile(r.rawPath, r.calibratedPath)) {
        return io.Usage("--raw and --calibrated name the same file");
    }
    // An output written over the picture it was measured from would destroy the picture.
    for (const std::string* output : {&r.rawPath, &r.calibratedPath}) {
        // Standard output is never compared with FILE, since it names no file.
        if (!output->empty() && *output != kStandardOutput && SameFile(*output, e.file)) {
            return io.Usage("the output '" + *output + "' is the input FILE");
        }
        const std::string& lamp = c.automatic.lampPath;
        if (!output->empty() && !lamp.empty() && SameFile(*output, lamp)) {
            return io.Usage("the output '" + *output + "' is the lamp frame");
        }
    }
    return kCliOk;
}

// The correction options against the others; loads the settings they use.
int CheckCorrectionOptions(ProfileRequest& r, CliOutput& io) {
    CorrectionOptions& c = r.correction;
    // The response curve acts on wavelengths, so a calibration kind is required.
    if (!c.curvePath.empty() && r.calibration.kind == CalibrationOption::None) {
        return io.Usage("--ir needs --linear, --two-point or --poly");
    }
    if (!c.correctedPath.empty() && c.curvePath.empty()) {
        return io.Usage("--corrected needs --ir");
    }
    if (!c.correctedPath.empty()) {
        for (const std::string* other :
             {&r.extraction.file, &r.rawPath, &r.calibratedPath, &c.curvePath}) {
            if (!other->empty() && SameFile(*other, c.correctedPath)) {
                return io.Usage("--corrected names the same file as '" + *other + "'");
            }
        }
    }
    // The settings are loaded only after the option checks pass. The smoothing window, the camera
    // gain and read noise, and --errors are then copied into the options that extraction reads.
    if (int status = LoadCliSettings(c.settingsPath, c.settings, io); status != kCliOk) {
        return status;
    }
    if (c.smoothWindow < 0) {
        c.smoothWindow = c.settings.smoothingWindowSize;
    }
    r.extraction.settingsGain = c.settings.cameraGain;
    r.extraction.settingsReadNoise = c.settings.cameraReadNoise;
    // With --errors, UsesMethod becomes true, so the profile is extracted with its variance.
    r.extraction.wantsVariance = r.errors;
    return kCliOk;
}

bool IsIsoDay(const std::string& text) {
    CalendarDay day;
    // Exactly ten characters, and ParseIsoDate must return 0; a day followed by a time fails the
    // length test.
    return text.size() == 10 && ParseIsoDate(text.c_str(), day) == 0;
}

// The object and the day a FITS picture's header gives (OBJECT, DATE-OBS) where the options
// leave them out; an option given wins. The day is that of DATE-OBS, and the export then writes
// DATE-OBS as the picture has it, with its time. A picture without a readable header adds
// nothing.
void TakePictureKeywords(const std::string& picturePath, ObservationKeywords& keywords) {
    // The header is not read when both values were given, or when the picture is not FITS.
    if ((!keywords.object.empty() && !keywords.date.empty()) || !IsFitsFile(picturePath)) {
        return;
    }
    PictureObservation picture;
    std::string ignored;
    // The reader's error text is discarded, so an unreadable header simply adds nothing and is not
    // an error.
    if (ReadPictureObservation(picturePath, picture, ignored) != 0) {
        return;
    }
    // An OBJECT value made only of spaces is treated as absent.
    if (keywords.object.empty() && picture.object.present &&
        picture.object.text.find_first_not_of(' ') != std::string::npos) {
        keywords.object = picture.object.text;
    }
    const HeaderValue& date = picture.dateObs;
    // Only the first ten characters are tested and kept, so a DATE-OBS with a time contributes
    // just its day.
    if (keywords.date.empty() && date.present && IsIsoDay(date.text.substr(0, 10))) {
        keywords.date = date.text.substr(0, 10);
    }
}

// The FITS options against the others; the observer defaults to the settings' yourName.
int CheckFitsOptions(ProfileRequest& r, CliOutput& io) {
    FitsOptions& f = r.fits;
    if (f.path.empty()) {
        return kCliOk;
    }
    if (r.calibration.kind == CalibrationOption::None) {
        return io.Usage("--fits needs a calibrated spectrum: give --linear, --two-point, --poly "
                        "or --fit-order");
    }
    // Only a date given by option is checked here; a date taken from the header has already passed
    // IsIsoDay inside TakePictureKeywords.
    if (!f.keywords.date.empty() && !IsIsoDay(f.keywords.date)) {
        return io.Usage("--date needs a day YYYY-MM-DD, not '" + f.keywords.date + "'");
    }
    TakePictureKeywords(r.extraction.file, f.keywords);
    if (f.keywords.object.empty()) {
        return io.Usage("--fits needs --object NAME");
    }
    // This uses the settings loaded by CheckCorrectionOptions, which ReadProfileRequest runs
    // first.
    if (!f.hasObserver) {
        // The settings keep the name in its escaped form; the header holds it as typed.
        f.keywords.observer = UnescapeText(FieldText(r.correction.settings.yourName));
    }
    const ProfileRequest& q = r;
    // The FITS output is compared with the picture and with every other output or input path that
    // was given; empty paths are skipped.
    for (const std::string* other : {&q.extraction.file, &q.rawPath, &q.calibratedPath,
                                     &q.correction.correctedPath, &q.correction.curvePath}) {
        if (!other->empty() && SameFile(*other, f.path)) {
            return io.Usage("--fits names the same file as '" + *other + "'");
        }
    }
    return kCliOk;
}

} // namespace

// `taken` is set true at the start, so FILE and every recognised option count as taken; only an
// option name this function does not know resets it. The FILE is any argument that is not an
// option. A flag's field becomes true only when reader.Flag succeeds.
int ReadExtractionOption(OptionReader& reader, ExtractionOptions& e, bool& taken, CliOutput& io) {
    const std::string& name = reader.Name();
    bool* flag = name == "--subtract-background" ? &e.subtractBackground
                 : name == "--full-depth"        ? &e.fullDepth
                 : name == "--straighten"        ? &e.straighten
                 : name == "--stack"             ? &e.stack
                 : name == "--clean-cosmics"     ? &e.cleanCosmics
                 : name == "--optimal"           ? &e.optimal
                 : name == "--sky-both-sides"    ? &e.twoSidedSky
                                                 : nullptr;
    taken = true;
    if (!reader.IsOption()) {
        return reader.File(e.file);
    }
    if (flag != nullptr) {
        const int status = reader.Flag();
        *flag = status == kCliOk;
        return status;
    }
    if (IsOneOf(name, {"--bias", "--dark", "--flat", "--save-masters", "--reject"})) {
        return ReadReductionValue(reader, e, io);
    }
    if (!IsOneOf(name, {"--frame", "--band", "--fraction", "--rotate", "--gain", "--read-noise"})) {
        taken = false;
        return kCliOk;
    }
    std::string value;
    if (int status = reader.Value(value); status != kCliOk) {
        return status;
    }
    return ReadExtractionValue(name, value, e, io);
}

// `command` is used only in the missing-FILE message, so other commands can share these checks.
int CheckExtractionOptions(const ExtractionOptions& e, const char* command, CliOutput& io) {
    if (e.file.empty()) {
        return io.Usage(std::string(command) + " needs a FILE");
    }
    if (e.straighten && (e.hasBand || e.rotation != 0.0)) {
        return io.Usage(
            "--straighten chooses the turn and the band: leave out --rotate and --band");
    }
    // --frame 0 passes with --stack, because 0 is also the default frame.
    if (e.stack && e.frame != 0) {
        return io.Usage("--stack takes every frame: leave out --frame");
    }
    if (e.rejection != StackRejection::None && !e.stack) {
        return io.Usage("--reject combines the frames of --stack: give --stack too");
    }
    return CheckMastersFolder(e, io);
}

int ReadProfileRequest(const std::vector<std::string>& args, ProfileRequest& request,
                       CliOutput& io) {
    std::vector<std::string> afterAutomatic;
    std::vector<std::string> rest;
    std::vector<std::string> profileArgs;
    // The auto-calibration pass runs before the three passes described above and fills
    // calibration.automatic; its leftover arguments start the correction pass.
    if (int status = TakeAutoCalibrationOptions(args, "--auto-calibrate",
                                                request.calibration.automatic, afterAutomatic, io);
        status != kCliOk) {
        return status;
    }
    if (int status = TakeCorrectionOptions(afterAutomatic, request.correction, rest, io);
        status != kCliOk) {
        return status;
    }
    if (int status = TakeFitsOptions(rest, request.fits, profileArgs, io); status != kCliOk) {
        return status;
    }
    if (int status = ReadProfileOptions(profileArgs, request, io); status != kCliOk) {
        return status;
    }
    // The automatic calibration becomes the kind only after every pass has read its options, so
    // that an explicit calibration option given with it is refused.
    if (int status = SetAutomaticCalibration(request, io); status != kCliOk) {
        return status;
    }
    if (int status = CheckProfileOptions(request, io); status != kCliOk) {
        return status;
    }
    // The correction check comes before the FITS check because it loads the settings that the FITS
    // check reads for the observer's name.
    if (int status = CheckCorrectionOptions(request, io); status != kCliOk) {
        return status;
    }
    return CheckFitsOptions(request, io);
}
