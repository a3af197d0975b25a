// centres FILE --at P[:W],...: the sub-pixel centre of the line nearest each given column of a
// profile, found as the window's "line centre" items find it, printed so fit takes them.
#include "cli/CliCommand.h"
#include "cli/CliValues.h"
#include "cli/OptionReader.h"
#include "cli/ProfileExtraction.h"
#include "cli/ProfileOptions.h"

#include "core/calibration/LineCentre.h"
#include "core/calibration/ProfileSeries.h"
#include "core/spectrum/Spectrum.h"

namespace {

const char kCentresHelp[] =
    R"(centres extracts the raw profile of FILE as profile does (the same --frame, --band,
<<<<<<< HEAD
--subtract-background, --fraction, --rotate, --full-depth, --straighten, --stack and the
reduction options --reject, --bias, --dark, --flat, --save-masters and --clean-cosmics) and,
for each column P of --at P,P,..., finds the line nearest P within 5 columns and its centre to a
=======
--subtract-background, --fraction, --rotate, --full-depth, --straighten, --stack, --optimal,
--sky-both-sides, --gain and --read-noise, the settings' camera noise aside) and, for
each column P of --at P,P,..., finds the line nearest P within 5 columns and its centre to a
>>>>>>> h31b
fraction of a column, as the graph's "line centre" items do (a Gaussian with a sloping
continuum fitted to the line). It prints one centre per line with two decimals, in the order
given; a column given as P:W (W a wavelength in angstrom) is printed as CENTRE:W, a pair fit
and profile's --pairs take:
  starlume-cli fit --order 2 $(starlume-cli centres m57.fits --at 757:6563,1012:4861,1210:3970)
A column with no line within reach is refused (status 1) and nothing is printed.

)";

// One --at entry: the column and the wavelength text that follows it, if any.
struct AskedColumn {
    // The column as parsed; it is only where the line search starts, not the centre that gets
    // printed.
    double column = 0.0;
    // Kept as text, so the output repeats the wavelength exactly as written: '6563.0' stays
    // '6563.0'.
    std::string wavelength; // as given; empty without one
};

int ReadColumns(const std::string& value, std::vector<AskedColumn>& asked, CliOutput& io) {
    // Each comma-separated entry is split on ':', so '757:6563' gives column 757 and wavelength
    // text '6563'. --at may be given more than once, and its entries add up in the order given.
    for (const std::string& entry : Split(value, ',')) {
        const std::vector<std::string> f = Split(entry, ':');
        AskedColumn a;
        double wavelength = 0.0;
        if (f.size() > 2 || !ParseDouble(f[0], a.column) ||
            (f.size() == 2 && !ParseDouble(f[1], wavelength))) {
            return io.Usage("--at needs columns P or P:W separated by commas, not '" + value + "'");
        }
        a.wavelength = f.size() == 2 ? f[1] : std::string();
        asked.push_back(a);
    }
    return kCliOk;
}

int ReadCentresOptions(const std::vector<std::string>& args, ExtractionOptions& e,
                       std::vector<AskedColumn>& asked, CliOutput& io) {
    OptionReader reader(args, io);
    while (reader.Next()) {
        bool taken = false;
        // Extraction options are tried first, and only an argument they leave is checked for --at;
        // anything else is unknown to centres.
        if (int status = ReadExtractionOption(reader, e, taken, io); status != kCliOk) {
            return status;
        }
        if (taken) {
            continue;
        }
        if (reader.Name() != "--at") {
            return reader.Unknown("centres");
        }
        std::string value;
        if (int status = reader.Value(value); status != kCliOk) {
            return status;
        }
        if (int status = ReadColumns(value, asked, io); status != kCliOk) {
            return status;
        }
    }
    if (int status = CheckExtractionOptions(e, "centres", io); status != kCliOk) {
        return status;
    }
    // Checked last, so extraction errors are reported first; at least one column is required.
    return asked.empty() ? io.Usage("centres needs --at P,P,...") : kCliOk;
}

int RunCentres(const std::vector<std::string>& args, CliOutput& io) {
    if (AsksForHelp(args)) {
        return io.Help();
    }
    ExtractionOptions extraction;
    std::vector<AskedColumn> asked;
    if (int status = ReadCentresOptions(args, extraction, asked, io); status != kCliOk) {
        return status;
    }
    SampleProfile profile;
    if (int status = ExtractRequestedProfile(extraction, profile, io); status != kCliOk) {
        return status;
    }
    Spectrum raw;
    // The extracted samples become a Spectrum series, the form FindLineCentreInSeries searches; a
    // nonzero result is reported as lack of memory.
    if (BuildRawSeries(profile, raw) != 0) {
        return io.Fail("Out of memory!");
    }
    std::string text;
    // Columns are handled in the order given, and the text is printed only after every one is
    // found, so a single missing line fails the command with nothing printed.
    for (const AskedColumn& a : asked) {
        const LineCentre centre = FindLineCentreInSeries(raw, a.column);
        if (!centre.found) {
            return io.Fail("No line was found within " + std::to_string(kLineSearchReach) +
                           " columns of column " + PixelCentreText(a.column) +
                           ": give a column nearer the line.");
        }
        // A centre found at 757.34 for the entry 757:6563 prints '757.34:6563', and a bare entry
        // prints the centre alone.
        text += PixelCentreText(centre.column);
        text += a.wavelength.empty() ? "\n" : ":" + a.wavelength + "\n";
    }
    return io.Print(text);
}

} // namespace

// Registered under 'centres' with its usage line, its help text and RunCentres as the runner.
const CliCommand kCentresCommand = {"centres", "centres FILE --at P[:W],... [options]",
                                    kCentresHelp, RunCentres};
