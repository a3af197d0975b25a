// The frame readers' own sample values: every sample width a FITS image may have (physical
// values, BSCALE and BZERO applied, and the picture shown for them) and SER frames.
#include "core/frames/Stretch.h"
#include "sources/FitsImage.h"
#include "sources/SerFile.h"

#include "support/FitsFixture.h"
#include "support/GreyPixels.h"
#include "support/SerWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Status starts at 1, so any early return from ReadBoth reports a failure. samples holds the
// physical values and grey holds one grey value per pixel, taken by GreyPixels from the reader's
// RGB picture.
struct Read {
    int status = 1;
    std::string error;
    std::vector<float> samples;
    std::vector<int> grey;
};

// Runs header, samples and then pixels, in that order, on one FitsImage. The first step that fails
// copies the reader's error and returns with status still 1. Status becomes 0 only when all three
// steps succeed.
Read ReadBoth(const std::string& path) {
    Read r;
    FitsImage fits;
    fits.Init(path);
    // The header must be read before the samples (see SamplesNeedAHeader). The || stops
    // ReadSamples from running after a header failure.
    if (fits.ReadHeader() != 0 || fits.ReadSamples(r.samples) != 0) {
        r.error = fits.error;
        return r;
    }
    std::vector<std::uint8_t> rgb;
    if (fits.ReadPixels(rgb) != 0) {
        r.error = fits.error;
        return r;
    }
    r.grey = GreyPixels(rgb);
    r.status = 0;
    return r;
}

} // namespace

TEST(FitsSamples, PhysicalValuesOfEverySampleWidth) {
    struct Case {
        const char* what;
        FitsFixture fixture;
        std::vector<float> physical;
    };
    // Each helper takes the fixture by value, changes one setting and returns the copy, so a case
    // can be built in one expression.
    auto scaled = [](FitsFixture f, double bscale, double bzero) {
        f.bscale = bscale;
        f.bzero = bzero;
        return f;
    };
    auto extension = [](FitsFixture f) {
        f.inExtension = true;
        return f;
    };
    auto tiled = [](FitsFixture f) {
        f.tileCompressed = true;
        return f;
    };
    // Physical value = raw * BSCALE + BZERO. In "8-bit scaled", 255 * 2 - 128 = 382 and 7 * 2 -
    // 128 = -114. In "32-bit scaled", 1 * 0.5 + 10 = 10.5. Expected floats are compared exactly,
    // element by element.
    const Case cases[] = {
        {"8-bit", FitsFixture::Image(8, {2, 2}, {0, 255, 7, 128}), {0, 255, 7, 128}},
        {"8-bit scaled",
         scaled(FitsFixture::Image(8, {2, 2}, {0, 255, 7, 128}), 2.0, -128.0),
         {-128, 382, -114, 128}},
        {"16-bit unsigned",
         FitsFixture::Unsigned16(2, 2, {0, 65535, 187, 1715}),
         {0, 65535, 187, 1715}},
        {"32-bit",
         FitsFixture::Image(32, {2, 2}, {-2000000000, 5, 123456, 0}),
         {-2000000000.f, 5, 123456, 0}},
        {"32-bit scaled",
         scaled(FitsFixture::Image(32, {2, 2}, {1, 2, 3, 4}), 0.5, 10.0),
         {10.5f, 11, 11.5f, 12}},
        {"64-bit", FitsFixture::Image(64, {2, 2}, {-7, 1 << 20, 3, 0}), {-7, 1 << 20, 3, 0}},
        {"float", FitsFixture::Image(-32, {2, 2}, {1.5, -2.25, 1e30, 0}), {1.5f, -2.25f, 1e30f, 0}},
        {"double",
         FitsFixture::Image(-64, {2, 2}, {0.125, -3.5, 1e6, 7}),
         {0.125f, -3.5f, 1e6f, 7}},
        {"float in an extension",
         extension(FitsFixture::Image(-32, {2, 2}, {1, 2, 3, 4})),
         {1, 2, 3, 4}},
        {"tile-compressed",
         tiled(FitsFixture::Image(16, {2, 2}, {-5, 300, 70, 1})),
         {-5, 300, 70, 1}},
    };
    // Every case writes to the same file name, so each case replaces the previous file.
    TempDir dir;
    for (const Case& c : cases) {
        const Read r = ReadBoth(c.fixture.Write(dir.file("image.fits")));
        // ASSERT stops the whole test at the first unreadable case. The case's name and the
        // reader's error go into the failure message.
        ASSERT_EQ(r.status, 0) << c.what << ": " << r.error;
        EXPECT_EQ(r.samples, c.physical) << c.what;
    }
}

