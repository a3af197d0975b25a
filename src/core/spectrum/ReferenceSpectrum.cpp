#include "core/spectrum/ReferenceSpectrum.h"

#include "core/base/TextFiles.h"

#include <cctype>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

float ReferenceTargetLevel(const Spectrum& calibrated) {
    const int count = calibrated.count();
    const SpectrumPoint* points = calibrated.points();
    float level = 0.0f;
    if (points == nullptr)
        return level;
    for (int i = static_cast<int>(std::floor(count * 0.25)); i < count; ++i)
        if (points[i].y > level)
            level = points[i].y;
    return level;
}

namespace {

constexpr std::size_t kMostHeaderLines = 3;

// Whether a field begins as a number does: an optional sign, an optional point, a digit.
bool StartsLikeANumber(const std::string& text, std::size_t at) {
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    if (at < text.size() && text[at] == '.')
        ++at;
    return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0;
}

// A data line: its first two fields (blanks or tabs between them) both begin as numbers.
bool IsDataLine(const std::string& text) {
    const std::size_t xStart = text.find_first_not_of(" \t");
    if (xStart == std::string::npos || !StartsLikeANumber(text, xStart))
        return false;
    const std::size_t xEnd = text.find_first_of(" \t", xStart);
    const std::size_t yStart =
        xEnd == std::string::npos ? std::string::npos : text.find_first_not_of(" \t", xEnd);
    return yStart != std::string::npos && StartsLikeANumber(text, yStart);
}

} // namespace

int LoadReferenceSeries(const std::string& path, float lo, float hi, float targetLevel,
                        Spectrum& series, std::string* error) {
    std::string bytes;
    std::string reason;
    if (ReadWholeFile(path, bytes, &reason) != 0) {
        if (error != nullptr)
            *error = reason + ".";
        return 1;
    }

    std::vector<SpectrumPoint> taken;
    // A CR LF line end counts as one character, as an LF does: the same file reads the same
    // whatever line ends it was saved with.
    const std::vector<TextLine> lines = SplitLines(bytes);
    // The shipped references begin with three header lines; spectra the program saved have
    // none, and their first points are data to keep.
    std::size_t first = 0;
    while (first < kMostHeaderLines && first < lines.size() && !IsDataLine(lines[first].text))
        ++first;
    for (std::size_t n = first; n < lines.size(); ++n) {
        const TextLine& line = lines[n];
        if (line.text.size() + (line.hasLineEnd ? 1u : 0u) < 6u)
            break;
        const std::string& text = line.text;
        const std::size_t xStart = text.find_first_not_of(" \t");
        if (xStart == std::string::npos)
            continue;
        const std::size_t xEnd = text.find_first_of(" \t", xStart);
        const std::size_t yStart =
            xEnd == std::string::npos ? std::string::npos : text.find_first_not_of(" \t", xEnd);
        if (yStart == std::string::npos)
            continue; // a single field
        if (HasDecimalComma(text.c_str() + xStart) || HasDecimalComma(text.c_str() + yStart)) {
            if (error != nullptr)
                *error = "Line " + std::to_string(n + 1) + " of '" + path +
                         "' writes a number with a decimal comma: save the file with decimal "
                         "points.";
            return 1;
        }
        const float x = ParseLeadingFloat(text.c_str() + xStart);
        const float y = ParseLeadingFloat(text.c_str() + yStart);
        // "nan", "inf" and numbers beyond the float range are no points: a NaN wavelength slips
        // through any range test, and an infinite intensity would scale the curve to 0.
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        taken.push_back(SpectrumPoint{x, y});
    }
    ScaleReferencePoints(taken, lo, hi, targetLevel, series);
    return 0;
}

void ScaleReferencePoints(const std::vector<SpectrumPoint>& points, float lo, float hi,
                          float targetLevel, Spectrum& series) {
    std::vector<SpectrumPoint> taken;
    float largest = 0.0f;
    for (const SpectrumPoint& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.x < lo || p.x > hi)
            continue;
        taken.push_back(p);
        if (p.y > largest)
            largest = p.y;
    }
    series.Clear();
    if (largest <= 0.0f)
        return;
    const float scale = targetLevel / largest;
    if (series.Init("", static_cast<int>(taken.size())) != 0)
        return;
    // A point far below zero may scale beyond the float range (the largest value bounds only
    // the points above zero); it is left out like any value that is no number.
    if (std::isfinite(scale)) {
        for (const SpectrumPoint& p : taken) {
            const float y = p.y * scale;
            if (std::isfinite(y))
                series.AddPoint(p.x, y);
        }
        return;
    }
    // A curve whose largest value is tiny (a denormal float) has a scale beyond the float
    // range; the ratio to the largest is taken first, in double precision.
    for (const SpectrumPoint& p : taken) {
        const double y = static_cast<double>(p.y) / largest * targetLevel;
        if (std::fabs(y) <= std::numeric_limits<float>::max())
            series.AddPoint(p.x, static_cast<float>(y));
    }
}
