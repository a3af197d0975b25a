// The command line's band-only reading must give the profile the whole picture gives, for every
// band placement, with and without the sky patch.
#include "pictures/ProfilePipeline.h"
#include "support/FitsFixture.h"
#include "support/SerWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Every pixel distinct in its grey (mod 256), so a wrong row or column shows.
std::vector<std::uint16_t> Pattern(int width, int height, int seed) {
    // Each sample is ((x·7 + y·31 + seed) mod 256) · 256, so the grey sits in the high byte and
    // the low byte is zero; for x = 1, y = 2 and seed 0 it is 69 · 256 = 17664.
    std::vector<std::uint16_t> samples;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            samples.push_back(static_cast<std::uint16_t>(((x * 7 + y * 31 + seed) % 256) * 256));
        }
    }
    return samples;
}

// Gathers each sample's intensity in column order, so two profiles can be compared whole with one
// EXPECT_EQ.
std::vector<std::int32_t> Intensities(const SampleProfile& profile) {
    std::vector<std::int32_t> values;
    for (int i = 0; i < profile.Count(); ++i) {
        values.push_back(profile.Samples()[static_cast<std::size_t>(i)].intensity);
    }
    return values;
}

} // namespace

TEST(BandRows, SameProfileAsTheWholePicture) {
    constexpr int kWidth = 37;
    constexpr int kHeight = 60;
    TempDir dir;
    const std::string fits = FitsFixture::Unsigned16(kWidth, kHeight, Pattern(kWidth, kHeight, 0))
                                 .Write(dir.file("p.fits"));
    // Three frames with seeds 0, 50 and 100, so reading frame 0 where frame 2 was asked for gives
    // other greys.
    SerWriter video = SerWriter::Mono(16, kWidth, kHeight, 3);
    for (std::size_t k = 0; k < video.frames.size(); ++k) {
        video.frames[k] = Pattern(kWidth, kHeight, static_cast<int>(k) * 50);
    }
    const std::string ser = video.Write(dir.file("v.ser"));

    struct Case {
        const char* what;
        bool centred;
        SampleBand band;
    };
    // "clamped" runs past the last row (59), and "whole height" covers rows 0 to 59.
    const Case bands[] = {
        {"centred", true, {}},
        {"top rows", false, {0, 3}},
        {"bottom rows", false, {55, 59}},
        {"clamped", false, {50, 90}},
        {"above the sky", false, {25, 30}},
        {"sky below", false, {2, 8}},
        {"whole height", false, {0, 59}},
    };
    const struct {
        std::string path;
        int frame;
    } files[] = {{fits, 0}, {ser, 0}, {ser, 2}};
    for (const auto& file : files) {
        Picture whole;
        std::string error;
        ASSERT_EQ(LoadPictureFile(file.path, file.frame, whole, error), 0) << error;
        for (const Case& c : bands) {
            for (bool sky : {false, true}) {
                const std::string what = file.path + " frame " + std::to_string(file.frame) + ", " +
                                         c.what + (sky ? ", sky" : "");
                PictureRows rows;
                SampleBand used;
                ASSERT_EQ(LoadBandRows(file.path, file.frame, c.centred ? nullptr : &c.band, sky,
                                       rows, used, error),
                          0)
                    << what << ": " << error;
                // With a null band the reader picks the band itself, and it must be CentredBand of
                // the height. A given band is reported as it was asked, even the clamped one's
                // bottom of 90.
                const SampleBand band = c.centred ? CentredBand(kHeight) : c.band;
                EXPECT_EQ(used.top, band.top) << what;
                EXPECT_EQ(used.bottom, band.bottom) << what;
                SampleProfile fromRows;
                SampleProfile fromWhole;
                // The band-only rows are read with the band the reader reported, the whole picture
                // with the expected band, and the intensities must agree exactly.
                ASSERT_EQ(ExtractProfile(rows, used, sky, 0.85f, fromRows), 0) << what;
                ASSERT_EQ(ExtractProfile(whole, band, sky, 0.85f, fromWhole), 0) << what;
                EXPECT_EQ(Intensities(fromRows), Intensities(fromWhole)) << what;
                // A centred band reads at most 31 rows of the 60, and no band reads more rows than
                // the picture has.
                EXPECT_LE(rows.rows.Height(), c.centred ? 31 : kHeight) << what;
            }
        }
    }
}

TEST(BandRows, RefusalsMatchTheWholePicturesReading) {
    TempDir dir;
    SerWriter cut = SerWriter::Mono(16, 8, 8, 3);
    // 178 bytes, then two whole 8 x 8 frames at 2 bytes a sample (256 bytes), then only 10 bytes
    // of the third.
    cut.truncateTo = 178 + 2 * 64 * 2 + 10; // the third frame is cut short
    const std::string ser = cut.Write(dir.file("cut.ser"));
    const std::string fits =
        FitsFixture::Unsigned16(8, 8, Pattern(8, 8, 0)).Write(dir.file("a.fits"));
    const struct {
        std::string path;
        int frame;
    } cases[] = {{ser, 2},
                 {ser, 3},
                 {ser, -1},
                 {fits, 1},
                 {dir.file("none.fits"), 0},
                 {dir.file("none.ser"), 0},
                 {dir.file("a.txt"), 0}};
    for (const auto& c : cases) {
        Picture whole;
        std::string wholeError;
        // Each case must first fail for the whole-picture loader, so its message can serve as the
        // one both band readers have to repeat word for word.
        ASSERT_EQ(LoadPictureFile(c.path, c.frame, whole, wholeError), 1) << c.path;
        PictureRows rows;
        SampleBand used;
        std::string rowsError;
        EXPECT_EQ(LoadBandRows(c.path, c.frame, nullptr, false, rows, used, rowsError), 1)
            << c.path;
        EXPECT_EQ(rowsError, wholeError) << c.path << " frame " << c.frame;
        // A turned band's rows refuse it alike.
        std::string turnedError;
        // A turn of 0.3 degrees, so the turned reader's own path is taken.
        EXPECT_EQ(LoadTurnedBandRows(c.path, c.frame, 0.3, nullptr, false, false, rows, used,
                                     turnedError),
                  1)
            << c.path;
        EXPECT_EQ(turnedError, wholeError) << c.path << " frame " << c.frame << ", turned";
    }
}

// A band that misses the picture reads nothing and extracts nothing.
TEST(BandRows, BandOutsideThePictureReadsNoRows) {
    TempDir dir;
    const std::string fits =
        FitsFixture::Unsigned16(8, 8, Pattern(8, 8, 0)).Write(dir.file("a.fits"));
    PictureRows rows;
    SampleBand used;
    std::string error;
    // Rows 20 to 30 lie wholly below the 8-row picture. The reader still succeeds and reports the
    // picture's height, but it reads no rows, so extraction returns 1.
    const SampleBand below{20, 30};
    ASSERT_EQ(LoadBandRows(fits, 0, &below, true, rows, used, error), 0) << error;
    EXPECT_TRUE(rows.rows.Empty());
    EXPECT_EQ(rows.height, 8);
    SampleProfile profile;
    EXPECT_EQ(ExtractProfile(rows, used, true, 0.85f, profile), 1);
}
