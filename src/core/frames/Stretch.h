#pragma once
// An automatic display stretch: the picture shown between two percentiles of its samples, so a
// faint streak on a bright sky (or a 32-bit or floating-point frame of any range) becomes
// visible. It changes only what is shown, never a profile.
//
// The curve is an inverse hyperbolic sine, asinh(t / 0.1) / asinh(1 / 0.1) for the position t
// (0 ... 1) between the limits: nearly linear at the faint end, where it lifts the sky's noise
// and a dim continuum about three times as much as a straight line would, and logarithmic at the
// bright end, so the zero-order image and the streak's core do not wash out into one white band
// and absorption lines stay visible across the whole streak. A plain linear curve is kept for
// callers that want one.
#include "core/frames/SampleFrame.h"

#include <cstddef>
#include <cstdint>

inline constexpr double kStretchLowPercentile = 0.5;
inline constexpr double kStretchHighPercentile = 99.7;
// The asinh curve's softening: the position between the limits below which it is near linear.
inline constexpr double kStretchSoftening = 0.1;

enum class StretchCurve { Linear, Asinh };

struct StretchLimits {
    double low = 0.0;  // shown black (and below)
    double high = 0.0; // shown white (and above)
};

// The p-th percentile (0 ... 100) of the finite values, interpolated linearly between the two
// nearest ranks (rank p / 100 x (n - 1) of the sorted values). Frames of more than about a
// million samples are sampled on a regular stride of whole samples. 0 without finite values.
double Percentile(const float* values, std::size_t count, double percent);

// The two percentiles as stretch limits.
StretchLimits PercentileLimits(const float* values, std::size_t count,
                               double lowPercent = kStretchLowPercentile,
                               double highPercent = kStretchHighPercentile);

// Grey level (0 ... 255, rounded) of one value: 0 at or below `low`, 255 at or above `high`
// (also when high <= low, so a flat frame is black), the curve in between. Not a number gives 0.
std::uint8_t StretchGrey(double value, const StretchLimits& limits, StretchCurve curve);

// The frame as a grey RGB picture (width * height * 3 bytes at `rgb`), stretched between its
// own 0.5 and 99.7 percentiles.
void StretchFrameToRgb(const SampleFrame& frame, StretchCurve curve, std::uint8_t* rgb);

// An 8-bit RGB picture stretched in place: the limits are the percentiles of the pixels' mean of
// R, G and B, and every channel goes through the same curve, so colours keep their hue.
void StretchRgbInPlace(std::uint8_t* rgb, int width, int height, StretchCurve curve);
