#include "core/CalibrationDecision.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

CalibrationDecision Refuse(const char* message) {
    CalibrationDecision d;
    d.kind = CalibrationKind::Refused;
    d.message = message;
    return d;
}

// Length of the decimal number at the start of s (sign, digits, optional fraction, optional
// exponent), or 0 when there is none. With integerOnly the fraction and exponent are not taken.
size_t DecimalPrefix(const std::string& s, size_t start, bool integerOnly) {
    size_t i = start;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        ++i;
    }
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        ++i;
        ++digits;
    }
    if (!integerOnly && i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0;
    }
    if (!integerOnly && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            ++j;
        }
        if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
                ++j;
            }
            i = j;
        }
    }
    return i - start;
}

size_t SkipBlanks(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) {
        ++i;
    }
    return i;
}

bool FitsInt(float v) {
    // Both bounds are exactly representable as float; the range check precedes the conversion.
    return v >= -2147483648.0f && v < 2147483648.0f;
}

} // namespace

CalibrationDecision DecideCalibration(const CalibrationInputs& in) {
    if (!in.hasRawSpectrum) {
        return Refuse(kNoSpectrumToCalibrateMessage);
    }
    if (in.p1 < 1) {
        return Refuse(kDefineCalibrationPointsMessage);
    }
    if (in.p2 > 0 && in.w1 >= 0.f && in.w2 >= 0.f) {
        if (in.p2 == in.p1) {
            return Refuse(kInvalidCalibrationMessage);
        }
        // Both pixels are positive, so their difference cannot overflow.
        const float pixels = static_cast<float>(std::abs(in.p2 - in.p1));
        const float dispersion = std::fabs(in.w2 - in.w1) / pixels;
        // Not greater than 0: equal wavelengths. Not finite: wavelengths beyond float range.
        if (!(dispersion > 0.f) || !std::isfinite(dispersion)) {
            return Refuse(kInvalidCalibrationMessage);
        }
        const float zeroOrder = static_cast<float>(in.p1) - in.w1 / dispersion;
        // A zero-order pixel beyond the int range cannot be a column of any picture.
        if (!FitsInt(zeroOrder)) {
            return Refuse(kInvalidCalibrationMessage);
        }
        CalibrationDecision d;
        d.kind = CalibrationKind::TwoPoint;
        d.zeroOrderPixel = static_cast<int>(zeroOrder); // truncation toward zero
        d.dispersion = dispersion;
        return d;
    }
    if (in.w1 == 0.f && in.d > 0.f && std::isfinite(in.d)) {
        CalibrationDecision d;
        d.kind = CalibrationKind::OnePoint;
        d.zeroOrderPixel = in.p1;
        d.dispersion = in.d;
        return d;
    }
    return Refuse(kDefineCalibrationPointsMessage);
}

int ReadPixelText(const std::string& text) {
    const size_t start = SkipBlanks(text);
    const size_t len = DecimalPrefix(text, start, true);
    if (len == 0) {
        return 0;
    }
    const long long v = std::strtoll(text.substr(start, len).c_str(), nullptr, 10);
    if (v > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (v < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(v);
}

float ReadDecimalText(const std::string& text) {
    const size_t start = SkipBlanks(text);
    const size_t len = DecimalPrefix(text, start, false);
    if (len == 0) {
        return 0.f;
    }
    // from_chars ignores the C locale, so a decimal comma locale cannot change the reading.
    double v = 0.0;
    const char* first = text.data() + start;
    if (*first == '+') {
        ++first; // from_chars takes no plus sign
    }
    if (std::from_chars(first, text.data() + start + len, v).ec != std::errc()) {
        return 0.f;
    }
    // Values beyond float range (1e50) are not numbers a box can mean.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
        return 0.f;
    }
    return static_cast<float>(v);
}
