#include "core/frames/Stack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A scene of smooth features (a streak with a few lines and a round zero-order spot) seen with
// its content moved by (dx, dy).
SampleFrame Scene(double dx, double dy) {
    const int width = 300;
    const int height = 60;
    SampleFrame f = MakeSampleFrame(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = x - dx;
            const double v = y - dy;
            double s = 50.0;
            const double across = (v - 30.0) / 1.8;
            double along = 1000.0 + 400.0 * std::sin(u / 23.0);
            for (const double line : {90.3, 150.0, 201.7})
                along -= 600.0 * std::exp(-0.5 * (u - line) * (u - line) / 4.0);
            s += along * std::exp(-0.5 * across * across);
            const double r2 = (u - 40.0) * (u - 40.0) + (v - 30.0) * (v - 30.0);
            s += 5000.0 * std::exp(-0.5 * r2 / 4.0);
            f.values[static_cast<std::size_t>(y) * width + x] = static_cast<float>(s);
        }
    }
    return f;
}

} // namespace

TEST(Stack, ShiftsAreMeasuredToAFractionOfAPixel) {
    const FrameShift moves[] = {{0.0, 0.0}, {0.6, -0.4},  {-0.5, 0.7},
                                {1.0, 0.3}, {-2.3, -1.8}, {7.25, 3.5}};
    const SampleFrame reference = Scene(0.0, 0.0);
    for (const FrameShift& m : moves) {
        const FrameShift s = MeasureShift(reference, Scene(m.dx, m.dy));
        // Laying the moved frame back onto the reference is the opposite move.
        EXPECT_NEAR(s.dx, -m.dx, 0.02) << m.dx;
        EXPECT_NEAR(s.dy, -m.dy, 0.02) << m.dy;
    }
}

TEST(Stack, ProfileShiftOfAPeak) {
    std::vector<double> a(64, 0.0);
    std::vector<double> b(64, 0.0);
    for (int i = 0; i < 64; ++i) {
        a[i] = std::exp(-0.5 * (i - 30.0) * (i - 30.0) / 2.0);
        b[i] = std::exp(-0.5 * (i - 33.4) * (i - 33.4) / 2.0);
    }
    EXPECT_NEAR(MeasureProfileShift(a, b), -3.4, 0.02);
    EXPECT_EQ(MeasureProfileShift(a, std::vector<double>(10, 0.0)), 0.0); // other length
}

TEST(Stack, StackingShiftedFramesGivesTheReference) {
    const SampleFrame reference = Scene(0.0, 0.0);
    std::vector<SampleFrame> frames = {reference, Scene(1.0, 0.0), Scene(0.0, -2.0)};
    std::vector<FrameShift> shifts;
    for (const SampleFrame& f : frames)
        shifts.push_back(MeasureShift(reference, f));
    const SampleFrame stacked = StackFrames(frames, shifts);
    ASSERT_EQ(stacked.width, reference.width);
    // Inside, whole-pixel shifts put every frame's samples back exactly.
    for (int y = 5; y < 55; y += 7)
        for (int x = 10; x < 290; x += 13)
            EXPECT_NEAR(stacked.At(x, y), reference.At(x, y), 0.5) << x << "," << y;
    // At the edges only the frames that cover a pixel are averaged: frame 1, moved back left by a
    // column, misses the last column, frame 2, moved down by two rows, the first two rows.
    EXPECT_NEAR(stacked.At(299, 30), reference.At(299, 30), 0.5);
    EXPECT_NEAR(stacked.At(40, 0), reference.At(40, 0), 0.5);
}

TEST(Stack, ShiftFrameMovesContentAndMarksCoverage) {
    SampleFrame f = MakeSampleFrame(4, 1);
    f.values = {0.f, 10.f, 20.f, 30.f};
    std::vector<unsigned char> covered;
    const SampleFrame moved = ShiftFrame(f, {0.5, 0.0}, &covered);
    EXPECT_EQ(moved.values, (std::vector<float>{0.f, 5.f, 15.f, 25.f}));
    EXPECT_EQ(covered, (std::vector<unsigned char>{1, 1, 1, 1}));
    ShiftFrame(f, {-0.6, 0.0}, &covered);
    EXPECT_EQ(covered, (std::vector<unsigned char>{1, 1, 1, 0}));
    EXPECT_TRUE(StackFrames({}, {}).IsEmpty());
}

