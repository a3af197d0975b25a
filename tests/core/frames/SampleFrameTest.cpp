#include "core/frames/SampleFrame.h"

#include <gtest/gtest.h>

#include <cmath>

// The turned frame has the size and origin the toolkit's picture rotation gives (measured on
// wxImage::Rotate with the same centre and angle), so band rows mean the same on both.
TEST(SampleFrame, TurnGeometryMatchesThePictureRotation) {
    struct Case {
        int width, height;
        double degrees;
        int turnedWidth, turnedHeight, originX, originY;
    };
    const Case cases[] = {
        {20, 10, 0.25, 23, 13, -1, -1}, {20, 10, 5.0, 23, 13, -1, -1},
        {20, 10, -5.0, 23, 13, -1, -1}, {20, 10, 30.0, 25, 21, -2, -5},
        {20, 10, 0.0, 20, 10, 0, 0},
    };
    for (const Case& c : cases) {
        const FrameTurn t = TurnGeometry(c.width, c.height, c.degrees);
        EXPECT_EQ(t.width, c.turnedWidth) << c.degrees;
        EXPECT_EQ(t.height, c.turnedHeight) << c.degrees;
        EXPECT_EQ(t.originX, c.originX) << c.degrees;
        EXPECT_EQ(t.originY, c.originY) << c.degrees;
    }
}

// A bright pixel right of the centre moves up under a counter-clockwise turn, and lands where
// Forward says; Backward undoes Forward.
TEST(SampleFrame, TurnMovesContentWhereForwardSays) {
    SampleFrame frame = MakeSampleFrame(41, 21);
    frame.values[10 * 41 + 35] = 1000.f; // (35, 10): 15 columns right of the centre (20, 10)
    FrameTurn turn;
    const SampleFrame turned = TurnFrame(frame, 90.0, &turn);
    double tx = 0, ty = 0;
    turn.Forward(35, 10, tx, ty);
    double x = 0, y = 0;
    turn.Backward(tx, ty, x, y);
    EXPECT_NEAR(x, 35, 1e-9);
    EXPECT_NEAR(y, 10, 1e-9);
    EXPECT_NEAR(tx + turn.originX, 20.0, 1e-3); // straight above the centre
    EXPECT_NEAR(ty + turn.originY, -5.0, 1e-3);
    int bx = 0, by = 0;
    for (int yy = 0; yy < turned.height; ++yy)
        for (int xx = 0; xx < turned.width; ++xx)
            if (turned.At(xx, yy) > turned.At(bx, by)) {
                bx = xx;
                by = yy;
            }
    EXPECT_EQ(bx, static_cast<int>(std::lround(tx)));
    EXPECT_EQ(by, static_cast<int>(std::lround(ty)));
    EXPECT_NEAR(turned.At(bx, by), 1000.f, 1.f);
}

TEST(SampleFrame, TurnKeepsFlatFramesFlatInsideAndBlackOutside) {
    SampleFrame frame = MakeSampleFrame(60, 30);
    std::fill(frame.values.begin(), frame.values.end(), 500.f);
    const SampleFrame turned = TurnFrame(frame, 3.0);
    EXPECT_FLOAT_EQ(turned.At(turned.width / 2, turned.height / 2), 500.f);
    EXPECT_FLOAT_EQ(turned.At(0, 0), 0.f);
    EXPECT_EQ(TurnFrame(frame, 0.0).values, frame.values);
}

TEST(SampleFrame, SamplesFromRgbSumTheChannels) {
    const std::uint8_t rgb[] = {1, 2, 3, 255, 255, 255};
    const SampleFrame frame = SamplesFromRgb(rgb, 2, 1);
    EXPECT_EQ(frame.values, (std::vector<float>{6.f, 765.f}));
    EXPECT_TRUE(SamplesFromRgb(nullptr, 2, 1).IsEmpty());
}
