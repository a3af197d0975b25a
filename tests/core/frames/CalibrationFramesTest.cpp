// Calibration frames: the per-pixel combination of many frames, the reduction of a light by
// bias, dark and flat masters on a synthetic observation with a known truth, and the cleaning
// of isolated hot and cosmic-ray pixels from one frame.
#include "core/frames/CalibrationFrames.h"
#include "support/SyntheticObservation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct CombineCase {
    const char* label;
    StackRejection rule;
    std::vector<float> values;
    double expected;
};

// Twenty values around 100 and one cosmic-ray hit.
std::vector<float> TwentyWithAHit() {
    std::vector<float> v;
    for (int i = 0; i < 19; ++i) {
        v.push_back(100.f + static_cast<float>((i * 7) % 5) - 2.f);
    }
    v.push_back(5000.f);
    return v;
}

double MeanOfFirst19() {
    const std::vector<float> v = TwentyWithAHit();
    double sum = 0.0;
    for (int i = 0; i < 19; ++i) {
        sum += v[static_cast<std::size_t>(i)];
    }
    return sum / 19.0;
}

// Integer samples where most equal the median (no median absolute deviation) and one hit.
std::vector<float> QuantisedWithAHit() {
    std::vector<float> v(15, 100.f);
    v.insert(v.end(), {101.f, 101.f, 99.f, 99.f, 180.f});
    return v;
}

const CombineCase kCombineCases[] = {
    {"OneHitInTwentyIsLeftOut", StackRejection::SigmaClip, TwentyWithAHit(), MeanOfFirst19()},
    {"PlainMeanKeepsTheHit", StackRejection::None, TwentyWithAHit(),
     (MeanOfFirst19() * 19.0 + 5000.0) / 20.0},
    {"FewValuesGiveTheirMedian", StackRejection::SigmaClip, {10.f, 50.f, 11.f, 12.f}, 11.5},
    {"TwoValuesGiveTheirMean", StackRejection::SigmaClip, {10.f, 20.f}, 15.0},
    {"MedianRule", StackRejection::Median, {1.f, 2.f, 3.f, 4.f, 100.f, 200.f}, 3.5},
    {"NonFiniteValuesAreLeftOut", StackRejection::None, {kNaN, 5.f, kInf, 7.f}, 6.0},
    {"QuantisedSamplesStillRejectTheHit", StackRejection::SigmaClip, QuantisedWithAHit(), 100.0},
    {"NoValues", StackRejection::SigmaClip, {kNaN}, 0.0},
};

class CombinePixelCases : public ::testing::TestWithParam<CombineCase> {};

} // namespace

TEST_P(CombinePixelCases, Combines) {
    const CombineCase& c = GetParam();
    std::vector<float> values = c.values;
    EXPECT_NEAR(CombinePixel(values.data(), static_cast<int>(values.size()), c.rule), c.expected,
                1e-4);
}

INSTANTIATE_TEST_SUITE_P(CalibrationFrames, CombinePixelCases, ::testing::ValuesIn(kCombineCases),
                         [](const auto& info) { return std::string(info.param.label); });

// A block at a time gives what combining every pixel at once gives, however small the blocks.
TEST(CalibrationFrames, BlocksOfRowsCombineAsWholeFrames) {
    const int width = 13;
    const int height = 9;
    const int frames = 7;
    auto value = [](int k, int x, int y) {
        return static_cast<float>((x * 31 + y * 17 + k * 11) % 23) + (k == 3 && x == 5 ? 900 : 0);
    };
    for (const std::size_t budget :
         {std::size_t{1}, std::size_t{width * frames * 4 * 4}, std::size_t{64} << 20}) {
        BlockCombiner combiner;
        ASSERT_TRUE(combiner.Start(width, height, frames, StackRejection::SigmaClip, budget));
        while (!combiner.Done()) {
            for (int k = 0; k < frames; ++k) {
                float* rows = combiner.Fill(k);
                for (int r = 0; r < combiner.RowCount(); ++r) {
                    for (int x = 0; x < width; ++x) {
                        rows[r * width + x] = value(k, x, combiner.FirstRow() + r);
                    }
                }
            }
            combiner.Combine();
        }
        const SampleFrame combined = combiner.Take();
        ASSERT_EQ(combined.width, width);
        ASSERT_EQ(combined.height, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::vector<float> pixel;
                for (int k = 0; k < frames; ++k) {
                    pixel.push_back(value(k, x, y));
                }
                EXPECT_EQ(combined.At(x, y),
                          CombinePixel(pixel.data(), frames, StackRejection::SigmaClip))
                    << "budget " << budget << " at " << x << ", " << y;
            }
        }
    }
}

