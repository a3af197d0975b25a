#pragma once
// Synthetic profiles with a known pixel-to-wavelength relation, for the automatic calibration's
// tests and benchmark: a slitless star (a library spectrum through a camera response, seeing,
// a zero-order image, sky and noise) and a lamp (emission lines at list wavelengths).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace synthetic {

// wavelength(p) = c[0] + c[1] p + c[2] p^2, rising over the profile.
struct Dispersion {
    double c0 = 0.0;
    double c1 = 1.0;
    double c2 = 0.0;
    double At(double p) const { return c0 + (c1 + c2 * p) * p; }
    double Slope(double p) const { return c1 + 2.0 * c2 * p; }
    // The pixel of a wavelength (Newton from the straight guess).
    double PixelOf(double wavelength) const {
        double p = (wavelength - c0) / c1;
        for (int i = 0; i < 30; ++i) {
            p -= (At(p) - wavelength) / Slope(p);
        }
        return p;
    }
};

// A slitless relation: wavelength 0 at the zero order z, `d` A/px there, the dispersion changing
// by the fraction `curvature` every 500 pixels.
inline Dispersion Slitless(double z, double d, double curvature) {
    const double c2 = d * curvature / 1000.0;
    return {-d * z + c2 * z * z, d - 2.0 * c2 * z, c2};
}

// A library spectrum: two columns, wavelength (A) and flux.
struct Template {
    std::vector<double> wavelength;
    std::vector<double> flux;
    double At(double w) const {
        const auto it = std::lower_bound(wavelength.begin(), wavelength.end(), w);
        if (it == wavelength.begin() || it == wavelength.end()) {
            return 0.0;
        }
        const std::size_t i = static_cast<std::size_t>(it - wavelength.begin());
        const double t = (w - wavelength[i - 1]) / (wavelength[i] - wavelength[i - 1]);
        return flux[i - 1] + t * (flux[i] - flux[i - 1]);
    }
};

// Two columns, wavelength and flux; lines starting with '#' (the shipped files' header) skipped.
inline Template ReadTemplate(const std::string& path) {
    Template t;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        double w = 0.0;
        double f = 0.0;
        if (fields >> w >> f) {
            t.wavelength.push_back(w);
            t.flux.push_back(f);
        }
    }
    return t;
}

inline std::vector<double> Blur(const std::vector<double>& v, double sigma) {
    const int reach = static_cast<int>(std::ceil(4.0 * sigma));
    std::vector<double> kernel;
    double sum = 0.0;
    for (int k = -reach; k <= reach; ++k) {
        kernel.push_back(std::exp(-0.5 * k * k / (sigma * sigma)));
        sum += kernel.back();
    }
    const int n = static_cast<int>(v.size());
    std::vector<double> out(v.size(), 0.0);
    for (int i = 0; i < n; ++i) {
        double s = 0.0;
        for (int k = -reach; k <= reach; ++k) {
            const int j = std::clamp(i + k, 0, n - 1);
            s += kernel[static_cast<std::size_t>(k + reach)] * v[static_cast<std::size_t>(j)];
        }
        out[static_cast<std::size_t>(i)] = s / sum;
    }
    return out;
}

inline std::vector<float> WithNoise(const std::vector<double>& v, double sigma, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> normal(0.0, sigma);
    std::vector<float> out(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        out[i] = static_cast<float>(v[i] + normal(random));
    }
    return out;
}

// A slitless star: the template through a camera response (a bell from about 3800 to 7600 A),
// integrated over each pixel, blurred by seeing, a zero-order image 30 times the spectrum's
// peak at the relation's zero, sky at 5 % of the peak and Gaussian noise of `noise` x peak.
inline std::vector<float> SlitlessStar(const Template& star, const Dispersion& dispersion,
                                       double zeroOrder, int columns, double noise, unsigned seed) {
    std::vector<double> v(static_cast<std::size_t>(columns), 0.0);
    for (int p = 0; p < columns; ++p) {
        const double w0 = dispersion.At(p - 0.5);
        const double w1 = dispersion.At(p + 0.5);
        if (w1 <= 3000.0 || w0 >= 9000.0) {
            continue;
        }
        double sum = 0.0;
        constexpr int kSteps = 8;
        for (int s = 0; s < kSteps; ++s) {
            const double w = w0 + (w1 - w0) * (s + 0.5) / kSteps;
            const double u = (w - 5700.0) / 1700.0;
            sum += star.At(w) * std::exp(-u * u * u * u);
        }
        v[static_cast<std::size_t>(p)] = sum / kSteps * (w1 - w0);
    }
    v = Blur(v, 1.2);
    const double peak = *std::max_element(v.begin(), v.end());
    for (int p = 0; p < columns; ++p) {
        const double u = (p - zeroOrder) / 1.5;
        v[static_cast<std::size_t>(p)] += 0.05 * peak + 30.0 * peak * std::exp(-0.5 * u * u);
    }
    return WithNoise(v, noise * peak, seed);
}

// A lamp: every wavelength of `lines` (and of `extra`, lines the list does not hold) as a
// Gaussian line of 1.3 pixels with a strength from 0.2 to 1 drawn by `seed`, on a background of
// 0.02 with Gaussian noise of `noise`.
inline std::vector<float> Lamp(const std::vector<double>& lines, const std::vector<double>& extra,
                               const Dispersion& dispersion, int columns, double noise,
                               unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> strength(0.2, 1.0);
    std::vector<double> v(static_cast<std::size_t>(columns), 0.02);
    auto add = [&](double wavelength, double height) {
        const double centre = dispersion.PixelOf(wavelength);
        for (int p = std::max(0, static_cast<int>(centre) - 10);
             p < std::min(columns, static_cast<int>(centre) + 11); ++p) {
            const double u = (p - centre) / 1.3;
            v[static_cast<std::size_t>(p)] += height * std::exp(-0.5 * u * u);
        }
    };
    for (double w : lines) {
        add(w, strength(random));
    }
    for (double w : extra) {
        add(w, 0.5 * strength(random));
    }
    return WithNoise(v, noise, seed + 1);
}

} // namespace synthetic
