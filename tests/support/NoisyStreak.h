#pragma once
// Synthetic frames of a spectrum streak for the extraction's noise tests: a Gaussian
// cross-profile along the rows, the same light in every column (or a line on it), a sky that
// may change across rows, photon noise in electrons through the camera's gain and read noise.
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace synthetic {

struct Streak {
    int width = 160;
    int height = 90;
    double centreRow = 45.0;
    double sigmaRows = 2.5;   // the cross-profile's standard deviation, rows
    double flux = 2000.0;     // ADU per column summed over the cross-profile
    double sky = 50.0;        // ADU per pixel at row 0
    double skyPerRow = 0.0;   // ADU per pixel the sky rises by per row
    double gain = 2.0;        // e- per ADU
    double readNoise = 5.0;   // e-
    double lineDepth = 0.0;   // a Gaussian absorption line, fraction of the flux (0: none)
    double lineColumn = 80.0; // its centre
    double lineSigma = 4.0;   // its width in columns

    // The flux of column x before noise.
    double Flux(int x) const {
        const double d = (x - lineColumn) / lineSigma;
        return flux * (1.0 - lineDepth * std::exp(-0.5 * d * d));
    }
    // The expected ADU of pixel (x, row).
    double Expected(int x, int row) const {
        const double d = (row - centreRow) / sigmaRows;
        const double share = std::exp(-0.5 * d * d) / (sigmaRows * std::sqrt(2.0 * M_PI));
        return sky + skyPerRow * row + Flux(x) * share;
    }
};

// The expected frame, or one noisy realisation of it (`noisy`), row-major floats.
inline std::vector<float> StreakFrame(const Streak& s, bool noisy, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> read(0.0, s.readNoise);
    std::vector<float> frame(static_cast<std::size_t>(s.width) * s.height);
    for (int row = 0; row < s.height; ++row) {
        for (int x = 0; x < s.width; ++x) {
            double adu = s.Expected(x, row);
            if (noisy) {
                std::poisson_distribution<long> photons(adu * s.gain);
                adu = (static_cast<double>(photons(random)) + read(random)) / s.gain;
            }
            frame[static_cast<std::size_t>(row) * s.width + x] = static_cast<float>(adu);
        }
    }
    return frame;
}

// Mean and standard deviation of a list of values.
struct Scatter {
    double mean = 0.0;
    double sd = 0.0;
};
inline Scatter ScatterOf(const std::vector<double>& v) {
    Scatter s;
    for (const double x : v) {
        s.mean += x / static_cast<double>(v.size());
    }
    double squares = 0.0;
    for (const double x : v) {
        squares += (x - s.mean) * (x - s.mean);
    }
    s.sd = std::sqrt(squares / static_cast<double>(v.size() - 1));
    return s;
}

} // namespace synthetic
