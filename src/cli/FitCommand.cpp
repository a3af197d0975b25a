// fit --order N P:W [P:W ...]: the polynomial through pixel and wavelength pairs, as the
// window's non-linear calibration fits it.
#include "cli/CliCommand.h"
#include "cli/CliValues.h"
#include "cli/OptionReader.h"

#include "core/base/TextFiles.h"
#include "core/calibration/PolynomialFit.h"

#include <charconv>

namespace {

const char kFitHelp[] =
    R"(fit fits a polynomial of order N (1 to 4) by least squares through up to five pairs of a
pixel P and its wavelength W in angstrom, as the window's non-linear calibration does. The
first line holds the coefficients, constant term first, separated by one blank (each with
17 significant digits); then one line per pair: pixel, wavelength and residual (W minus the
polynomial at P), each with six decimals, separated by tabs. Fewer pairs at different pixels
than N + 1 are refused (status 1).

)";

// The coefficients on one line, then pixel, wavelength and residual per pair.
std::string FitText(const std::vector<double>& c, const std::vector<double>& x,
                    const std::vector<double>& y) {
    std::string text;
    // Coefficients are joined by single spaces in general format with 17 significant digits, which
    // fits in 64 characters and lets a double read back unchanged.
    for (size_t k = 0; k < c.size(); ++k) {
        char number[64];
        const auto result =
            std::to_chars(number, number + sizeof number, c[k], std::chars_format::general, 17);
        text += (k > 0 ? " " : "") + std::string(number, result.ptr);
    }
    text += '\n';
    for (size_t i = 0; i < x.size(); ++i) {
        // The residual is the given wavelength minus the fitted polynomial at that pixel.
        text += FormatFixed(x[i], 6) + '\t' + FormatFixed(y[i], 6) + '\t' +
                FormatResidual(y[i] - EvaluatePolynomial(c, x[i])) + '\n';
    }
    return text;
}

// --help is answered where it stands: a wrong argument before it is reported instead.
int RunFit(const std::vector<std::string>& args, CliOutput& io) {
    int order = 0;
    std::vector<double> x;
    std::vector<double> y;
    OptionReader reader(args, io);
    // Options and pairs may come in any order.
    while (reader.NextOrHelp()) {
        if (reader.Name() == "--order") {
            std::string value;
            if (int status = reader.Value(value); status != kCliOk) {
                return status;
            }
            // Each --order overwrites `order`, so the last one given counts.
            if (!ParseFitOrder(value, order)) {
                return io.Usage("--order needs an order from 1 to " + std::to_string(kMaxFitOrder) +
                                ", not '" + value + "'");
            }
        } else if (reader.IsOption()) {
            return io.Usage("unknown option '" + reader.Arg() + "'");
        } else if (int status = ParsePair(reader.Arg(), x, y, io); status != kCliOk) {
            return status;
        }
    }
    // Help is printed even without --order, but not when an argument met before --help was already
    // refused.
    if (reader.HelpAsked()) {
        return io.Help();
    }
    // ParseFitOrder accepts nothing below 1, so 0 here means no --order was given.
    if (order == 0) {
        return io.Usage("fit needs --order N");
    }
    std::vector<double> c;
    std::string message;
    // FitPolynomial's refusal, such as too few distinct pixels for the order, becomes status 1
    // with its message.
    if (FitPolynomial(x, y, order, c, message) != 0) {
        return io.Fail(message);
    }
    return io.Print(FitText(c, x, y));
}

} // namespace

const CliCommand kFitCommand = {"fit", "fit --order N P:W [P:W ...]", kFitHelp, RunFit};
