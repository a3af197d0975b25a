/*
 * Checks percentile picking and the grey stretch built on it. Percentile ranks the finite samples
 * and interpolates between neighbours, and PercentileLimits takes two of those points as black and
 * white. StretchGrey maps a value between the limits with a linear or asinh curve, and the frame
 * and RGB stretchers use limits found in their own samples.
 */
#include "core/frames/Stretch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

TEST(Stretch, PercentilesInterpolateBetweenRanks) {
    std::vector<float> ramp(1001);
    std::iota(ramp.begin(), ramp.end(), 0.f); // 0 ... 1000, shuffled order does not matter
    std::reverse(ramp.begin(), ramp.end());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN samples are skipped, so the finite values sort to 0, 2, 4, 6. 50 % then sits at rank
    // 1.5, halfway between 2 and 4, giving 3, and a percent above 100 stays at the largest value.
    const std::vector<float> withBlanks = {nan, 4.f, 2.f, nan, 0.f, 6.f};
    struct Case {
        const std::vector<float>* values;
        double percent;
        double expected;
    };
    const Case cases[] = {
        {&ramp, 0.0, 0.0},         {&ramp, 0.5, 5.0},         {&ramp, 99.7, 997.0},
        {&ramp, 100.0, 1000.0},    {&ramp, 50.05, 500.5},     {&withBlanks, 50.0, 3.0},
        {&withBlanks, 100.0, 6.0}, {&withBlanks, 150.0, 6.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Percentile(c.values->data(), c.values->size(), c.percent), c.expected)
            << c.percent;
    EXPECT_EQ(Percentile(nullptr, 0, 50.0), 0.0);
    // The limits are the 0.5 % and 99.7 % points, which on 0 ... 1000 are ranks 5 and 997.
    const StretchLimits limits = PercentileLimits(ramp.data(), ramp.size());
    EXPECT_DOUBLE_EQ(limits.low, 5.0);
    EXPECT_DOUBLE_EQ(limits.high, 997.0);
}

TEST(Stretch, CurvesMapTheLimitsToBlackAndWhite) {
    const StretchLimits limits{100.0, 1100.0};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        StretchCurve curve;
        int grey;
    };
    // With limits 100 and 1100, t = (value - 100) / 1000; below the low limit or NaN gives black
    // and above the high limit white. Linear 600 gives 127.5, rounded to 128, and asinh at 200 (t
    // = 0.1) gives asinh(1) / asinh(10) x 255, about 75.
    const Case cases[] = {
        {50.0, StretchCurve::Linear, 0},
        {100.0, StretchCurve::Linear, 0},
        {600.0, StretchCurve::Linear, 128},
        {1100.0, StretchCurve::Linear, 255},
        {5000.0, StretchCurve::Asinh, 255},
        {nan, StretchCurve::Asinh, 0},
        // asinh(t / 0.1) / asinh(10) x 255: t = 0.01 gives 8 (a line gives 3), t = 0.5 gives 197.
        {110.0, StretchCurve::Asinh, 8},
        {600.0, StretchCurve::Asinh, 197},
        {200.0, StretchCurve::Asinh, 75},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StretchGrey(c.value, limits, c.curve), c.grey) << c.value;
    // A flat frame: limits equal, everything at them is black.
    EXPECT_EQ(StretchGrey(7.0, {7.0, 7.0}, StretchCurve::Asinh), 0);
}

TEST(Stretch, FramesAndPicturesAreStretchedBetweenTheirOwnPercentiles) {
    SampleFrame frame = MakeSampleFrame(1001, 1);
    std::iota(frame.values.begin(), frame.values.end(), 20000.f);
    std::vector<std::uint8_t> rgb(3 * 1001);
    StretchFrameToRgb(frame, StretchCurve::Linear, rgb.data());
    EXPECT_EQ(rgb[0], 0);
    EXPECT_EQ(rgb[3 * 501], 128); // (20501 - 20005) / 992 of the way: 127.5 rounds up
    EXPECT_EQ(rgb[3 * 501 + 2], 128);
    EXPECT_EQ(rgb[3 * 1000], 255);

    // A dim 8-bit picture: grey 10 ... 20 spread over the whole range, colours kept in step.
    std::vector<std::uint8_t> picture;
    for (int i = 0; i <= 10; ++i)
        picture.insert(picture.end(),
                       {static_cast<std::uint8_t>(10 + i), static_cast<std::uint8_t>(10 + i),
                        static_cast<std::uint8_t>(10 + i)});
    picture[0] = 9; // the darkest pixel's red
    // The limits come from the picture's own samples, so the brightest pixel turns white and the
    // darker red turns black, while a grey pixel stays grey.
    StretchRgbInPlace(picture.data(), 11, 1, StretchCurve::Linear);
    EXPECT_EQ(picture[3 * 10], 255);
    EXPECT_EQ(picture[0], 0);
    EXPECT_GT(picture[3 * 5], 100);
    EXPECT_EQ(picture[3 * 5], picture[3 * 5 + 1]);
}