namespace {

// The master of `count` frames made by `make(seed)`, combined as masters are.
template <typename Make> SampleFrame Master(int count, unsigned firstSeed, Make make) {
    std::vector<SampleFrame> frames;
    for (int k = 0; k < count; ++k) {
        frames.push_back(make(firstSeed + static_cast<unsigned>(k)));
    }
    BlockCombiner combiner;
    combiner.Start(frames[0].width, frames[0].height, count, StackRejection::SigmaClip);
    while (!combiner.Done()) {
        const std::size_t first = static_cast<std::size_t>(combiner.FirstRow()) *
                                  static_cast<std::size_t>(frames[0].width);
        const std::size_t n = static_cast<std::size_t>(combiner.RowCount()) *
                              static_cast<std::size_t>(frames[0].width);
        for (int k = 0; k < count; ++k) {
            std::copy_n(frames[static_cast<std::size_t>(k)].values.begin() +
                            static_cast<std::ptrdiff_t>(first),
                        n, combiner.Fill(k));
        }
        combiner.Combine();
    }
    return combiner.Take();
}

constexpr int kTop = 15;
constexpr int kBottom = 25;
// The noise of a reduced column sum over the 11 band rows: a light of 5 per pixel, with 8-frame
// bias and dark masters (the dark taken off twice over: 60 s against 30 s) about 6.4 per
// pixel, divided by flat levels down to about 0.7: some 25 to 30 per column.
constexpr double kColumnNoise = 30.0;

struct Observed {
    SyntheticObservation scene;
    SampleFrame bias;
    SampleFrame dark;
    SampleFrame flat;
    SampleFrame light;
    CalibrationSet Set() const {
        CalibrationSet set;
        set.bias = &bias;
        set.dark = &dark;
        set.flat = &flat;
        set.lightExposure = 60.0;
        set.darkExposure = 30.0;
        set.flatExposure = 2.0;
        return set;
    }
};

Observed Observe() {
    Observed o;
    o.bias = Master(8, 100, [&](unsigned s) { return o.scene.BiasFrame(s); });
    o.dark = Master(8, 200, [&](unsigned s) { return o.scene.DarkFrame(30.0, s); });
    o.flat = Master(8, 300, [&](unsigned s) { return o.scene.FlatFrame(2.0, s); });
    o.light = o.scene.Light(60.0, 7);
    return o;
}

} // namespace

// Bias, a dark scaled from 30 s to the light's 60 s, and a flat normalised over the band: the
// band's profile is the true streak's within the noise, where the raw one is thousands off.
TEST(CalibrationFrames, ReducedProfileMatchesTheTruth) {
    Observed o = Observe();
    const std::vector<double> truth = o.scene.TrueProfile(kTop, kBottom);
    ASSERT_GT(LargestDifference(ColumnSums(o.light, kTop, kBottom), truth), 3000.0);

    ASSERT_TRUE(ApplyCalibration(o.light, o.Set(), SampleBand{kTop, kBottom}));
    const std::vector<double> reduced = ColumnSums(o.light, kTop, kBottom);
    EXPECT_LT(RmsDifference(reduced, truth), kColumnNoise);
    EXPECT_LT(LargestDifference(reduced, truth), 4.0 * kColumnNoise);
}

struct ScaleCase {
    const char* label;
    double exposure;
    double darkExposure;
    bool haveBias;
    double expected;
};

const ScaleCase kScaleCases[] = {
    {"BothKnownWithABias", 60.0, 30.0, true, 2.0},
    {"ShorterLight", 10.0, 40.0, true, 0.25},
    {"NoBiasTakesTheDarkWhole", 60.0, 30.0, false, 1.0},
    {"LightUnknown", 0.0, 30.0, true, 1.0},
    {"DarkUnknown", 60.0, 0.0, true, 1.0},
    {"NotANumber", std::nan(""), 30.0, true, 1.0},
};

class DarkScaleCases : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(DarkScaleCases, Scales) {
    const ScaleCase& c = GetParam();
    EXPECT_DOUBLE_EQ(DarkScale(c.exposure, c.darkExposure, c.haveBias), c.expected);
}

