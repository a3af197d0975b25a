// ir: an instrument-response curve from a calibrated spectrum and a reference, as the window's
// "Create" makes it.
#include "cli/CliCommand.h"
#include "cli/CliSettings.h"
#include "cli/CliValues.h"
#include "cli/OptionReader.h"

#include "core/base/TextFiles.h"
#include "core/settings/AppSettings.h"
#include "core/spectrum/InstrumentResponse.h"
#include "core/spectrum/ReferenceSpectrum.h"
#include "core/spectrum/Spectrum.h"
#include "sources/FitsSpectrum.h"

#include <cfloat>

#include <utility>

namespace {

const char kIrHelp[] =
    R"(ir makes an instrument-response curve exactly as the window's "Create" does: C.dat, a
calibrated spectrum data file, and R.dat, a reference file (three header lines, then
wavelength and value; read between the settings' referenceSpectrumLowerCutoff and
referenceSpectrumUpperCutoff, or whole without a settings file, and scaled to C.dat as the
graph does), each smoothed over 15 points on either side and restricted to S ... E angstrom;
C divided by R, smoothed once more, is written to IR.dat. Options of ir: --calibrated,
--reference, --start, --stop, --out (all needed) and --settings INI.

)";

struct IrRequest {
    std::string calibratedPath;
    std::string referencePath;
    std::string startText;
    std::string stopText;
    std::string outPath;
    std::string settingsPath;
};

// Every argument is an option with a value; --help is answered where it stands.
int ReadIrOptions(OptionReader& reader, IrRequest& r) {
    while (reader.NextOrHelp()) {
        const std::string& name = reader.Name();
        std::string* field = name == "--calibrated"  ? &r.calibratedPath
                             : name == "--reference" ? &r.referencePath
                             : name == "--start"     ? &r.startText
                             : name == "--stop"      ? &r.stopText
                             : name == "--out"       ? &r.outPath
                             : name == "--settings"  ? &r.settingsPath
                                                     : nullptr;
        if (field == nullptr) {
            return reader.Unknown("ir");
        }
        if (int status = reader.Value(*field); status != kCliOk) {
            return status;
        }
    }
    return kCliOk;
}

// The needed options, the range and an output that is no input.
int CheckIrRequest(const IrRequest& r, float& start, float& stop, CliOutput& io) {
    for (const auto& [text, option] : {std::pair{&r.calibratedPath, "--calibrated"},
                                       {&r.referencePath, "--reference"},
                                       {&r.startText, "--start"},
                                       {&r.stopText, "--stop"},
                                       {&r.outPath, "--out"}}) {
        if (text->empty()) {
            return io.Usage(std::string("ir needs ") + option);
        }
    }
    if (!ParseFloat(r.startText, start) || !ParseFloat(r.stopText, stop)) {
        return io.Usage("--start and --stop need wavelengths in angstrom");
    }
    if (!(start > 0.0f) || !(stop > 0.0f)) {
        return io.Fail(kIRRangeMissingMessage);
    }
    for (const std::string* input : {&r.calibratedPath, &r.referencePath}) {
        if (SameFile(*input, r.outPath)) {
            return io.Usage("the output '" + r.outPath + "' is the input '" + *input + "'");
        }
    }
    return kCliOk;
}

// The calibrated spectrum: a data file of any length (its reader names the line at fault) or a
// 1-D FITS spectrum.
int ReadCalibratedFile(const std::string& path, Spectrum& series, CliOutput& io) {
    std::string error;
    if (ReadSpectrumFile(path, series, error) != 0) {
        return io.Fail(error);
    }
    return kCliOk;
}

// A cut-off as the message gives it: "none" for the open end of a settings file without it.
std::string CutoffText(float cutoff) {
    return cutoff >= FLT_MAX ? "none" : FormatFixed(cutoff, 1) + " A";
}

// Why the reference read from `path` left no point to divide by: none with a value above zero
// in the whole file, or none between the settings' cut-offs.
std::string EmptyReferenceMessage(const std::string& path, const AppSettings& settings) {
    Spectrum whole;
    if (LoadReferenceSeries(path, -FLT_MAX, FLT_MAX, 1.0f, whole) == 0 && whole.HasData()) {
        return "The reference spectrum '" + path +
               "' has no point with a value above zero between the settings' cut-offs "
               "(referenceSpectrumLowerCutoff " +
               CutoffText(settings.referenceSpectrumLowerCutoff) +
               ", referenceSpectrumUpperCutoff " +
               CutoffText(settings.referenceSpectrumUpperCutoff) +
               "): widen them or give a reference that covers them.";
    }
    return "The reference spectrum '" + path +
           "' holds no point with a value above zero: give a reference data file (three header "
           "lines, then wavelength and value per line).";
}

// Makes the curve from the files and writes it.
int MakeCurve(const IrRequest& r, float start, float stop, CliOutput& io) {
    AppSettings settings;
    if (int status = LoadCliSettings(r.settingsPath, settings, io); status != kCliOk) {
        return status;
    }
    Spectrum calibrated;
    if (int status = ReadCalibratedFile(r.calibratedPath, calibrated, io); status != kCliOk) {
        return status;
    }
    // The reference as the graph shows it: cut to the settings' range, scaled to C.
    Spectrum reference;
    std::string why;
    if (LoadReferenceSeries(r.referencePath, settings.referenceSpectrumLowerCutoff,
                            settings.referenceSpectrumUpperCutoff, ReferenceTargetLevel(calibrated),
                            reference, &why) != 0) {
        return io.Fail(why.empty() ? "Unable to read the reference spectrum '" +
                                         r.referencePath + "'."
                                   : why);
    }
    if (!reference.HasData()) {
        return io.Fail(EmptyReferenceMessage(r.referencePath, settings));
    }
    Spectrum curve;
    std::string message;
    if (MakeIRCurve(calibrated, reference, start, stop, curve, message) != 0) {
        return io.Fail(message);
    }
    return io.WriteAll({{&curve, r.outPath}});
}

int RunIr(const std::vector<std::string>& args, CliOutput& io) {
    IrRequest request;
    OptionReader reader(args, io);
    if (int status = ReadIrOptions(reader, request); status != kCliOk) {
        return status;
    }
    if (reader.HelpAsked()) {
        return io.Help();
    }
    float start = 0.0f;
    float stop = 0.0f;
    if (int status = CheckIrRequest(request, start, stop, io); status != kCliOk) {
        return status;
    }
    return MakeCurve(request, start, stop, io);
}

} // namespace

const CliCommand kIrCommand = {
    "ir", "ir --calibrated C.dat --reference R.dat --start S --stop E --out IR.dat", kIrHelp,
    RunIr};