// The mean as ShiftFrame defines it, frame by frame with its coverage: what the stacker must
// give value for value, however it arranges the work.
SampleFrame MeanOfShiftedFrames(const std::vector<SampleFrame>& frames,
                                const std::vector<FrameShift>& shifts) {
    SampleFrame mean = MakeSampleFrame(frames[0].width, frames[0].height);
    std::vector<double> sums(mean.values.size(), 0.0);
    std::vector<int> counts(mean.values.size(), 0);
    std::vector<unsigned char> covered;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const SampleFrame moved = ShiftFrame(frames[k], shifts[k], &covered);
        for (std::size_t i = 0; i < sums.size(); ++i) {
            if (covered[i] != 0) {
                sums[i] += moved.values[i];
                ++counts[i];
            }
        }
    }
    for (std::size_t i = 0; i < sums.size(); ++i)
        mean.values[i] = counts[i] > 0 ? static_cast<float>(sums[i] / counts[i]) : 0.f;
    return mean;
}

TEST(Stack, OneFrameAtATimeIsTheMeanOfTheShiftedFrames) {
    std::vector<SampleFrame> frames = {Scene(0.0, 0.0), Scene(0.37, -1.61), Scene(-2.9, 0.55),
                                       Scene(31.2, 15.7)};
    frames[1].values[77] = std::nanf("");                            // a blank sample counts 0
    frames[2].values[1234] = std::numeric_limits<float>::infinity(); // so does an infinite one
    std::vector<FrameShift> shifts;
    FrameProfiles reference;
    FrameProfiles profiles;
    ProfilesOf(frames[0].values.data(), frames[0].width, frames[0].height, reference);
    for (const SampleFrame& f : frames) {
        ProfilesOf(f.values.data(), f.width, f.height, profiles);
        shifts.push_back(MeasureShift(reference, profiles));
        const FrameShift whole = MeasureShift(frames[0], f);
        EXPECT_EQ(shifts.back().dx, whole.dx);
        EXPECT_EQ(shifts.back().dy, whole.dy);
    }
    const SampleFrame expected = MeanOfShiftedFrames(frames, shifts);
    FrameStacker stacker;
    ASSERT_TRUE(stacker.Start(frames[0].width, frames[0].height));
    for (std::size_t k = 0; k < frames.size(); ++k)
        stacker.Add(frames[k].values.data(), shifts[k]);
    const SampleFrame streamed = stacker.Mean();
    ASSERT_EQ(streamed.width, expected.width);
    ASSERT_EQ(streamed.height, expected.height);
    EXPECT_EQ(streamed.values, expected.values);
    EXPECT_EQ(StackFrames(frames, shifts).values, expected.values);
    EXPECT_FALSE(stacker.Start(0, 5));
}

// A block of rows of a moved frame, made from only the rows it needs, is the moved frame's,
// value for value, with NaN where the frame does not reach.
TEST(Stack, ShiftedRowsAreTheMovedFramesRows) {
    const SampleFrame frame = Scene(0.0, 0.0);
    for (const FrameShift shift : {FrameShift{0.0, 0.0}, FrameShift{2.4, -1.7},
                                   FrameShift{-3.5, 6.25}, FrameShift{0.3, 70.0}}) {
        std::vector<unsigned char> covered;
        const SampleFrame moved = ShiftFrame(frame, shift, &covered);
        for (const auto& [first, count] : {std::pair{0, 7}, std::pair{25, 10}, std::pair{55, 5}}) {
            int sourceFirst = 0;
            int sourceLast = -1;
            ShiftedSourceRows(frame.height, shift, first, first + count - 1, sourceFirst,
                              sourceLast);
            std::vector<float> window;
            if (sourceFirst <= sourceLast) {
                window.assign(frame.values.begin() + sourceFirst * frame.width,
                              frame.values.begin() + (sourceLast + 1) * frame.width);
            }
            std::vector<float> rows(static_cast<std::size_t>(count * frame.width));
            ShiftedRows(window.data(), sourceFirst, frame.width, frame.height, shift, first, count,
                        rows.data());
            for (int r = 0; r < count; ++r) {
                for (int x = 0; x < frame.width; ++x) {
                    const std::size_t i = static_cast<std::size_t>((first + r) * frame.width + x);
                    const float got = rows[static_cast<std::size_t>(r * frame.width + x)];
                    if (covered[i] != 0) {
                        ASSERT_EQ(got, moved.values[i]) << x << ", " << first + r;
                    } else {
                        ASSERT_TRUE(std::isnan(got)) << x << ", " << first + r;
                    }
                }
            }
        }
    }
}
