/*
 * Maps frame samples to display grey levels between two percentiles. FiniteSamples draws at most
 * about 2^20 finite values, PercentileOf ranks them with nth_element, PercentileLimits takes both
 * limits from one gathered set, and StretchGrey turns each value into 0 ... 255. Float frames are
 * stretched sample by sample; 8-bit RGB pictures go through one 256-entry table whose limits come
 * from the pixels' channel means.
 */
#include "core/frames/Stretch.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Most samples a percentile is computed from; larger frames are sampled evenly.
constexpr std::size_t kMaxPercentileSamples = std::size_t{1} << 20;

std::vector<float> FiniteSamples(const float* values, std::size_t count) {
    std::vector<float> kept;
    if (values == nullptr || count == 0) {
        return kept;
    }
    // Ceiling of count / 2^20, so up to 2^20 samples give stride 1 and 3,000,000 give stride 3
    // (1,000,000 samples); non-finite values are dropped after striding, so fewer may remain.
    const std::size_t stride = (count + kMaxPercentileSamples - 1) / kMaxPercentileSamples;
    kept.reserve(count / stride + 1);
    for (std::size_t i = 0; i < count; i += stride) {
        if (std::isfinite(values[i])) {
            kept.push_back(values[i]);
        }
    }
    return kept;
}

// Percentile of values already gathered; reorders them.
double PercentileOf(std::vector<float>& kept, double percent) {
    if (kept.empty()) {
        return 0.0;
    }
    // Example: n = 4 at 50 gives rank 1.5, so below = 1, above = 2, and the result is the midpoint
    // of the second and third smallest values.
    const double rank = std::clamp(percent, 0.0, 100.0) / 100.0 * (kept.size() - 1);
    const std::size_t below = static_cast<std::size_t>(std::floor(rank));
    const std::size_t above = std::min(below + 1, kept.size() - 1);
    std::nth_element(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(below), kept.end());
    const double a = kept[below];
    if (above == below) {
        return a;
    }
    // The next rank is the smallest value after `below`, all of which nth_element put above it.
    const double b =
        *std::min_element(kept.begin() + static_cast<std::ptrdiff_t>(above), kept.end());
    return a + (b - a) * (rank - static_cast<double>(below));
}

} // namespace

double Percentile(const float* values, std::size_t count, double percent) {
    std::vector<float> kept = FiniteSamples(values, count);
    return PercentileOf(kept, percent);
}

StretchLimits PercentileLimits(const float* values, std::size_t count, double lowPercent,
                               double highPercent) {
    // One gathering serves both limits; the second nth_element works from whatever order the first
    // left, which does not change its result.
    std::vector<float> kept = FiniteSamples(values, count);
    StretchLimits limits;
    limits.low = PercentileOf(kept, lowPercent);
    limits.high = PercentileOf(kept, highPercent);
    return limits;
}

std::uint8_t StretchGrey(double value, const StretchLimits& limits, StretchCurve curve) {
    // This also covers high <= low: a value above low then meets value >= high, so the division
    // below only runs with high > low.
    if (!(value > limits.low)) {
        return 0; // also not a number
    }
    if (value >= limits.high) {
        return 255;
    }
    const double t = (value - limits.low) / (limits.high - limits.low);
    double shown = t;
    if (curve == StretchCurve::Asinh) {
        // Example: t = 0.5 gives asinh(5) / asinh(10), about 0.77, so grey 197 where the linear
        // curve gives 128.
        shown = std::asinh(t / kStretchSoftening) / std::asinh(1.0 / kStretchSoftening);
    }
    return static_cast<std::uint8_t>(std::lround(std::clamp(shown, 0.0, 1.0) * 255.0));
}

void StretchFrameToRgb(const SampleFrame& frame, StretchCurve curve, std::uint8_t* rgb) {
    if (frame.IsEmpty() || rgb == nullptr) {
        return;
    }
    // The caller's buffer must hold three bytes for each sample of the frame.
    const StretchLimits limits = PercentileLimits(frame.values.data(), frame.values.size());
    for (const float v : frame.values) {
        const std::uint8_t grey = StretchGrey(v, limits, curve);
        rgb[0] = rgb[1] = rgb[2] = grey;
        rgb += 3;
    }
}

void StretchRgbInPlace(std::uint8_t* rgb, int width, int height, StretchCurve curve) {
    if (rgb == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<float> means(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = rgb + 3 * i;
        means[i] = static_cast<float>(p[0] + p[1] + p[2]) / 3.f;
    }
    const StretchLimits limits = PercentileLimits(means.data(), means.size());
    // Every channel is 0 ... 255, so the curve is evaluated once per level and each byte is looked
    // up; the means only set the limits.
    std::uint8_t table[256];
    for (int v = 0; v < 256; ++v) {
        table[v] = StretchGrey(v, limits, curve);
    }
    for (std::size_t i = 0; i < 3 * pixels; ++i) {
        rgb[i] = table[rgb[i]];
    }
}
