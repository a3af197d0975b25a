// A calibrated spectrum on a linear wavelength grid: a polynomial calibration is resampled
// conserving the flux integral; a linear one is passed through untouched.
#include "core/spectrum/LinearResample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A stellar-looking spectrum: a sloped continuum with a deep and a shallow absorption line
// and a narrow emission line (values per angstrom).
double Flux(double w) {
    const auto g = [w](double centre, double sigma, double amount) {
        return amount * std::exp(-0.5 * (w - centre) * (w - centre) / (sigma * sigma));
    };
    return 1000.0 + 0.05 * (w - 4000.0) - g(4861.3, 4.0, 600.0) - g(4340.5, 2.5, 200.0) +
           g(4500.0, 1.5, 400.0);
}

// Sum of value x bin width over the input bins (edges halfway between samples, the ends
// mirrored), between the wavelengths a and b.
double InputIntegral(const std::vector<double>& x, const std::vector<double>& y, double a,
                     double b) {
    double sum = 0.0;
    const size_t n = x.size();
    for (size_t i = 0; i < n; ++i) {
        const double lo = i == 0 ? x[0] - (x[1] - x[0]) / 2 : (x[i - 1] + x[i]) / 2;
        const double hi = i + 1 == n ? x[n - 1] + (x[n - 1] - x[n - 2]) / 2 : (x[i] + x[i + 1]) / 2;
        sum += y[i] * std::max(0.0, std::min(hi, b) - std::max(lo, a));
    }
    return sum;
}

struct Grid {
    const char* name;
    double c0, c1, c2, c3; // wavelength of pixel p
    int count;
};

class Resampling : public ::testing::TestWithParam<Grid> {};