// A 16-bit image keeps its high-byte picture; any other width is stretched between the 0.5 and
// 99.7 percentiles of its values with the asinh curve.
TEST(FitsSamples, PictureOfOtherWidthsIsTheDisplayStretch) {
    TempDir dir;
    std::vector<double> ramp;
    // 1000 values from 0 to 0.999 fill a 100 x 10 float image.
    for (int i = 0; i < 1000; ++i)
        ramp.push_back(1e-3 * i); // 0 ... 0.999: the high-byte rule would show all black
    const Read r = ReadBoth(FitsFixture::Image(-32, {100, 10}, ramp).Write(dir.file("f.fits")));
    ASSERT_EQ(r.status, 0) << r.error;
    // The limits are taken from the samples as read back, so the expected grey uses the same
    // inputs as the reader.
    const StretchLimits limits = PercentileLimits(r.samples.data(), r.samples.size());
    for (const int i : {0, 4, 5, 10, 100, 500, 996, 999})
        EXPECT_EQ(r.grey[static_cast<std::size_t>(i)],
                  StretchGrey(r.samples[static_cast<std::size_t>(i)], limits, StretchCurve::Asinh))
            << i;
    // The first and last samples lie outside the 0.5 and 99.7 percentile limits, so they clamp to
    // black and white.
    EXPECT_EQ(r.grey[0], 0);
    EXPECT_EQ(r.grey[999], 255);
    EXPECT_GT(r.grey[500], 128); // asinh lifts the middle

    const Read sixteen =
        ReadBoth(FitsFixture::Unsigned16(3, 1, {187, 1715, 65535}).Write(dir.file("u.fits")));
    ASSERT_EQ(sixteen.status, 0) << sixteen.error;
    // The high byte is value / 256: 187 gives 0, 1715 gives 6 and 65535 gives 255.
    EXPECT_EQ(sixteen.grey, (std::vector<int>{0, 6, 255}));

    // The picture made from samples read once is the picture the reader makes itself.
    for (const std::string& path : {dir.file("f.fits"), dir.file("u.fits")}) {
        FitsImage fits;
        fits.Init(path);
        ASSERT_EQ(fits.ReadHeader(), 0);
        std::vector<float> samples;
        ASSERT_EQ(fits.ReadSamples(samples), 0);
        // The buffer is sized by RgbSize, because PictureFromSamples writes through a raw pointer
        // and is given no length.
        std::vector<std::uint8_t> fromSamples(fits.RgbSize());
        fits.PictureFromSamples(samples, fromSamples.data());
        std::vector<std::uint8_t> direct;
        ASSERT_EQ(fits.ReadPixels(direct), 0);
        EXPECT_EQ(fromSamples, direct) << path;
    }
}

TEST(FitsSamples, SamplesNeedAHeader) {
    FitsImage fits;
    fits.Init("/nonexistent/none.fits");
    std::vector<float> samples;
    // Samples asked for before any header fail with 1. The message is about the missing header,
    // not the missing file.
    EXPECT_EQ(fits.ReadSamples(samples), 1);
    EXPECT_EQ(std::string(fits.error),
              "No image header has been read from '/nonexistent/none.fits'");
}

// The SER reader keeps the frame's own samples beside its 8-bit picture.
TEST(SerSamples, FrameSamplesAreTheRawValues) {
    TempDir dir;
    for (const int depth : {8, 16}) {
        // With k as the frame index, each pixel is a base plus x + 3y. The expected offsets 0 to 5
        // show rows three pixels wide and two rows.
        SerWriter writer = SerWriter::MonoPattern(depth, 3, 2, 2, [&](int k, int x, int y) {
            return depth == 8 ? 10 * k + x + 3 * y : 0x1234 + 1000 * k + x + 3 * y;
        });
        const std::string path = writer.Write(dir.file("v.ser"));
        SerFile ser;
        ASSERT_TRUE(ser.Open(path)) << ser.error;
        std::vector<float> samples;
        // FrameSamples refuses with 1 until a frame has been read.
        EXPECT_EQ(ser.FrameSamples(samples), 1); // nothing read yet
        std::vector<std::uint8_t> rgb;
        ASSERT_EQ(ser.ReadNextFrame(rgb), 0);
        ASSERT_EQ(ser.ReadNextFrame(rgb), 0);
        ASSERT_EQ(ser.FrameSamples(samples), 0);
        // Two frames have been read, so the samples belong to frame k = 1. For 8-bit the base is
        // 10 * 1 = 10. For 16-bit it is 0x1234 + 1000 = 5660, which a float holds exactly.
        const float base = depth == 8 ? 10.f : 0x1234 + 1000.f;
        EXPECT_EQ(samples,
                  (std::vector<float>{base, base + 1, base + 2, base + 3, base + 4, base + 5}))
            << depth;
    }
}
