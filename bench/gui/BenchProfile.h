#pragma once
// The profile the graph benchmarks paint.
#include "core/SampleProfile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// A stellar-looking profile: a continuum hump with absorption lines and pixel noise, summed
// over an 11-row band.
inline void FillProfile(SampleProfile& profile, int columns) {
    const int rows = 11;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(columns) * rows * 3);
    unsigned seed = 12345;
    for (int x = 0; x < columns; ++x) {
        const double t = static_cast<double>(x) / columns;
        double v = 180.0 * std::exp(-std::pow((t - 0.55) / 0.3, 2.0));
        for (double line : {0.3, 0.42, 0.61, 0.77})
            v *= 1.0 - 0.6 * std::exp(-std::pow((t - line) / 0.004, 2.0));
        for (int y = 0; y < rows; ++y) {
            seed = seed * 1103515245u + 12345u;
            const int value = std::min(255, static_cast<int>(v) + static_cast<int>(seed >> 28));
            unsigned char* p = &rgb[(static_cast<std::size_t>(y) * columns + x) * 3];
            p[0] = p[1] = p[2] = static_cast<unsigned char>(value);
        }
    }
    profile.Extract(rgb.data(), columns, rows, 0, rows - 1, false);
}
