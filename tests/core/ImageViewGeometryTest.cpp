/*
 * Tests the geometry behind the picture viewer. This covers fitting a picture to the panel width,
 * stepping and wheel zooming with a floor of one tenth, and keeping the view centred after
 * rotation. It also covers mapping a mouse row to a picture row, the window label, which file
 * names count as pictures, and nearest-pixel scaled drawing into an RGB buffer with optional
 * alpha. A ViewPlacement is a zoom plus integer offsets of where the picture's corner sits on
 * screen.
 */
#include "core/ImageViewGeometry.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ImageViewGeometry, FitToWidthOfAWidePictureInASmallPanel) {
    // Zoom is the panel width over the picture width, 500 / 1000 = 0.5. The expected vertical
    // offset fits (300 - 200) / 2 * 0.5 = 25.
    const ViewPlacement p = FitToWidth(500, 300, 1000, 200);
    EXPECT_FLOAT_EQ(p.zoom, 0.5f);
    EXPECT_EQ(p.offsetX, 0);
    EXPECT_EQ(p.offsetY, 25);
}

TEST(ImageViewGeometry, FitToWidthOfATallPictureGoesAboveThePanel) {
    // Zoom 400 / 200 = 2 makes the picture taller than the panel, and (300 - 1000) / 2 * 2 = -700
    // puts its top above the panel.
    const ViewPlacement p = FitToWidth(400, 300, 200, 1000);
    EXPECT_FLOAT_EQ(p.zoom, 2.0f);
    EXPECT_EQ(p.offsetY, -700);
}

TEST(ImageViewGeometry, FitToWidthWithoutWidthKeepsAPositiveZoom) {
    // A zero panel width, or a zero-sized picture, yields kMinimumZoom rather than a zoom of zero.
    EXPECT_FLOAT_EQ(FitToWidth(0, 300, 1000, 200).zoom, kMinimumZoom);
    EXPECT_FLOAT_EQ(FitToWidth(500, 300, 0, 0).zoom, kMinimumZoom);
}

TEST(ImageViewGeometry, ZoomIsClampedAtOneTenth) {
    // Steps that would fall below 0.1 stop at 0.1, and a downward step from 0.1 stays there.
    EXPECT_FLOAT_EQ(StepZoom(0.12f, -0.05f), 0.1f);
    EXPECT_FLOAT_EQ(StepZoom(0.2f, -0.1f), 0.1f);
    EXPECT_FLOAT_EQ(StepZoom(0.1f, -0.1f), 0.1f);
    EXPECT_FLOAT_EQ(StepZoom(1.0f, 0.1f), 1.1f);
}

TEST(ImageViewGeometry, WheelZoomScalesTheOffsets) {
    const ViewPlacement in = WheelZoom(ViewPlacement{0.5f, 100, -40}, 120);
    // One notch up (delta 120) takes 0.5 to 0.55, and both offsets scale by the same ratio 0.55 /
    // 0.5 = 1.1.
    EXPECT_FLOAT_EQ(in.zoom, 0.55f);
    EXPECT_EQ(in.offsetX, 110);
    EXPECT_EQ(in.offsetY, -44);
    const ViewPlacement out = WheelZoom(ViewPlacement{0.12f, 120, 12}, -120);
    // Zooming out from 0.12 is clamped to 0.1, and the offsets scale by 0.1 / 0.12, taking 120 to
    // 100 and 12 to 10.
    EXPECT_FLOAT_EQ(out.zoom, 0.1f);
    EXPECT_EQ(out.offsetX, 100);
    EXPECT_EQ(out.offsetY, 10);
}

TEST(ImageViewGeometry, RotationKeepsTheCentreInPlace) {
    // 100x50 grew to 111x68: half of the growth (5 and 9 rows, integer halving) times the zoom.
    const ViewPlacement p = PlacementAfterRotation(ViewPlacement{0.5f, 10, 20}, 100, 50, 111, 68);
    EXPECT_EQ(p.offsetX, 7); // 10 - 5 * 0.5 = 7.5, truncated
    // Rows: 68 - 50 = 18, halved to 9, times 0.5 is 4.5, and 20 - 4.5 = 15.5 truncates to 15.
    EXPECT_EQ(p.offsetY, 15);
    EXPECT_FLOAT_EQ(p.zoom, 0.5f);
}

TEST(ImageViewGeometry, PictureRowUnderTheMouse) {
    // The row is (mouse y - offsetY) / zoom, so (12 - 10) / 1 = 2 and (61 - 10) / 0.5 = 102. Above
    // the picture the row goes negative, (5 - 10) = -5, with no clamping.
    EXPECT_EQ(PictureRowAt(12, ViewPlacement{1.0f, 0, 10}), 2);
    EXPECT_EQ(PictureRowAt(61, ViewPlacement{0.5f, 0, 10}), 102);
    EXPECT_EQ(PictureRowAt(5, ViewPlacement{1.0f, 0, 10}), -5);
}

TEST(ImageViewGeometry, PictureLabel) {
    // The frame index is zero-based and shown plus one, and an index of -1 leaves just the path.
    EXPECT_EQ(PictureLabel("/data/v.ser", 2, 10), "/data/v.ser : Frame 3 of 10");
    EXPECT_EQ(PictureLabel("/data/p.png", -1, -1), "/data/p.png");
}

TEST(ImageViewGeometry, PictureNames) {
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {{"a.jpg", true},        {"a.JPEG", true}, {"a.gif", true},
                 {"dir.x/a.png", true},  {"a.bmp", true},  {"a.tif", true},
                 {"a.TIFF", true},       {"a.pngx", true}, {"a.txt", false},
                 {"a.png.txt", false},   {"png", true},    {"a.fits", false},
                 {"noextension", false}, {"a.", false}};
    // Matching ignores case and accepts any extension that starts with a known one, such as pngx.
    // Only the part after the last dot counts, so dir.x/a.png passes and a.png.txt fails. A bare
    // name such as png is accepted, while a trailing dot is not.
    for (const auto& c : cases)
        EXPECT_EQ(IsPictureName(c.name), c.accepted) << c.name;
    // Only the first 255 characters count: the extension beyond them is not seen.
    EXPECT_FALSE(IsPictureName("a." + std::string(253, 'x') + ".png"));
}

TEST(ImageViewGeometry, ScaledDrawingPicksNearestPixels) {
    // 2x2 picture: red, green / blue, white; drawn at zoom 2 with its corner at (1, 1).
    const unsigned char picture[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    std::vector<unsigned char> screen(6 * 6 * 3, 7);
    // With no alpha buffer, each covered screen pixel simply takes the picture's colour.
    DrawPictureScaled(picture, nullptr, 2, 2, screen.data(), 6, 6, 1, 1, 2.0);
    auto at = [&](int x, int y) { return &screen[(static_cast<std::size_t>(y) * 6 + x) * 3]; };
    EXPECT_EQ(at(0, 0)[0], 7); // outside stays untouched
    EXPECT_EQ(at(1, 1)[0], 255);
    EXPECT_EQ(at(2, 2)[0], 255);
    // Screen (3, 1) is picture column 1, row 0, which is green, and (1, 3) is column 0, row 1,
    // which is blue.
    EXPECT_EQ(at(3, 1)[1], 255);
    EXPECT_EQ(at(1, 3)[2], 255);
    // Screen (4, 4) is the last covered pixel, from the white one, and (5, 5) lies past the
    // four-pixel-wide drawn area.
    EXPECT_EQ(at(4, 4)[1], 255);
    EXPECT_EQ(at(5, 5)[0], 7);
}

TEST(ImageViewGeometry, ScaledDrawingShrinksAndClipsAndBlendsAlpha) {
    std::vector<unsigned char> picture(10 * 10 * 3);
    // Only the red channel is set, to ten times the column, so a screen value tells which column
    // it came from.
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            picture[(static_cast<std::size_t>(y) * 10 + x) * 3] =
                static_cast<unsigned char>(x * 10);
    std::vector<unsigned char> alpha(100, 255);
    alpha[4] = 0; // pixel (4, 0)
    std::vector<unsigned char> screen(3 * 3 * 3, 0);
    // Zoom 0.5 with the picture's corner 2 pixels left of the screen: screen x 0 is column 4.
    DrawPictureScaled(picture.data(), alpha.data(), 10, 10, screen.data(), 3, 3, -2, 0, 0.5);
    // Column 4 of row 0 has alpha 0, so the black screen shows through unchanged.
    EXPECT_EQ(screen[0], 0);                // column 4, row 0: transparent over black
    // Screen x 1 is two columns further on at zoom 0.5: column 6, red 60.
    EXPECT_EQ(screen[3], 60);               // column 6
    // Screen row 1 maps to picture row 1 / 0.5 = 2, which is opaque, so column 4 gives 40.
    EXPECT_EQ(screen[(1 * 3 + 0) * 3], 40); // screen row 1: picture row 2, column 4
}
