/*
 * Parses option values strictly. ParseInt and ParseDouble allow one leading "+" and then require
 * from_chars to use up the rest of the text. ParseDouble also refuses infinities and NaN.
 * ParseFloat, IsWholeNumber and ParseFitOrder build on these two, and ParsePair uses Split and
 * ParseDouble to append one pixel and wavelength pair, reporting problems as usage errors.
 */
#include "cli/CliValues.h"

#include "core/calibration/PolynomialFit.h"

#include <charconv>
#include <cmath>
#include <system_error>

bool ParseInt(const std::string& text, int& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes no leading "+", so one is stepped over here.
    if (first != last && *first == '+') {
        ++first;
    }
    const auto [end, ec] = std::from_chars(first, last, value);
    // first != last refuses "" and a lone "+", and end == last refuses trailing text such as
    // "12px". A value out of int range sets ec.
    return ec == std::errc() && end == last && first != last;
}

bool ParseDouble(const std::string& text, double& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') {
        ++first;
    }
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // from_chars reads "inf" and "nan", and isfinite refuses them.
    return ec == std::errc() && end == last && first != last && std::isfinite(value);
}

bool ParseFloat(const std::string& text, float& value) {
    double d = 0.0;
    // A value beyond 3.4e38 is refused rather than becoming infinite as a float.
    if (!ParseDouble(text, d) || std::fabs(d) > 3.4e38) {
        return false;
    }
    value = static_cast<float>(d);
    return true;
}

bool IsWholeNumber(const std::string& text) {
    int value = 0;
    return ParseInt(text, value);
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type at = text.find(separator, start);
        // When no separator is left, at is npos and substr takes the rest. So "500:4861" gives
        // {"500", "4861"}, "a::b" gives {"a", "", "b"} and "" gives {""}.
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos) {
            return parts;
        }
        start = at + 1;
    }
}

bool ParseFitOrder(const std::string& text, int& order) {
    return ParseInt(text, order) && order >= 1 && order <= kMaxFitOrder;
}

int ParsePair(const std::string& text, std::vector<double>& x, std::vector<double>& y,
              CliOutput& io) {
    const std::vector<std::string> f = Split(text, ':');
    double pixel = 0.0;
    double wavelength = 0.0;
    if (f.size() != 2 || !ParseDouble(f[0], pixel) || !ParseDouble(f[1], wavelength)) {
        return io.Usage("a pair is a pixel and a wavelength P:W, not '" + text + "'");
    }
    // Checked after parsing, so a malformed pair is reported as malformed even when the list is
    // full. A sixth well-formed pair is refused.
    if (x.size() == kMaxFitPairs) {
        return io.Usage("a fit takes at most " + std::to_string(kMaxFitPairs) + " pairs");
    }
    x.push_back(pixel);
    y.push_back(wavelength);
    return kCliOk;
}
