#include "core/frames/Straighten.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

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

namespace {

// An 8-bit grey picture of a slitless observation as a camera saves it: a sky on grey level 20
// whose noise (0.35 levels) mostly rounds to that one level; the zero order, a bright spot at a
// tenth of the width; the first-order streak, 1.6 rows wide, over 30 ... 90 % of the width, its
// brightness changing along the spectrum (faint ends, absorption dips); columns of plain sky
// elsewhere. The line through them lies at a third of the height and is tilted by `degrees`;
// everything is rounded to whole levels. Returned as the R + G + B samples the program takes
// from such a picture.
SampleFrame EightBitObservation(int width, int height, double degrees) {
    const double slope = std::tan(degrees * kRotationRadiansPerDegree);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    std::uint64_t state = 12345;
    auto uniform = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (static_cast<double>(state >> 11) + 0.5) / 9007199254740992.0;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double gauss =
                std::sqrt(-2.0 * std::log(uniform())) * std::cos(6.283185307179586 * uniform());
            double v = 20.0 + 0.35 * gauss;
            const double t = static_cast<double>(x) / width;
            const double centre = height / 3.0 + slope * (x - width / 2.0);
            double brightness = 0.0;
            if (t >= 0.3 && t <= 0.9) {
                brightness = 180.0 * std::sin(3.14159265 * (t - 0.3) / 0.6); // faint at both ends
                brightness *= 1.0 - 0.6 * std::exp(-0.5 * std::pow((t - 0.45) / 0.01, 2)) -
                              0.5 * std::exp(-0.5 * std::pow((t - 0.7) / 0.015, 2));
            }
            const double u = (y - centre) / 1.6;
            v += brightness * std::exp(-0.5 * u * u);
            const double spot = (x - 0.1 * width) / 2.0;
            v += 230.0 * std::exp(-0.5 * (spot * spot + u * u / 0.8));
            const auto level = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
            rgb[i] = rgb[i + 1] = rgb[i + 2] = level;
        }
    }
    return SamplesFromRgb(rgb.data(), width, height);
}

} // namespace

// Most sky pixels share one grey level, so the sky's spread is 0: one grey level stands in for
// the noise, and the columns of plain sky do not count as streak.
TEST(Straighten, EightBitPictureWithSkyOnOneLevel) {
    const SampleFrame f = EightBitObservation(1200, 300, 0.6);
    const StraightenResult r = Straighten(f);
    ASSERT_TRUE(r.found);
    EXPECT_NEAR(r.degrees, 0.60, 0.03);
    RecordProperty("degrees", std::to_string(r.degrees));
    FrameTurn turn;
    TurnFrame(f, r.degrees, &turn);
    double tx = 0, ty = 0;
    turn.Forward(600, 100, tx, ty); // the streak at the middle column
    EXPECT_NEAR(r.band.centre, ty, 0.5);
    EXPECT_LE(r.band.band.top, ty - 3);
    EXPECT_GE(r.band.band.bottom, ty + 3);
    EXPECT_LE(r.band.band.bottom - r.band.band.top, 14);
}

namespace {

// The frame's chosen columns gathered as a reader does: blocks of 7 rows, the last one shorter.
StreakColumns GatheredColumns(const SampleFrame& f) {
    StreakColumns columns = ChooseStreakColumns(f.width, f.height);
    for (int first = 0; first < f.height; first += 7) {
        GatherStreakColumns(f.Row(first), first, std::min(7, f.height - first), columns);
    }
    return columns;
}

struct GatheredCase {
    const char* label;
    SampleFrame (*frame)();
    double degrees;   // the tilt drawn
    double tolerance; // of the gathered columns' angle against the whole frame's
    int bandRows;     // how far either edge of the band may move
};

const GatheredCase kGatheredCases[] = {
    // Every column held: the same angle and band as the whole frame.
    {"narrow, every column",
     [] {
         const double slope = std::tan(2.0 * kRotationRadiansPerDegree);
         return StreakFrame(400, 100, 50.0 - slope * 200, slope, 1.6);
     },
     2.0, 0.0, 0},
    // 1200 columns, 512 held: the 8-bit picture whose sky sits on one level.
    {"wide 8-bit, columns spread", [] { return EightBitObservation(1200, 300, 0.6); }, 0.6, 0.01,
     1},
};

class StraightenGathered : public ::testing::TestWithParam<GatheredCase> {};

} // namespace

// Columns gathered while the rows are read once give the whole frame's tilt and band.
TEST_P(StraightenGathered, MatchesTheWholeFrame) {
    const GatheredCase& c = GetParam();
    const SampleFrame f = c.frame();
    const StraightenResult whole = Straighten(f);
    const StraightenResult gathered = Straighten(GatheredColumns(f));
    ASSERT_TRUE(whole.found);
    ASSERT_TRUE(gathered.found);
    EXPECT_NEAR(gathered.degrees, whole.degrees, c.tolerance);
    if (c.tolerance == 0.0) {
        EXPECT_EQ(gathered.line.columns, whole.line.columns);
    }
    EXPECT_NEAR(gathered.degrees, c.degrees, 0.03);
    EXPECT_NEAR(gathered.band.centre, whole.band.centre, 0.1);
    EXPECT_NEAR(gathered.band.band.top, whole.band.band.top, c.bandRows);
    EXPECT_NEAR(gathered.band.band.bottom, whole.band.band.bottom, c.bandRows);
    RecordProperty("degrees",
                   std::to_string(gathered.degrees) + " / " + std::to_string(whole.degrees));
}

INSTANTIATE_TEST_SUITE_P(Cases, StraightenGathered, ::testing::ValuesIn(kGatheredCases),
                         [](const ::testing::TestParamInfo<GatheredCase>& info) {
                             std::string name = info.param.label;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });
