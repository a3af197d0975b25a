#include "core/frames/ImageViewGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The fitted picture is centred in the panel's height, in screen pixels: a 1000 x 200 picture
// at zoom 0.5 is 100 pixels high, so 100 pixels of the 300 stay free above and below it.
TEST(ImageViewGeometry, FitToWidthCentresThePictureInThePanel) {
    const struct {
        int clientWidth, clientHeight, width, height;
        float zoom;
        int offsetY;
    } cases[] = {
        {500, 300, 1000, 200, 0.5f, 100},  // wide picture, small panel
        {400, 300, 200, 1000, 2.0f, -850}, // taller than the panel: centred, both ends cut
        {500, 300, 500, 300, 1.0f, 0},     // exactly the panel
        {500, 301, 1000, 200, 0.5f, 101},  // half a pixel is rounded up
        {500, 400, 1000, 200, 0.5f, 150},
        {600, 400, 1000, 200, 0.6f, 140}, // 0.6 as a float: 120.000005 rows high
    };
    for (const auto& c : cases) {
        const ViewPlacement p = FitToWidth(c.clientWidth, c.clientHeight, c.width, c.height);
        EXPECT_FLOAT_EQ(p.zoom, c.zoom) << c.height;
        EXPECT_EQ(p.offsetX, 0);
        EXPECT_EQ(p.offsetY, c.offsetY) << c.height;
    }
}

TEST(ImageViewGeometry, FitToWidthWithoutWidthKeepsAPositiveZoom) {
    EXPECT_FLOAT_EQ(FitToWidth(0, 300, 1000, 200).zoom, kMinimumZoom);
    EXPECT_FLOAT_EQ(FitToWidth(500, 300, 0, 0).zoom, kMinimumZoom);
}

TEST(ImageViewGeometry, ZoomIsClampedAtOneTenth) {
    EXPECT_FLOAT_EQ(StepZoom(0.12f, -0.05f), 0.1f);
    EXPECT_FLOAT_EQ(StepZoom(0.2f, -0.1f), 0.1f);
    EXPECT_FLOAT_EQ(StepZoom(0.1f, -0.1f), 0.1f);
    EXPECT_FLOAT_EQ(StepZoom(1.0f, 0.1f), 1.1f);
}

TEST(ImageViewGeometry, WheelZoomScalesTheOffsets) {
    const ViewPlacement in = WheelZoom(ViewPlacement{0.5f, 100, -40}, 120);
    EXPECT_FLOAT_EQ(in.zoom, 0.55f);
    EXPECT_EQ(in.offsetX, 110);
    EXPECT_EQ(in.offsetY, -44);
    const ViewPlacement out = WheelZoom(ViewPlacement{0.12f, 120, 12}, -120);
    EXPECT_FLOAT_EQ(out.zoom, 0.1f);
    EXPECT_EQ(out.offsetX, 100);
    EXPECT_EQ(out.offsetY, 10);
}

TEST(ImageViewGeometry, RotationKeepsTheCentreInPlace) {
    // The content's centre moved 5 columns right and 9 rows down in the turned picture.
    const ViewPlacement p = PlacementAfterRotation(ViewPlacement{0.5f, 10, 20}, 5, 9);
    EXPECT_EQ(p.offsetX, 7); // 10 - 5 * 0.5 = 7.5, truncated
    EXPECT_EQ(p.offsetY, 15);
    EXPECT_FLOAT_EQ(p.zoom, 0.5f);
    const ViewPlacement back = PlacementAfterRotation(ViewPlacement{1.0f, 10, 20}, -5, -9);
    EXPECT_EQ(back.offsetX, 15);
    EXPECT_EQ(back.offsetY, 29);
}

