#pragma once
// The profile the graph benchmarks paint: a star's first-order spectrum as an 8-bit camera
// records it, photon noise included, so the curve the graph strokes zigzags from sample to
// sample the way a real one does (a smooth curve strokes several times faster and hides the
// real cost).
#include "core/calibration/SampleProfile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

// Standard normal deviates from a fixed seed. std::mt19937 is the same sequence everywhere;
// the library's distributions are not, so the transform is done here (Box-Muller).
class BenchNoise {
public:
    explicit BenchNoise(std::uint32_t seed) : m_engine(seed) {}
    double Gaussian() {
        if (m_hasSpare) {
            m_hasSpare = false;
            return m_spare;
        }
        const double u1 = (static_cast<double>(m_engine()) + 1.0) / 4294967297.0; // (0, 1)
        const double u2 = static_cast<double>(m_engine()) / 4294967296.0;         // [0, 1)
        const double r = std::sqrt(-2.0 * std::log(u1));
        const double a = 6.283185307179586 * u2;
        m_spare = r * std::sin(a);
        m_hasSpare = true;
        return r * std::cos(a);
    }

private:
    std::mt19937 m_engine;
    double m_spare = 0.0;
    bool m_hasSpare = false;
};

// The mean level (0 ... 255) a pixel of the band's centre row records at fraction t
// (0 ... 1) of the picture's width: a continuum hump (star colour times camera response)
// with the broad Balmer absorptions of an A star, a few narrow metal lines and the telluric
// A band. No zero-order image: the first order then fills the plot's height, the costlier
// case for the stroke.
inline double BenchStarLevel(double t) {
    double v = 200.0 * std::exp(-std::pow((t - 0.55) / 0.32, 2.0));
    const struct {
        double centre;
        double depth;
        double width;
    } lines[] = {
        {0.22, 0.55, 0.006},   {0.26, 0.55, 0.007},  {0.31, 0.6, 0.008},  {0.40, 0.6, 0.009},
        {0.64, 0.65, 0.010},   {0.35, 0.25, 0.0015}, {0.47, 0.2, 0.0012}, {0.52, 0.3, 0.0015},
        {0.58, 0.15, 0.0010},  {0.71, 0.2, 0.0015},  {0.83, 0.45, 0.003}, {0.90, 0.3, 0.004},
    };
    for (const auto& line : lines)
        v *= 1.0 - line.depth * std::exp(-std::pow((t - line.centre) / line.width, 2.0));
    return v;
}

// An 11-row band over the spectrum trace (brightest in the middle row, seeing-broadened),
// with photon noise (gain 1 e-/ADU: the variance of a pixel equals its level), read noise
// of 2 ADU and a sky level of 6 ADU, each colour channel drawn separately. The band sum
// (about 3,000 at the continuum peak) then jitters by some 50 from sample to sample: about
// 10 pixels on a 900-pixel-high graph, as a real profile does. Another seed gives another
// exposure of the same star.
inline void FillProfile(SampleProfile& profile, int columns, std::uint32_t seed = 20231105u) {
    const int rows = 11;
    const double rowWeight[rows] = {0.08, 0.2, 0.4, 0.65, 0.9, 1.0, 0.9, 0.65, 0.4, 0.2, 0.08};
    std::vector<unsigned char> rgb(static_cast<std::size_t>(columns) * rows * 3);
    const double channelWeight[3] = {0.8, 1.0, 0.7};
    BenchNoise noise(seed);
    for (int x = 0; x < columns; ++x) {
        const double level = BenchStarLevel(static_cast<double>(x) / columns);
        for (int y = 0; y < rows; ++y) {
            unsigned char* p = &rgb[(static_cast<std::size_t>(y) * columns + x) * 3];
            for (int c = 0; c < 3; ++c) {
                const double mean = 6.0 + level * rowWeight[y] * channelWeight[c];
                const double value = mean + std::sqrt(mean + 4.0) * noise.Gaussian();
                p[c] = static_cast<unsigned char>(std::clamp(std::lround(value), 0L, 255L));
            }
        }
    }
    profile.Extract(rgb.data(), columns, rows, 0, rows - 1, false);
}
