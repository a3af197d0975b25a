#pragma once
// A synthetic observation with known truth, for the reduction tests: a Gaussian spectrum streak
// seen through a flat pattern (vignetting, pixel-to-pixel sensitivity, a dust shadow), on a bias
// with a pattern, plus dark current with amplifier glow and hot pixels, plus Gaussian noise.
// Frames are SampleFrames of physical values; the truth is what a perfect reduction recovers.
#include "core/frames/SampleFrame.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

struct SyntheticObservation {
    int width = 120;
    int height = 40;
    double streakRow = 20.0;
    double streakSigma = 1.8; // rows
    double noise = 5.0;       // per pixel, every frame
    struct Hot {
        int x;
        int y;
        double perSecond;
    };
    std::vector<Hot> hot = {{30, 18, 400.0}, {75, 22, 250.0}, {90, 5, 600.0}, {12, 20, 300.0}};

    // The light that reaches the sensor: sky plus the streak, lines and all.
    double Streak(int x, int y) const {
        const double across = (y - streakRow) / streakSigma;
        double along = 2000.0 * (1.0 + 0.5 * std::sin(x / 9.0));
        along -= 1500.0 * std::exp(-0.5 * (x - 60.0) * (x - 60.0) / 4.0); // an absorption line
        return 100.0 + along * std::exp(-0.5 * across * across);
    }
    double Bias(int x, int y) const { return 300.0 + 0.5 * x + 10.0 * ((x * 7 + y * 3) % 5); }
    // Dark current per second: a floor, glow from the left edge, hot pixels.
    double DarkCurrent(int x, int y) const {
        double d = 0.5 + 5.0 * std::exp(-x / 15.0);
        for (const Hot& h : hot) {
            if (h.x == x && h.y == y) {
                d += h.perSecond;
            }
        }
        return d;
    }
    // Relative sensitivity: vignetting, a pixel-to-pixel pattern, a dust shadow.
    double Flat(int x, int y) const {
        const double r2 = (x - 90.0) * (x - 90.0) + (y - 15.0) * (y - 15.0);
        return (0.85 + 0.15 * std::cos((x - 60.0) / 40.0)) *
               (1.0 + 0.03 * (((x * 13 + y * 7) % 7) - 3) / 3.0) *
               (1.0 - 0.3 * std::exp(-r2 / 18.0));
    }

    // A frame from value(x, y) plus noise drawn from `seed`.
    template <typename Value> SampleFrame Frame(Value value, unsigned seed) const {
        std::mt19937 random(seed);
        std::normal_distribution<double> gauss(0.0, noise);
        SampleFrame f = MakeSampleFrame(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                f.values[static_cast<std::size_t>(y) * width + x] =
                    static_cast<float>(value(x, y) + gauss(random));
            }
        }
        return f;
    }
    SampleFrame Light(double exposure, unsigned seed) const {
        return Frame(
            [&](int x, int y) {
                return Streak(x, y) * Flat(x, y) + Bias(x, y) + DarkCurrent(x, y) * exposure;
            },
            seed);
    }
    SampleFrame BiasFrame(unsigned seed) const {
        return Frame([&](int x, int y) { return Bias(x, y); }, seed);
    }
    SampleFrame DarkFrame(double exposure, unsigned seed) const {
        return Frame([&](int x, int y) { return Bias(x, y) + DarkCurrent(x, y) * exposure; }, seed);
    }
    SampleFrame FlatFrame(double exposure, unsigned seed) const {
        return Frame(
            [&](int x, int y) {
                return 20000.0 * Flat(x, y) + Bias(x, y) + DarkCurrent(x, y) * exposure;
            },
            seed);
    }

    // The mean of the flat over rows top ... bottom: a reduced frame is the streak times it.
    double FlatMean(int top, int bottom) const {
        double sum = 0.0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = 0; x < width; ++x) {
                sum += Flat(x, y);
            }
        }
        return sum / ((bottom - top + 1) * width);
    }
    // The profile a perfect reduction gives for the band top ... bottom (normalised there).
    std::vector<double> TrueProfile(int top, int bottom) const {
        const double scale = FlatMean(top, bottom);
        std::vector<double> profile(static_cast<std::size_t>(width), 0.0);
        for (int x = 0; x < width; ++x) {
            for (int y = top; y <= bottom; ++y) {
                profile[static_cast<std::size_t>(x)] += Streak(x, y) * scale;
            }
        }
        return profile;
    }
};

// Each column of a frame summed over rows top ... bottom.
inline std::vector<double> ColumnSums(const SampleFrame& f, int top, int bottom) {
    std::vector<double> sums(static_cast<std::size_t>(f.width), 0.0);
    for (int y = top; y <= bottom; ++y) {
        for (int x = 0; x < f.width; ++x) {
            sums[static_cast<std::size_t>(x)] += f.At(x, y);
        }
    }
    return sums;
}

// The largest difference between two profiles of one length.
inline double LargestDifference(const std::vector<double>& a, const std::vector<double>& b) {
    double largest = 0.0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        largest = std::max(largest, std::fabs(a[i] - b[i]));
    }
    return largest;
}

// The root-mean-square difference of two profiles of one length.
inline double RmsDifference(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    }
    return std::sqrt(sum / static_cast<double>(a.size()));
}

// Twenty 72 x 40 frames of a streak moved a little in every frame, with noise of 30; frame 7
// carries a cosmic-ray hit of 20000 at (40, 21) when `hit`.
inline std::vector<SampleFrame> JitteredStreakFrames(bool hit) {
    std::vector<SampleFrame> frames;
    for (int k = 0; k < 20; ++k) {
        std::mt19937 random(static_cast<unsigned>(1000 + k));
        std::normal_distribution<double> gauss(0.0, 30.0);
        SampleFrame f = MakeSampleFrame(72, 40);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 72; ++x) {
                const double u = x - 0.7 * (k % 5) + 0.3 * (k % 3);
                const double v = y + 0.45 * (k % 4) - 0.8 * (k % 2);
                const double across = (v - 20.0) / 2.0;
                double s =
                    800.0 + 3000.0 * std::exp(-0.5 * across * across) * (1.3 + std::sin(u / 7.0));
                s += gauss(random);
                if (hit && k == 7 && x == 40 && y == 21) {
                    s += 20000.0;
                }
                f.values[static_cast<std::size_t>(y * 72 + x)] = static_cast<float>(s);
            }
        }
        frames.push_back(std::move(f));
    }
    return frames;
}