TEST_P(Resampling, ConservesTheFluxIntegral) {
    const Grid g = GetParam();
    Spectrum series;
    ASSERT_EQ(series.Init("Intensity", g.count), 0);
    std::vector<double> x;
    std::vector<double> y;
    for (int p = 0; p < g.count; ++p) {
        const double w = g.c0 + p * (g.c1 + p * (g.c2 + p * g.c3));
        series.AddPoint(static_cast<float>(w), static_cast<float>(Flux(w)));
        x.push_back(static_cast<float>(w));
        y.push_back(static_cast<float>(Flux(w)));
    }
    LinearSpectrum linear;
    std::string error;
    ASSERT_EQ(ToLinearSpectrum(series, false, linear, error), 0) << error;
    EXPECT_TRUE(linear.resampled);
    ASSERT_EQ(linear.values.size(), static_cast<size_t>(g.count));
    EXPECT_DOUBLE_EQ(linear.start, x.front());
    EXPECT_NEAR(LinearWavelength(linear, g.count - 1), x.back(), 1e-6);

    // The whole spectrum, and each line alone: the flux of a region is kept within 0.1 %.
    const double half = linear.step / 2;
    const double wholeLo = linear.start - half;
    const double wholeHi = LinearWavelength(linear, g.count - 1) + half;
    struct Region {
        double lo, hi;
    };
    for (Region r :
         {Region{wholeLo, wholeHi}, Region{4840, 4880}, Region{4330, 4350}, Region{4490, 4510}}) {
        const int first = static_cast<int>(std::ceil((r.lo - linear.start) / linear.step));
        const int last = static_cast<int>(std::floor((r.hi - linear.start) / linear.step));
        double out = 0.0;
        for (int j = std::max(first, 0); j <= std::min(last, g.count - 1); ++j)
            out += linear.values[static_cast<size_t>(j)] * linear.step;
        // The same output bins' span in the input.
        const double a = linear.start + (std::max(first, 0) - 0.5) * linear.step;
        const double b = linear.start + (std::min(last, g.count - 1) + 0.5) * linear.step;
        const double in = InputIntegral(x, y, std::max(a, wholeLo), std::min(b, wholeHi));
        EXPECT_NEAR(out / in, 1.0, 1e-3) << g.name << " region " << r.lo << " ... " << r.hi;
    }
    // And the resampled curve still follows the spectrum where it is smooth.
    const int mid = g.count / 2;
    const double w = LinearWavelength(linear, mid);
    if (std::fabs(w - 4861.3) > 30 && std::fabs(w - 4500) > 20 && std::fabs(w - 4340.5) > 20) {
        EXPECT_NEAR(linear.values[static_cast<size_t>(mid)], Flux(w), 1.0) << g.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Calibrations, Resampling,
                         ::testing::Values(Grid{"quadratic", 3900, 1.6, 2.0e-4, 0, 1600},
                                           Grid{"cubic", 3950, 2.4, -3.0e-4, 1.0e-7, 900},
                                           Grid{"coarse", 4000, 4.0, 1.0e-3, 0, 300},
                                           Grid{"fine", 4200, 0.5, 2.0e-5, 0, 1600}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Resampling, KeepsAConstantSpectrumConstant) {
    std::vector<double> x;
    std::vector<double> y;
    for (int p = 0; p < 200; ++p) {
        x.push_back(5000 + 2.0 * p + 0.01 * p * p);
        y.push_back(7.5);
    }
    std::vector<double> out;
    ASSERT_EQ(ResampleFluxConserving(x, y, 5000.0, 1.98, 400, out), 0);
    for (double v : out)
        ASSERT_NEAR(v, 7.5, 1e-9);
}

TEST(Resampling, PassesALinearCalibrationThrough) {
    Spectrum series;
    series.Init("Intensity", 5);
    for (int i = 0; i < 5; ++i)
        series.AddPoint(6000.0f + 2.5f * i, 10.0f * (i + 1));
    LinearSpectrum linear;
    std::string error;
    ASSERT_EQ(ToLinearSpectrum(series, true, linear, error), 0);
    EXPECT_FALSE(linear.resampled);
    EXPECT_DOUBLE_EQ(linear.start, 6000.0);
    EXPECT_DOUBLE_EQ(linear.step, 2.5);
    EXPECT_EQ(linear.values, (std::vector<float>{10, 20, 30, 40, 50}));
}

TEST(Resampling, RefusesWavelengthsThatDoNotIncrease) {
    Spectrum series;
    series.Init("Intensity", 4);
    for (float w : {6000.0f, 6002.0f, 6001.0f, 6003.0f})
        series.AddPoint(w, 1.0f);
    LinearSpectrum linear;
    std::string error;
    for (bool linearCalibration : {false, true}) {
        EXPECT_EQ(ToLinearSpectrum(series, linearCalibration, linear, error), 1);
        EXPECT_EQ(error, "The wavelengths of the spectrum do not increase from point to point: "
                         "check the calibration.");
    }
    Spectrum one;
    one.Init("Intensity", 1);
    one.AddPoint(6000.0f, 1.0f);
    EXPECT_EQ(ToLinearSpectrum(one, false, linear, error), 1);
    EXPECT_EQ(error, "The spectrum holds fewer than two points.");
}

} // namespace

// Each output is a weighted mean of inputs: its sigma is the root of the squared weights times
// the inputs' variances. On the input's own grid the sigmas pass through; over bins twice as
// wide, two equal sigmas become sigma / sqrt(2).
TEST(Resampling, CarriesTheUncertaintiesWithTheValues) {
    const std::vector<double> x = {0, 1, 2, 3, 4, 5};
    const std::vector<double> sigma = {1, 2, 3, 4, 5, 6};
    std::vector<double> out;
    ASSERT_EQ(ResampleErrorsFluxConserving(x, sigma, 0.0, 1.0, 6, out), 0);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(out[i], sigma[i], 1e-12) << i;
    const std::vector<double> even(6, 2.0);
    ASSERT_EQ(ResampleErrorsFluxConserving(x, even, 0.5, 2.0, 3, out), 0);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(out[i], 2.0 / std::sqrt(2.0), 1e-12) << i;

    // Through ToLinearSpectrum, a polynomial calibration's series brings them along.
    Spectrum s;
    s.Init("Intensity", 4);
    s.EnableErrors();
    for (int i = 0; i < 4; ++i)
        s.AddPoint(static_cast<float>(4000 + i * i), 100.0f, 5.0f);
    LinearSpectrum linear;
    std::string error;
    ASSERT_EQ(ToLinearSpectrum(s, false, linear, error), 0) << error;
    ASSERT_EQ(linear.errors.size(), linear.values.size());
    for (const float e : linear.errors) {
        EXPECT_GT(e, 0.0f);
        EXPECT_LE(e, 5.0f);
    }
    s.DropErrors();
    ASSERT_EQ(ToLinearSpectrum(s, false, linear, error), 0) << error;
    EXPECT_TRUE(linear.errors.empty());
}
