// Line measurement: any points and region give a status, and a measurement that succeeds keeps
// its own bounds: finite figures (the snr may be infinite, never NaN), the measured region inside
// the one asked for, the centroid inside the measured region, a FWHM above 0 and no wider.
// Input: two float32 region ends, then float32 (x, y) pairs, all little-endian.
#include "FuzzTarget.h"

#include "core/analysis/LineMeasurement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

float FloatAt(const std::uint8_t* data) {
    float value = 0.0f;
    std::memcpy(&value, data, sizeof value);
    return value;
}

} // namespace

STARLUME_FUZZ_TARGET(measure) {
    if (size < 8) {
        return 0;
    }
    const double a = FloatAt(data);
    const double b = FloatAt(data + 4);
    const int count = static_cast<int>((size - 8) / 8);
    Spectrum series;
    if (series.Init("Intensity", std::max(count, 1)) != 0) {
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        series.AddPoint(FloatAt(data + 8 + 8 * i), FloatAt(data + 12 + 8 * i));
    }
    LineMeasurement m;
    std::string error;
    if (MeasureLine(series, a, b, m, error) != 0) {
        if (error.empty()) {
            FuzzFailure("measure", "a refusal without a sentence");
        }
        return 0;
    }
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    if (!std::isfinite(m.centroid) || !std::isfinite(m.fwhm) || !std::isfinite(m.ew) ||
        !std::isfinite(m.depth) || std::isnan(m.snr)) {
        FuzzFailure("measure", "a figure that is no finite number");
    }
    if (m.from < lo || m.to > hi || !(m.from < m.to)) {
        FuzzFailure("measure", "a measured region outside the one asked for");
    }
    if (m.centroid < m.from || m.centroid > m.to) {
        FuzzFailure("measure", "a centroid outside the measured region");
    }
    if (!(m.fwhm > 0.0) || m.fwhm > m.to - m.from) {
        FuzzFailure("measure", "a FWHM not above 0 or wider than the region");
    }
    const std::string text = FormatLineMeasurement(m);
    if (text.find("nan") != std::string::npos) {
        FuzzFailure("measure", "a printed figure that is no number");
    }
    return 0;
}
