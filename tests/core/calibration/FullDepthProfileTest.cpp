#include "core/calibration/ProfileSeries.h"
#include "core/calibration/SampleProfile.h"
#include "core/frames/SampleFrame.h"

#include <gtest/gtest.h>

#include <set>

namespace {

std::vector<float> Values(const SampleProfile& p) {
    std::vector<float> v;
    for (const ProfileSample& s : p.Samples())
        v.push_back(s.value);
    return v;
}

// A 16-bit frame of a dim spectrum: 187 ADU of sky, a streak in rows 20 ... 30 rising to 1715
// ADU along the columns.
SampleFrame DimSpectrum() {
    SampleFrame f = MakeSampleFrame(200, 50);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            f.values[static_cast<size_t>(y) * 200 + x] =
                (y >= 20 && y <= 30) ? 187.f + 1528.f * x / 199.f : 187.f;
    return f;
}

} // namespace

TEST(FullDepthProfile, SumsTheSamplesInFloatingPoint) {
    struct Case {
        const char* what;
        float sample;
        int top, bottom;
        bool subtract;
        float fraction;
        float expected;
    };
    const Case cases[] = {
        {"plain", 1000.5f, 20, 30, false, 0.85f, 11005.5f},
        {"clamped band", 2.25f, -5, 3, false, 0.85f, 9.f},
        {"background, 0.85 of the level per row", 1000.f, 20, 30, true, 0.85f, 1650.f},
        {"background larger than the band stays negative", 1000.f, 20, 30, true, 1.5f, -5500.f},
        {"bias-subtracted data below zero", -2.5f, 20, 30, false, 0.85f, -27.5f},
    };
    for (const Case& c : cases) {
        SampleFrame f = MakeSampleFrame(100, 50);
        std::fill(f.values.begin(), f.values.end(), c.sample);
        SampleProfile p;
        ASSERT_EQ(
            p.ExtractSamples(f.values.data(), 100, 50, c.top, c.bottom, c.subtract, c.fraction), 0)
            << c.what;
        EXPECT_TRUE(p.IsFullDepth());
        for (const float v : Values(p))
            ASSERT_NEAR(v, c.expected, 1e-3) << c.what; // 0.85f is not 0.85 exactly
    }
}

// The sky patch is the 8-bit rule's: ten columns from the middle, ten rows 20 above the band.
TEST(FullDepthProfile, BackgroundComesFromTheSamePatchAsThe8BitRule) {
    SampleFrame f = MakeSampleFrame(100, 50);
    std::fill(f.values.begin(), f.values.end(), 100.f);
    for (int y = 0; y < 10; ++y)
        for (int x = 50; x < 60; ++x)
            f.values[static_cast<size_t>(y) * 100 + x] = 40.f; // the patch for rows 20 ... 30
    EXPECT_DOUBLE_EQ(SampleProfile::EstimateSampleBackground(f.values.data(), 100, 50, 20, 30),
                     40.0);
    SampleProfile p;
    ASSERT_EQ(p.ExtractSamples(f.values.data(), 100, 50, 20, 30, true, 0.5f), 0);
    EXPECT_FLOAT_EQ(p.Samples()[0].value, 1100.f - 0.5f * 40.f * 11);
}

// Full depth of the samples R + G + B gives the 8-bit profile exactly; the 8-bit picture of a dim
// 16-bit frame (its high byte) loses almost every level the samples hold.
TEST(FullDepthProfile, KeepsTheLevelsThe8BitPictureLoses) {
    const SampleFrame dim = DimSpectrum();
    std::vector<std::uint8_t> rgb;
    for (const float v : dim.values) {
        const auto grey = static_cast<std::uint8_t>(static_cast<int>(v) >> 8);
        rgb.insert(rgb.end(), {grey, grey, grey});
    }
    SampleProfile eightBit;
    SampleProfile full;
    ASSERT_EQ(eightBit.Extract(rgb.data(), 200, 50, 20, 30, false), 0);
    ASSERT_EQ(full.ExtractSamples(dim.values.data(), 200, 50, 20, 30, false), 0);
    const std::vector<float> a = Values(eightBit);
    const std::vector<float> b = Values(full);
    EXPECT_LE(std::set<float>(a.begin(), a.end()).size(), 7u);
    EXPECT_EQ(std::set<float>(b.begin(), b.end()).size(), 200u);
    EXPECT_FLOAT_EQ(b[0], 11 * 187.f);
    EXPECT_FLOAT_EQ(b[199], 11 * 1715.f);

    const SampleFrame sums = SamplesFromRgb(rgb.data(), 200, 50);
    SampleProfile same;
    ASSERT_EQ(same.ExtractSamples(sums.values.data(), 200, 50, 20, 30, false), 0);
    EXPECT_EQ(Values(same), a);
}

// The graph's curve is the value: the full-depth sum, or the 8-bit intensity.
TEST(FullDepthProfile, SeriesCarryTheValue) {
    SampleFrame f = MakeSampleFrame(3, 1);
    f.values = {0.25f, 1.5f, 2.75f};
    SampleProfile p;
    ASSERT_EQ(p.ExtractSamples(f.values.data(), 3, 1, 0, 0, false), 0);
    EXPECT_EQ(p.Samples()[2].intensity, 3);
    Spectrum raw;
    ASSERT_EQ(BuildRawSeries(p, raw), 0);
    EXPECT_FLOAT_EQ(raw.points()[1].y, 1.5f);
    const std::uint8_t rgb[] = {1, 1, 1, 2, 2, 2, 3, 3, 3};
    ASSERT_EQ(p.Extract(rgb, 3, 1, 0, 0, false), 0);
    EXPECT_FALSE(p.IsFullDepth());
    ASSERT_EQ(BuildRawSeries(p, raw), 0);
    EXPECT_FLOAT_EQ(raw.points()[1].y, 6.f);
}

TEST(FullDepthProfile, RefusesEmptyBandsAndKeepsTheProfile) {
    SampleFrame f = MakeSampleFrame(4, 4);
    std::fill(f.values.begin(), f.values.end(), 1.f);
    SampleProfile p;
    ASSERT_EQ(p.ExtractSamples(f.values.data(), 4, 4, 0, 3, false), 0);
    EXPECT_EQ(p.ExtractSamples(f.values.data(), 4, 4, 3, 1, false), 1);
    EXPECT_EQ(p.ExtractSamples(nullptr, 4, 4, 0, 3, false), 1);
    EXPECT_EQ(Values(p), std::vector<float>(4, 4.f));
}