TEST(ImageViewGeometry, TurnsAddUpToABoundedTotal) {
    const struct {
        double total, step, expected;
    } cases[] = {
        {0.0, 1.0, 1.0},        {1.0, -1.0, 0.0},     {0.0, -0.1, -0.1},
        {0.3, -0.1, 0.2},       {170.0, 10.0, 180.0}, {180.0, 10.0, -170.0},
        {-170.0, -10.0, 180.0}, {0.0, 370.0, 10.0},   {0.0, 1e300, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(AddTurn(c.total, c.step), c.expected) << c.total << " + " << c.step;
    // Three tenths up and three down give exactly the loaded picture again.
    double total = 0.0;
    for (const double step : {0.1, 0.1, 0.1, -0.1, -0.1, -0.1})
        total = AddTurn(total, step);
    EXPECT_EQ(total, 0.0);
    // 36 steps of 10 degrees: once round, back to 0, never more than 180 degrees.
    for (int i = 0; i < 36; ++i) {
        total = AddTurn(total, 10.0);
        EXPECT_LE(std::fabs(total), 180.0);
    }
    EXPECT_EQ(total, 0.0);
}

// Band lines cover exactly the screen rows DrawPictureScaled fills with their picture row.
TEST(ImageViewGeometry, ScreenRowsOfAPictureRowMatchTheDrawing) {
    const struct {
        float zoom;
        int offsetY;
        int row;
        int first, count;
    } cases[] =
        {
            {1.0f, 50, 24, 74, 1}, {4.0f, 10, 3, 22, 4},    {2.5f, 0, 1, 3, 2},
            {2.5f, 0, 2, 5, 3},    {0.5f, 100, 95, 147, 1}, {0.5f, 100, 96, 148, 1},
            {0.5f, 0, 3, 1, 1}, // at zoom 0.5 row 3 owns no screen row: the row where it begins
        };
    for (const auto& c : cases) {
        const ScreenRows rows = ScreenRowsOfPictureRow(c.row, ViewPlacement{c.zoom, 0, c.offsetY});
        EXPECT_EQ(rows.first, c.first) << c.zoom << " row " << c.row;
        EXPECT_EQ(rows.count, c.count) << c.zoom << " row " << c.row;
    }
    // Against the drawing itself: a 1-column picture whose row 5 is white, at zoom 3.7.
    std::vector<unsigned char> picture(1 * 12 * 3, 0);
    picture[5 * 3] = 255;
    std::vector<unsigned char> screen(1 * 60 * 3, 0);
    const ViewPlacement placement{3.7f, 0, 2};
    DrawPictureScaled(picture.data(), nullptr, 1, 12, screen.data(), 1, 60, 0, placement.offsetY,
                      placement.zoom);
    const ScreenRows rows = ScreenRowsOfPictureRow(5, placement);
    for (int y = 0; y < 60; ++y)
        EXPECT_EQ(screen[static_cast<std::size_t>(y) * 3] == 255,
                  y >= rows.first && y < rows.first + rows.count)
            << y;
}

TEST(ImageViewGeometry, PictureRowUnderTheMouse) {
    EXPECT_EQ(PictureRowAt(12, ViewPlacement{1.0f, 0, 10}), 2);
    EXPECT_EQ(PictureRowAt(61, ViewPlacement{0.5f, 0, 10}), 102);
    EXPECT_EQ(PictureRowAt(5, ViewPlacement{1.0f, 0, 10}), -5);
}

TEST(ImageViewGeometry, PictureLabel) {
    EXPECT_EQ(PictureLabel("/data/v.ser", 2, 10), "/data/v.ser : Frame 3 of 10");
    EXPECT_EQ(PictureLabel("/data/p.png", -1, -1), "/data/p.png");
}

TEST(ImageViewGeometry, PictureNames) {
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {{"a.jpg", true},
                 {"a.JPEG", true},
                 {"a.gif", true},
                 {"dir.x/a.png", true},
                 {"a.bmp", true},
                 {"a.tif", true},
                 {"a.TIFF", true},
                 {"a.pngx", true},
                 {"a.txt", false},
                 {"a.png.txt", false},
                 {"png", true},
                 {"a.fits", false},
                 {"noextension", false},
                 {"a.", false},
                 // Only the file's own name counts, not its folders'.
                 {"my.pngs/readme", false},
                 {"/data/my.fitness/a.png", true},
                 {"shots.jpg/notes.txt", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsPictureName(c.name), c.accepted) << c.name;
    // Only the first 255 characters count: the extension beyond them is not seen.
    EXPECT_FALSE(IsPictureName("a." + std::string(253, 'x') + ".png"));
}

TEST(ImageViewGeometry, ScaledDrawingPicksNearestPixels) {
    // 2x2 picture: red, green / blue, white; drawn at zoom 2 with its corner at (1, 1).
    const unsigned char picture[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    std::vector<unsigned char> screen(6 * 6 * 3, 7);
    DrawPictureScaled(picture, nullptr, 2, 2, screen.data(), 6, 6, 1, 1, 2.0);
    auto at = [&](int x, int y) { return &screen[(static_cast<std::size_t>(y) * 6 + x) * 3]; };
    EXPECT_EQ(at(0, 0)[0], 7); // outside stays untouched
    EXPECT_EQ(at(1, 1)[0], 255);
    EXPECT_EQ(at(2, 2)[0], 255);
    EXPECT_EQ(at(3, 1)[1], 255);
    EXPECT_EQ(at(1, 3)[2], 255);
    EXPECT_EQ(at(4, 4)[1], 255);
    EXPECT_EQ(at(5, 5)[0], 7);
}

TEST(ImageViewGeometry, ScaledDrawingShrinksAndClipsAndBlendsAlpha) {
    std::vector<unsigned char> picture(10 * 10 * 3);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            picture[(static_cast<std::size_t>(y) * 10 + x) * 3] =
                static_cast<unsigned char>(x * 10);
    std::vector<unsigned char> alpha(100, 255);
    alpha[4] = 0; // pixel (4, 0)
    std::vector<unsigned char> screen(3 * 3 * 3, 0);
    // Zoom 0.5 with the picture's corner 2 pixels left of the screen: screen x 0 is column 4.
    DrawPictureScaled(picture.data(), alpha.data(), 10, 10, screen.data(), 3, 3, -2, 0, 0.5);
    EXPECT_EQ(screen[0], 0);                // column 4, row 0: transparent over black
    EXPECT_EQ(screen[3], 60);               // column 6
    EXPECT_EQ(screen[(1 * 3 + 0) * 3], 40); // screen row 1: picture row 2, column 4
}
