#include "core/calibration/LineCentre.h"
#include "core/spectrum/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// A sloping continuum with Gaussian features at the given centres (negative depth: absorption).
std::vector<float> Profile(std::initializer_list<std::pair<double, double>> features,
                           double sigma = 2.0, double slope = 3.0) {
    std::vector<float> p(200);
    for (int x = 0; x < 200; ++x) {
        double v = 1000.0 + slope * x;
        for (const auto& [centre, depth] : features)
            v += depth * std::exp(-0.5 * (x - centre) * (x - centre) / (sigma * sigma));
        p[static_cast<std::size_t>(x)] = static_cast<float>(v);
    }
    return p;
}

} // namespace

TEST(LineCentre, FindsTheSubPixelCentreOfTheNearestFeature) {
    struct Case {
        const char* what;
        std::vector<float> profile;
        double picked;
        double centre;
        bool absorption;
    };
    const Case cases[] = {
        {"absorption on a slope", Profile({{100.3, -400.0}}), 98.0, 100.3, true},
        {"picked on the other side", Profile({{100.3, -400.0}}), 104.6, 100.3, true},
        {"emission", Profile({{60.8, 500.0}}), 62.0, 60.8, false},
        {"narrow line", Profile({{120.45, -300.0}}, 1.0), 121.0, 120.45, true},
        {"wide line", Profile({{80.2, -300.0}}, 4.0), 77.0, 80.2, true},
        {"nearest of two", Profile({{100.0, -400.0}, {114.0, -300.0}}), 109.0, 114.0, true},
        {"the other one", Profile({{100.0, -400.0}, {114.0, -300.0}}), 105.0, 100.0, true},
        {"near the start", Profile({{3.4, -400.0}}), 3.0, 3.4, true},
    };
    for (const Case& c : cases) {
        const LineCentre found = FindLineCentre(c.profile, c.picked);
        ASSERT_TRUE(found.found) << c.what;
        EXPECT_NEAR(found.column, c.centre, 0.02) << c.what;
        EXPECT_EQ(found.absorption, c.absorption) << c.what;
    }
}

TEST(LineCentre, FindsNothingWithoutAFeatureInReach) {
    EXPECT_FALSE(FindLineCentre(Profile({}, 2.0, 0.0), 100.0).found);      // flat
    // Noise alone: wiggles of a few units on a flat continuum.
    std::mt19937 random(7);
    std::vector<float> noise(200);
    for (float& n : noise)
        n = static_cast<float>(static_cast<int>(random() % 13) - 6);
    std::vector<float> noisy = Profile({}, 2.0, 0.0);
    for (std::size_t i = 0; i < noisy.size(); ++i)
        noisy[i] += noise[i];
    for (const double picked : {50.0, 100.0, 150.0})
        EXPECT_FALSE(FindLineCentre(noisy, picked).found) << picked;
    // The same noise does not hide a real line.
    std::vector<float> lined = Profile({{100.6, -150.0}}, 2.0, 0.0);
    for (std::size_t i = 0; i < lined.size(); ++i)
        lined[i] += noise[i];
    const LineCentre found = FindLineCentre(lined, 99.0);
    ASSERT_TRUE(found.found);
    EXPECT_NEAR(found.column, 100.6, 0.1);
    EXPECT_FALSE(FindLineCentre(Profile({{100.0, -400.0}}), 120.0).found); // too far away
    EXPECT_FALSE(FindLineCentre(std::vector<float>(3, 1.f), 1.0).found);   // too short
    EXPECT_FALSE(FindLineCentre(Profile({{100.0, -400.0}}), std::nan("")).found);
}

// The fit beats a plain centroid where the continuum slopes steeply under the line.
TEST(LineCentre, SlopeDoesNotPullTheCentre) {
    const std::vector<float> steep = Profile({{100.4, -200.0}}, 2.5, 30.0);
    const LineCentre found = FindLineCentre(steep, 100.0);
    ASSERT_TRUE(found.found);
    EXPECT_NEAR(found.column, 100.4, 0.02);
    EXPECT_NEAR(found.sigma, 2.5, 0.05);
}

// A dip of depth 15 and width 2 in noise of deviation 4: the fit settles on it (at a depth under
// 9), but that is not three times the scatter about the fit, so it is no line.
TEST(LineCentre, ADipNoDeeperThanTheNoiseIsRefused) {
    std::mt19937 random(17);
    std::normal_distribution<double> gauss(0.0, 4.0);
    std::vector<float> noisy = Profile({{100.6, -15.0}}, 2.0, 0.0);
    for (float& v : noisy)
        v += static_cast<float>(gauss(random));
    EXPECT_FALSE(FindLineCentre(noisy, 100.0).found);
}

// The graph's raw series starts at its first column, not at 0: the centre comes back in the
// series' own x.
TEST(LineCentre, SeriesCentreIsInTheSeriesX) {
    const std::vector<float> profile = Profile({{100.3, -400.0}});
    Spectrum series;
    series.Init("Raw", static_cast<int>(profile.size()));
    for (std::size_t i = 0; i < profile.size(); ++i)
        series.AddPoint(500.0f + static_cast<float>(i), profile[i]);
    const LineCentre found = FindLineCentreInSeries(series, 598.0);
    ASSERT_TRUE(found.found);
    EXPECT_NEAR(found.column, 600.30, 0.02);
}
