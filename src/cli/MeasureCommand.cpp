// measure FILE --from A --to B: a line's centroid, width, equivalent width, depth and the
// continuum's signal-to-noise ratio, as the window's measurement gives them.
#include "cli/CliCommand.h"
#include "cli/CliValues.h"
#include "cli/OptionReader.h"

#include "core/analysis/LineMeasurement.h"
#include "core/spectrum/Spectrum.h"
#include "sources/FitsSpectrum.h"

namespace {

const char kMeasureHelp[] =
    R"(measure measures the line between the wavelengths A and B (angstrom) of FILE, a spectrum data
file (wavelength and value per line) or a 1-D FITS spectrum. The continuum is the straight
line through the region's two ends, each averaged over 4 points. It prints one figure per
line as "name value": centroid (depth-weighted mean wavelength), fwhm, ew (equivalent width,
positive for absorption), depth (at the line's extreme as a fraction of the continuum;
negative for an emission line) and snr (the continuum's signal-to-noise ratio, "inf" when the
continuum has no scatter). Wavelengths and widths are in angstrom. Each figure but the snr
is followed by its 1-sigma uncertainty ("ew 15.0512 ± 0.2100"): the spread of the figures
over 200 copies of the region, each point moved by Gaussian noise of its own sigma, which is
the third column of a data file that has one on every line (as profile --errors writes it)
or the 'ERROR' extension of a FITS spectrum, and otherwise the continuum's scatter (the rms
the snr is made from) at every point.

)";

// --help is answered where it stands. "--" alone is a FILE, not an option.
int ReadMeasureOptions(OptionReader& reader, std::string& file, std::string& fromText,
                       std::string& toText) {
    while (reader.NextOrHelp()) {
        const std::string& name = reader.Name();
        // Only --from and --to take a value; a repeated one overwrites the earlier text.
        std::string* field = name == "--from" ? &fromText : name == "--to" ? &toText : nullptr;
        if (field != nullptr) {
            if (int status = reader.Value(*field); status != kCliOk) {
                return status;
            }
        } else if (reader.IsOption() && name != "--") {
            return reader.Unknown("measure");
        } else if (int status = reader.File(file); status != kCliOk) {
            return status;
        }
    }
    return kCliOk;
}

int RunMeasure(const std::vector<std::string>& args, CliOutput& io) {
    std::string file;
    std::string fromText;
    std::string toText;
    OptionReader reader(args, io);
    if (int status = ReadMeasureOptions(reader, file, fromText, toText); status != kCliOk) {
        return status;
    }
    // Help wins over the missing-argument checks below, but not over an argument already refused
    // while reading.
    if (reader.HelpAsked()) {
        return io.Help();
    }
    // A missing FILE is reported before missing wavelengths.
    if (file.empty()) {
        return io.Usage("measure needs a FILE");
    }
    double from = 0.0;
    double to = 0.0;
    // An absent value and an unreadable one get different messages, so emptiness is tested first.
    if (fromText.empty() || toText.empty()) {
        return io.Usage("measure needs --from and --to");
    }
    // Neither the order of from and to nor whether they lie inside the spectrum is checked here;
    // MeasureLine gets both as given.
    if (!ParseDouble(fromText, from) || !ParseDouble(toText, to)) {
        return io.Usage("--from and --to need wavelengths in angstrom");
    }
    Spectrum series;
    std::string error;
    // A file that cannot be read as a spectrum is status 1 with the reader's message.
    if (ReadSpectrumFile(file, series, error) != 0) {
        return io.Fail(error);
    }
    LineMeasurement m;
    // `error` is reused; a refused measurement is also status 1 with its message.
    if (MeasureLine(series, from, to, m, error) != 0) {
        return io.Fail(error);
    }
    // The measurement text is printed as FormatLineMeasurement gives it, then flushed.
    return io.Print(FormatLineMeasurement(m));
}

} // namespace

// The synopsis follows "  starlume-cli " in the usage lines.
const CliCommand kMeasureCommand = {"measure", "measure FILE --from A --to B", kMeasureHelp,
                                    RunMeasure};
