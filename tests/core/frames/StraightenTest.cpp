#include "core/frames/Straighten.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A sky of 100 with a small deterministic ripple and a Gaussian streak (sigma rows) whose centre
// row is row0 + slope x column, 2000 above the sky, over columns 20 ... width - 21.
SampleFrame StreakFrame(int width, int height, double row0, double slope, double sigma) {
    SampleFrame f = MakeSampleFrame(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double v = 100.0 + 3.0 * std::sin(0.7 * x + 1.3 * y);
            if (x >= 20 && x < width - 20) {
                const double u = (y - (row0 + slope * x)) / sigma;
                v += 2000.0 * std::exp(-0.5 * u * u);
            }
            f.values[static_cast<std::size_t>(y) * width + x] = static_cast<float>(v);
        }
    }
    return f;
}

} // namespace

TEST(Straighten, FitFindsTheTiltOfSyntheticStreaks) {
    const double degrees[] = {-3.0, -0.5, 0.0, 0.25, 1.5};
    for (const double d : degrees) {
        const double slope = std::tan(d * kRotationRadiansPerDegree);
        const SampleFrame f = StreakFrame(400, 80, 40.0 - slope * 200, slope, 1.6);
        const StreakLine line = FitStreak(FindStreak(f));
        ASSERT_TRUE(line.found) << d;
        EXPECT_NEAR(line.degrees, d, 0.005) << d;
        EXPECT_NEAR(line.rowAtZero + line.slope * 200, 40.0, 0.05) << d;
        EXPECT_EQ(line.columns, 360) << d; // the columns with the streak, no others
    }
}

TEST(Straighten, FindsNothingWithoutAStreak) {
    SampleFrame flat = MakeSampleFrame(100, 40);
    std::fill(flat.values.begin(), flat.values.end(), 100.f);
    EXPECT_TRUE(FindStreak(flat).empty());
    EXPECT_FALSE(Straighten(flat).found);
    EXPECT_FALSE(Straighten(SampleFrame{}).found);
    // A single bright spot is not a line.
    flat.values[20 * 100 + 50] = 5000.f;
    EXPECT_FALSE(FitStreak(FindStreak(flat)).found);
}

// One wild column (a hot pixel far from the streak) is dropped from the fit.
TEST(Straighten, FitDropsOutliers) {
    const double slope = std::tan(1.0 * kRotationRadiansPerDegree);
    SampleFrame f = StreakFrame(300, 80, 30.0, slope, 1.5);
    for (int y = 70; y < 73; ++y)
        f.values[static_cast<std::size_t>(y) * 300 + 150] = 60000.f;
    const StreakLine line = FitStreak(FindStreak(f));
    ASSERT_TRUE(line.found);
    EXPECT_NEAR(line.degrees, 1.0, 0.005);
    EXPECT_EQ(line.columns, 259);
}

TEST(Straighten, BandCoversTheLevelStreak) {
    struct Case {
        double row, sigma;
    };
    const Case cases[] = {{30.3, 1.5}, {50.0, 3.0}, {12.7, 1.0}};
    for (const Case& c : cases) {
        const StreakBand b = BandAcrossStreak(StreakFrame(200, 80, c.row, 0.0, c.sigma));
        ASSERT_TRUE(b.found);
        EXPECT_NEAR(b.centre, c.row, 0.05) << c.row;
        // A sampled Gaussian's second moment also holds a twelfth of a pixel squared.
        EXPECT_NEAR(b.sigma, std::sqrt(c.sigma * c.sigma + 1.0 / 12), 0.05) << c.row;
        EXPECT_EQ(b.band.top, static_cast<int>(std::floor(b.centre - 2.5 * b.sigma))) << c.row;
        EXPECT_EQ(b.band.bottom, static_cast<int>(std::ceil(b.centre + 2.5 * b.sigma))) << c.row;
    }
}

// Straightening a tilted streak: the angle that levels it, and the band over it in the turned
// frame.
TEST(Straighten, TurnsByTheTiltAndPlacesTheBand) {
    const double slope = std::tan(2.0 * kRotationRadiansPerDegree);
    const SampleFrame f = StreakFrame(400, 100, 50.0 - slope * 200, slope, 1.6);
    const StraightenResult r = Straighten(f);
    ASSERT_TRUE(r.found);
    EXPECT_NEAR(r.degrees, 2.0, 0.005);
    FrameTurn turn;
    TurnFrame(f, r.degrees, &turn);
    double tx = 0, ty = 0;
    turn.Forward(200, 50, tx, ty); // a point on the streak
    EXPECT_NEAR(r.band.centre, ty, 0.1);
    EXPECT_LE(r.band.band.top, ty - 3.5);
    EXPECT_GE(r.band.band.bottom, ty + 3.5);
    EXPECT_LE(r.band.band.bottom - r.band.band.top, 11);
}
