// The program's own picture turn must give, pixel for pixel, what the toolkit's image rotation
// gave before it: turned pictures, their bands and the profiles saved from them stay the same.
#include "core/frames/ImageViewGeometry.h"
#include "pictures/ProfilePipeline.h"
#include "views/ToolkitPictures.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

wxImage NoisePicture(int width, int height, bool grey, std::uint32_t seed) {
    wxImage image(width, height, false);
    std::mt19937 random(seed);
    unsigned char* p = image.GetData();
    for (int i = 0; i < width * height; ++i, p += 3) {
        const auto v = static_cast<unsigned char>(random());
        p[0] = v;
        p[1] = grey ? v : static_cast<unsigned char>(random());
        p[2] = grey ? v : static_cast<unsigned char>(random());
    }
    return image;
}

} // namespace

// For each noise picture and each angle, turns the same source with the toolkit's interpolating
// Rotate around its integer middle and with TurnedPicture, then requires equal width and height,
// the same turn centre in the turned frame, and byte-equal pixel data.
TEST(PictureTurn, SameBytesAndCentreAsTheToolkitRotation) {
    struct Case {
        int width;
        int height;
        bool grey;
    };
    // Sizes cover a single pixel, odd and even sides, and wider-than-tall and taller-than-wide
    // pictures, in grey and in colour.
    const Case pictures[] = {
        {1, 1, true}, {2, 3, true}, {17, 9, false}, {64, 40, true}, {41, 64, false}};
    const double angles[] = {0.1,  -0.1, 0.25, 1,   -1,  2.5,    10,  -10, 45,
                             89.9, 90,   -90,  135, 180, -179.9, 270, 0.3, -0.3};
    // Each picture gets its own seed, 1 to 5, so a failure names a repeatable input.
    std::uint32_t seed = 1;
    for (const Case& c : pictures) {
        const wxImage source = NoisePicture(c.width, c.height, c.grey, seed++);
        for (double degrees : angles) {
            const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) +
                                     " by " + std::to_string(degrees);
            // Integer division: a 17x9 picture turns about (8, 4), and a 1x1 picture about (0, 0).
            wxPoint centre(c.width / 2, c.height / 2);
            wxPoint origin;
            // Rotate takes radians and sets origin to the offset of the turned picture's top-left
            // corner.
            const wxImage expected =
                source.Rotate(degrees * kRotationRadiansPerDegree, centre, true, &origin);
            Picture turned;
            int centreX = 0;
            int centreY = 0;
            std::string error;
            ASSERT_EQ(TurnedPicture(ViewOfImage(source), degrees, turned, centreX, centreY, error),
                      0)
                << what;
            ASSERT_EQ(turned.Width(), expected.GetWidth()) << what;
            ASSERT_EQ(turned.Height(), expected.GetHeight()) << what;
            // The centre in the turned picture's own coordinates is the source centre minus that
            // offset. For example, centre x 8 with origin x -3 gives 11.
            EXPECT_EQ(centreX, centre.x - origin.x) << what;
            EXPECT_EQ(centreY, centre.y - origin.y) << what;
            // Both buffers are read over turned.Size() bytes, a length that holds for both only
            // because the size asserts above passed.
            const std::string got(reinterpret_cast<const char*>(turned.Data()), turned.Size());
            const std::string want(reinterpret_cast<const char*>(expected.GetData()),
                                   turned.Size());
            EXPECT_TRUE(got == want) << what;
        }
    }
}
