// Stacking a video frame by frame: the mean of the aligned frames as the whole-video arithmetic
// gives it, with progress after every frame, a cancel that leaves the outputs alone, and a video
// whose header promises more frames than it holds stacked from the frames it holds.
#include "core/frames/Stack.h"
#include "pictures/SampleData.h"
#include "support/SerWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// A 16-bit video of a streak with a bright spot, its content moved a little in every frame.
SerWriter JitteredVideo(int frames) {
    return SerWriter::MonoPattern(16, 72, 40, frames, [](int k, int x, int y) {
        const double u = x - 0.7 * k + 0.3 * (k % 3);
        const double v = y + 0.45 * k - 0.8 * (k % 2);
        const double across = (v - 20.0) / 2.0;
        double s = 800.0 + 3000.0 * std::exp(-0.5 * across * across) * (1.3 + std::sin(u / 7.0));
        s += 20000.0 * std::exp(-0.5 * ((u - 15.0) * (u - 15.0) + (v - 20.0) * (v - 20.0)) / 3.0);
        return static_cast<int>(s);
    });
}

// Every frame of the video as samples, read whole.
std::vector<SampleFrame> AllFrames(const SerWriter& video) {
    std::vector<SampleFrame> frames;
    for (const std::vector<std::uint16_t>& samples : video.frames) {
        SampleFrame f = MakeSampleFrame(video.width, video.height);
        for (std::size_t i = 0; i < samples.size(); ++i)
            f.values[i] = samples[i];
        frames.push_back(std::move(f));
    }
    return frames;
}

} // namespace

TEST(StackVideo, FrameByFrameGivesTheMeanOfTheWholeVideo) {
    TempDir dir;
    const SerWriter video = JitteredVideo(6);
    const std::string path = dir.file("jitter.ser");
    video.Write(path);

    const std::vector<SampleFrame> frames = AllFrames(video);
    std::vector<FrameShift> expectedShifts(1); // frame 0 is the reference: (0, 0)
    for (std::size_t k = 1; k < frames.size(); ++k)
        expectedShifts.push_back(MeasureShift(frames[0], frames[k]));
    const SampleFrame expected = StackFrames(frames, expectedShifts);

    std::vector<std::pair<int, int>> calls;
    SampleFrame stacked;
    std::vector<FrameShift> shifts;
    int depth = 0;
    std::string error;
    ASSERT_EQ(StackSerVideo(path, stacked, shifts, depth, error,
                            [&](int done, int count) {
                                calls.emplace_back(done, count);
                                return true;
                            }),
              0)
        << error;
    EXPECT_EQ(depth, 16);
    ASSERT_EQ(shifts.size(), expectedShifts.size());
    for (std::size_t k = 0; k < shifts.size(); ++k) {
        EXPECT_EQ(shifts[k].dx, expectedShifts[k].dx) << k;
        EXPECT_EQ(shifts[k].dy, expectedShifts[k].dy) << k;
    }
    // The jitter is found: frame 5's content went 2.9 columns right, so it goes back left.
    EXPECT_NEAR(shifts[5].dx, -(0.7 * 5 - 0.3 * 2), 0.1);
    EXPECT_EQ(stacked.width, 72);
    EXPECT_EQ(stacked.height, 40);
    EXPECT_EQ(stacked.values, expected.values);
    EXPECT_EQ(calls,
              (std::vector<std::pair<int, int>>{{1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}}));
}

TEST(StackVideo, CancelLeavesTheOutputsAndAShortVideoStacksWhatItHolds) {
    TempDir dir;
    SerWriter video = JitteredVideo(5);
    const std::string path = dir.file("jitter.ser");
    video.Write(path);

    SampleFrame stacked = MakeSampleFrame(2, 2);
    std::vector<FrameShift> shifts(1, FrameShift{4.0, 4.0});
    int depth = 3;
    std::string error;
    int seen = 0;
    EXPECT_EQ(StackSerVideo(path, stacked, shifts, depth, error,
                            [&](int done, int) {
                                seen = done;
                                return done < 3;
                            }),
              2);
    EXPECT_EQ(error, kStackCancelledMessage);
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(stacked.width, 2);
    ASSERT_EQ(shifts.size(), 1u);
    EXPECT_EQ(shifts[0].dx, 4.0);
    EXPECT_EQ(depth, 3);

    // A header that promises frames the file lacks: the frames it holds are stacked.
    video.frameCount = 2147483647;
    video.Write(path);
    std::vector<std::pair<int, int>> calls;
    EXPECT_EQ(StackSerVideo(path, stacked, shifts, depth, error,
                            [&](int done, int count) {
                                calls.emplace_back(done, count);
                                return true;
                            }),
              0)
        << error;
    EXPECT_EQ(shifts.size(), 5u);
    EXPECT_EQ(calls.back(), (std::pair<int, int>{5, 5}));
}