INSTANTIATE_TEST_SUITE_P(CalibrationFrames, DarkScaleCases, ::testing::ValuesIn(kScaleCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Without noise the arithmetic shows exactly: with a bias the hot pixel's current is scaled to
// the light's exposure and goes; without one the dark (bias and all) is taken off as it is.
TEST(CalibrationFrames, DarkCurrentIsScaledByExposureOnlyAboveABias) {
    SyntheticObservation scene;
    scene.noise = 0.0;
    const SampleFrame bias = scene.BiasFrame(1);
    const SampleFrame dark = scene.DarkFrame(30.0, 2);
    const SampleFrame light = scene.Light(60.0, 3);
    const int x = scene.hot[0].x;
    const int y = scene.hot[0].y;
    const double signal = scene.Streak(x, y) * scene.Flat(x, y);

    CalibrationSet set;
    set.bias = &bias;
    set.dark = &dark;
    set.lightExposure = 60.0;
    set.darkExposure = 30.0;
    SampleFrame reduced = light;
    ASSERT_TRUE(ApplyCalibration(reduced, set, SampleBand{}));
    EXPECT_NEAR(reduced.At(x, y), signal, 0.05);
    EXPECT_NEAR(reduced.At(5, 3), scene.Streak(5, 3) * scene.Flat(5, 3), 0.05);

    set.bias = nullptr;
    reduced = light;
    ASSERT_TRUE(ApplyCalibration(reduced, set, SampleBand{}));
    EXPECT_NEAR(reduced.At(x, y), light.At(x, y) - dark.At(x, y), 0.05);
}

// The flat is normalised to 1 over the band: a uniform light comes out at the band's mean
// level; a dead flat pixel divides nothing.
TEST(CalibrationFrames, FlatIsNormalisedOverTheBand) {
    SampleFrame flat = MakeSampleFrame(20, 10);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            flat.values[static_cast<std::size_t>(y * 20 + x)] = y < 5 ? 1000.f : 3000.f;
        }
    }
    flat.values[static_cast<std::size_t>(7 * 20 + 4)] = 0.f;
    SampleFrame light = MakeSampleFrame(20, 10);
    std::fill(light.values.begin(), light.values.end(), 600.f);
    CalibrationSet set;
    set.flat = &flat;
    // Band rows 4 ... 5: a mean flat level of 2000.
    ASSERT_TRUE(ApplyCalibration(light, set, SampleBand{4, 5}));
    EXPECT_FLOAT_EQ(light.At(0, 0), 1200.f);
    EXPECT_FLOAT_EQ(light.At(0, 9), 400.f);
    EXPECT_FLOAT_EQ(light.At(4, 7), 600.f);
}

TEST(CalibrationFrames, MismatchNamesBothFiles) {
    EXPECT_EQ(FrameMismatchMessage("dark", "d.fits", {640, 480, 16}, "light.ser", {800, 600, 8}),
              "The dark frame 'd.fits' (640 x 480, 16-bit) does not match 'light.ser' (800 x 600, "
              "8-bit): calibration frames must have the size and depth of the picture they "
              "correct.");
    EXPECT_EQ(FrameMismatchMessage("flat", "f.fits", {64, 48, -32}, "l.png", {64, 48, 0}),
              "The flat frame 'f.fits' (64 x 48, 32-bit floating-point) does not match 'l.png' "
              "(64 x 48, an 8-bit colour picture): calibration frames must have the size and "
              "depth of the picture they correct.");
}

// Cosmic-ray hits (one pixel on the sky, a short track, one on the streak's crest) and hot
// pixels left in a frame reduced without a dark are replaced; the streak and its line stay.
TEST(CalibrationFrames, CleaningRemovesIsolatedHitsAndKeepsTheStreak) {
    Observed o = Observe();
    CalibrationSet set = o.Set();
    ASSERT_TRUE(ApplyCalibration(o.light, set, SampleBand{kTop, kBottom}));
    const SampleFrame clean = o.light;
    const std::vector<double> truth = o.scene.TrueProfile(kTop, kBottom);

    // Cleaning a frame without hits changes its profile by far less than its noise.
    SampleFrame untouched = clean;
    CleanCosmicPixels(untouched);
    EXPECT_LT(
        LargestDifference(ColumnSums(untouched, kTop, kBottom), ColumnSums(clean, kTop, kBottom)),
        kColumnNoise);

    struct Hit {
        int x;
        int y;
        float height;
    };
    const Hit hits[] = {{40, 8, 3000.f},   {100, 23, 2500.f}, {101, 23, 2600.f},
                        {102, 24, 2400.f}, {45, 20, 6000.f},  {20, 17, 800.f}};
    SampleFrame hit = clean;
    for (const Hit& h : hits) {
        hit.values[static_cast<std::size_t>(h.y * hit.width + h.x)] += h.height;
    }
    ASSERT_GT(LargestDifference(ColumnSums(hit, kTop, kBottom), truth), 2000.0);
    CleanCosmicPixels(hit);
    for (const Hit& h : hits) {
        EXPECT_NEAR(hit.At(h.x, h.y), clean.At(h.x, h.y), 12.0 * o.scene.noise)
            << "hit at " << h.x << ", " << h.y;
    }
    const std::vector<double> cleaned = ColumnSums(hit, kTop, kBottom);
    EXPECT_LT(RmsDifference(cleaned, truth), kColumnNoise);
    EXPECT_LT(LargestDifference(cleaned, truth), 4.0 * kColumnNoise);

    // Hot pixels a dark did not take off are isolated too.
    SampleFrame hot = o.scene.Light(60.0, 11);
    set.dark = nullptr;
    ASSERT_TRUE(ApplyCalibration(hot, set, SampleBand{kTop, kBottom}));
    CleanCosmicPixels(hot);
    for (const SyntheticObservation::Hot& h : o.scene.hot) {
        EXPECT_LT(hot.At(h.x, h.y), clean.At(h.x, h.y) + 200.0) << "hot pixel " << h.x;
    }
}
