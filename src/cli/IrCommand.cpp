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

// A spectrum data file of any length.
int ReadDataFile(const std::string& path, Spectrum& series, CliOutput& io) {
    std::string bytes;
    std::string error;
    if (ReadWholeFile(path, bytes, &error) != 0) {
        return io.Fail(error);
    }
    const int lines = static_cast<int>(SplitLines(bytes).size());
    if (series.Init("Calibrated", lines) != 0 || series.ReadFile(path) != 0) {
        return io.Fail("Unable to read the spectrum data file '" + path + "'.");
    }
    return kCliOk;
}

// Makes the curve from the files and writes it.
int MakeCurve(const IrRequest& r, float start, float stop, CliOutput& io) {
    AppSettings settings;
    if (int status = LoadCliSettings(r.settingsPath, settings, io); status != kCliOk) {
        return status;
    }
    Spectrum calibrated;
    if (int status = ReadDataFile(r.calibratedPath, calibrated, io); status != kCliOk) {
        return status;
    }
    // The reference as the graph shows it: cut to the settings' range, scaled to C.
    Spectrum reference;
    if (LoadReferenceSeries(r.referencePath, settings.referenceSpectrumLowerCutoff,
                            settings.referenceSpectrumUpperCutoff, ReferenceTargetLevel(calibrated),
                            reference) != 0) {
        return io.Fail("Unable to read the reference spectrum '" + r.referencePath + "'.");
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
