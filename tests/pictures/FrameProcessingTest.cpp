// What the image panel does to a light frame's samples while the reduction switches are on:
// the band followed back onto the unturned frame for the flat, the picture made from processed
// samples as the file's own picture is made, and the dark taken off before the cleaning.
#include "pictures/FrameProcessing.h"

#include "core/frames/CalibrationFrames.h"
#include "pictures/Reduction.h"
#include "sources/FitsImage.h"
#include "support/FitsFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct BandCase {
    const char* label;
    int width, height;
    double degrees;
    int row;        // the streak's row on the unturned frame
    int halfHeight; // the band's rows on either side of its middle
};

const BandCase kBandCases[] = {
    {"no turn", 100, 60, 0.0, 20, 5},
    {"no turn at the edge", 100, 60, 0.0, 58, 5},
    {"half turn", 100, 60, 180.0, 12, 2},
    {"small turn", 200, 50, 2.0, 30, 5},
    {"small turn the other way", 200, 50, -3.5, 14, 3},
    {"quarter turn", 40, 80, 90.0, 40, 1},
};

class BandBack : public ::testing::TestWithParam<BandCase> {};

// A bright row turned as the picture is turned: the band laid over it on the turned frame, at
// the turned frame's middle column, comes back to the bright row.
TEST_P(BandBack, FollowsTheMiddleColumn) {
    const BandCase& c = GetParam();
    SampleFrame frame = MakeSampleFrame(c.width, c.height);
    for (int x = 0; x < c.width; ++x)
        frame.values[static_cast<std::size_t>(c.row) * c.width + x] = 1000.0f;
    const SampleFrame turned = TurnFrame(frame, c.degrees);
    const int column = turned.width / 2;
    int brightest = 0;
    for (int y = 1; y < turned.height; ++y)
        if (turned.At(column, y) > turned.At(column, brightest))
            brightest = y;
    const SampleBand band =
        BandOnUnturnedFrame(SampleBand{brightest - c.halfHeight, brightest + c.halfHeight}, c.width,
                            c.height, c.degrees);
    if (c.row + c.halfHeight < c.height) {
        EXPECT_NEAR((band.top + band.bottom) / 2.0, c.row, 1.0);
        EXPECT_EQ(band.bottom - band.top, 2 * c.halfHeight);
    } else {
        EXPECT_EQ(band.top, c.row - c.halfHeight);
        EXPECT_EQ(band.bottom, c.height - 1) << "clamped to the frame";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BandBack, ::testing::ValuesIn(kBandCases), [](const auto& info) {
    std::string name = info.param.label;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

SampleFrame Frame(int width, int height, float value) {
    SampleFrame f = MakeSampleFrame(width, height);
    for (float& v : f.values)
        v = value;
    return f;
}

} // namespace

TEST(FrameProcessing, PictureOfProcessedSamplesAsTheFileShowsThem) {
    SampleFrame samples = Frame(4, 2, 0.0f);
    samples.values = {0, 300, 765, -30, 1000, 25600, 65535, 70000};
    Picture picture;
    std::string error;
    // A decoded picture's R + G + B: the grey of their mean.
    ASSERT_EQ(PictureOfProcessedSamples(samples, PictureKind::Picture, 8, picture, error), 0);
    EXPECT_EQ(picture.Data()[3 * 1], 100);
    EXPECT_EQ(picture.Data()[3 * 2], 255);
    EXPECT_EQ(picture.Data()[3 * 3], 0);
    // 16-bit FITS and SER frames: the loaded picture's rule.
    for (const PictureKind kind : {PictureKind::Fits, PictureKind::Ser}) {
        ASSERT_EQ(PictureOfProcessedSamples(samples, kind, 16, picture, error), 0);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(picture.Data()[3 * i], FitsImage::GreyFromPhysical(samples.values[i])) << i;
    }
    // Other FITS depths: the display stretch, black below and white above its percentiles.
    ASSERT_EQ(PictureOfProcessedSamples(samples, PictureKind::Fits, -32, picture, error), 0);
    EXPECT_EQ(picture.Data()[3 * 3], 0);
    EXPECT_EQ(picture.Data()[3 * 7], 255);
}

// The dark comes off first, then the cleaning; nothing on leaves the samples as they are, and a
// dark of another size is refused with the samples untouched.
TEST(FrameProcessing, ReducesThenCleans) {
    TempDir dir;
    const std::string light = FitsFixture::Filled(9, 7, 500).Write(dir.file("light.fits"));
    SampleFrame raw = Frame(9, 7, 500.0f);
    raw.values[3 * 9 + 4] = 9000.0f; // a hit in the middle
    CalibrationMasters masters;
    masters.dark = Frame(9, 7, 100.0f);
    masters.bitDepth = 16;
    masters.darkSource = "dark.fits";

    SampleFrame out;
    int cleaned = -1;
    std::string error;
    ASSERT_EQ(
        ProcessLightFrame(light, 0, raw, FrameProcessing{}, SampleBand{2, 4}, out, cleaned, error),
        0);
    EXPECT_EQ(out.values, raw.values);
    EXPECT_EQ(cleaned, 0);

    FrameProcessing both;
    both.masters = &masters;
    both.cleanCosmics = true;
    ASSERT_EQ(ProcessLightFrame(light, 0, raw, both, SampleBand{2, 4}, out, cleaned, error), 0)
        << error;
    EXPECT_EQ(cleaned, 1);
    for (const float v : out.values)
        EXPECT_EQ(v, 400.0f);

    masters.dark = Frame(8, 7, 100.0f);
    out = SampleFrame{};
    EXPECT_EQ(ProcessLightFrame(light, 0, raw, both, SampleBand{2, 4}, out, cleaned, error), 1);
    EXPECT_EQ(error, FrameMismatchMessage("dark", "dark.fits", FrameFormat{8, 7, 16}, light,
                                          FrameFormat{9, 7, 16}));
    EXPECT_TRUE(out.IsEmpty());
}
