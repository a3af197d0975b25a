// Full depth from the band's rows only must give the profile the whole frame's samples give,
// for every band placement, with and without the sky patch, and refuse what the whole read
// refuses with the same text.
#include "pictures/ProfilePipeline.h"
#include "pictures/SampleData.h"
#include "support/FitsFixture.h"
#include "support/SerWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// An odd width and an even height; kHeight also sets the centred band the loader must report and
// the 31-row bound checked further down.
constexpr int kWidth = 37;
constexpr int kHeight = 60;

// Builds a row-major kWidth by kHeight grid, so index y * kWidth + x is column x of row y; each
// value is ((7x + 31y + seed) mod 997) times 1.25 minus 100, from -100 up to 1145, e.g. seed 3 at
// (0, 0) gives -96.25, so negative samples occur.
std::vector<double> Raw(int seed) {
    std::vector<double> raw;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            raw.push_back(((x * 7 + y * 31 + seed) % 997) * 1.25 - 100.0);
    return raw;
}

// Keeps only each sample's value, in profile order, so the comparisons look at values alone.
std::vector<float> Values(const SampleProfile& profile) {
    std::vector<float> values;
    for (const ProfileSample& s : profile.Samples())
        values.push_back(s.value);
    return values;
}

} // namespace

TEST(SampleBandRows, SameFullDepthProfileAsTheWholeFrame) {
    TempDir dir;
    std::vector<double> floats = Raw(3);
    // Index 30 * 37 + 5 = 1115 is column 5 of row 30; the NaNs make both readings deal with blank
    // samples.
    floats[static_cast<std::size_t>(30 * kWidth + 5)] = std::nan("");  // a blank in the band
    floats[static_cast<std::size_t>(10 * kWidth + 20)] = std::nan(""); // and one in the sky
    // BITPIX -32 stores 32-bit floats, NaNs included, and BITPIX 32 stores 32-bit integers, so
    // both FITS sample types go through the band reader.
    const std::string f32 =
        FitsFixture::Image(-32, {kWidth, kHeight}, floats).Write(dir.file("f.fits"));
    const std::string i32 =
        FitsFixture::Image(32, {kWidth, kHeight}, Raw(11)).Write(dir.file("i.fits"));
    // A 16-bit mono SER video of three frames; the mod 65536 keeps each sample within 16 bits and
    // k * 5000 makes frames 0 and 2 differ, so reading the wrong frame would show.
    SerWriter video = SerWriter::MonoPattern(16, kWidth, kHeight, 3, [](int k, int x, int y) {
        return (x * 131 + y * 977 + k * 5000) % 65536;
    });
    const std::string ser = video.Write(dir.file("v.ser"));

    // Centred cases pass a null band so the loader chooses the band itself; their band field is
    // not used.
    struct Case {
        const char* what;
        bool centred;
        SampleBand band;
    };
    // The clamped case reaches past the last row 59, yet the loader must report it as given, 50 to
    // 90, since used is compared with the case's band unchanged.
    const Case kCases[] = {
        {"centred", true, {}},
        {"top rows", false, {0, 3}},
        {"bottom rows", false, {55, 59}},
        {"clamped", false, {50, 90}},
        {"above the sky", false, {25, 30}},
        {"sky below", false, {2, 8}},
        {"whole height", false, {0, 59}},
    };
    // The SER file is listed twice so that a later frame, not only the first, is checked.
    const struct {
        std::string path;
        int frame;
    } files[] = {{f32, 0}, {i32, 0}, {ser, 0}, {ser, 2}};
    for (const auto& file : files) {
        SampleFrame whole;
        std::string error;
        // The whole frame, read once per file, is the reference every band case is compared with.
        ASSERT_EQ(LoadSampleFrame(file.path, file.frame, whole, error), 0) << error;
        for (const Case& c : kCases) {
            for (bool sky : {false, true}) {
                const std::string what = file.path + " frame " + std::to_string(file.frame) + ", " +
                                         c.what + (sky ? ", sky" : "");
                SampleRows rows;
                SampleBand used;
                // A null band asks for the centred band; used receives the band actually applied,
                // which the extraction from rows must be given.
                ASSERT_EQ(LoadSampleBandRows(file.path, file.frame, c.centred ? nullptr : &c.band,
                                             sky, rows, used, error),
                          0)
                    << what << ": " << error;
                // The band the whole-frame extraction uses: CentredBand(kHeight) for centred
                // cases, otherwise the case's band exactly as written.
                const SampleBand band = c.centred ? CentredBand(kHeight) : c.band;
                EXPECT_EQ(used.top, band.top) << what;
                EXPECT_EQ(used.bottom, band.bottom) << what;
                // height reports the full frame's 60 rows, not the number of rows read.
                EXPECT_EQ(rows.height, kHeight) << what;
                SampleProfile fromRows;
                SampleProfile fromWhole;
                // Both extractions take the same band, sky flag and 0.85f, so any difference can
                // only come from reading just the band's rows.
                ASSERT_EQ(ExtractSampleProfile(rows, used, sky, 0.85f, fromRows), 0) << what;
                ASSERT_EQ(fromWhole.ExtractSamples(whole.values.data(), whole.width, whole.height,
                                                   band.top, band.bottom, sky, 0.85f),
                          0)
                    << what;
                // Exact float equality: the rows path must reproduce the whole frame's arithmetic,
                // not approximate it.
                EXPECT_EQ(Values(fromRows), Values(fromWhole)) << what;
                // Bounds the rows actually read: a centred band needs at most 31, and even the 50
                // to 90 band may read no more than the frame's 60 rows.
                EXPECT_LE(rows.rowCount, c.centred ? 31 : kHeight) << what;
            }
        }
    }
}

TEST(SampleBandRows, RefusalsMatchTheWholeFramesReading) {
    TempDir dir;
    SerWriter cut = SerWriter::Mono(16, 8, 8, 3);
    // Two whole 8 by 8 frames of 2-byte samples take 2 * 64 * 2 = 256 bytes after the leading 178,
    // so the file ends 10 bytes into the third frame.
    cut.truncateTo = 178 + 2 * 64 * 2 + 10; // the third frame is cut short
    const std::string ser = cut.Write(dir.file("cut.ser"));
    const std::string fits = FitsFixture::Filled(8, 8, 3.0).Write(dir.file("a.fits"));
    // Frame 2 is the cut one, frames 3 and -1 lie outside a three-frame video, and the last three
    // paths are never written.
    const struct {
        std::string path;
        int frame;
    } kCases[] = {{ser, 2},
                  {ser, 3},
                  {ser, -1},
                  {fits, 1},
                  {dir.file("none.fits"), 0},
                  {dir.file("none.ser"), 0},
                  {dir.file("a.txt"), 0}};
    for (const auto& c : kCases) {
        // What the whole reading answers: the samples, then the picture beside them.
        SampleFrame samples;
        Picture picture;
        std::string wholeError;
        // The || stops at the first failing loader, so wholeError holds the sample loader's text,
        // or the picture loader's when the samples read succeeds; at least one must fail.
        ASSERT_TRUE(LoadSampleFrame(c.path, c.frame, samples, wholeError) != 0 ||
                    LoadPictureFile(c.path, c.frame, picture, wholeError) != 0)
            << c.path;
        SampleRows rows;
        SampleBand used;
        std::string rowsError;
        // With a null band and no sky, the band reader must return 1 and the same text, whichever
        // whole loader refused.
        EXPECT_EQ(LoadSampleBandRows(c.path, c.frame, nullptr, false, rows, used, rowsError), 1)
            << c.path;
        EXPECT_EQ(rowsError, wholeError) << c.path << " frame " << c.frame;
    }
    // A band below the frame reads nothing and extracts nothing.
    SampleRows rows;
    SampleBand used;
    std::string error;
    // Rows 20 to 30 lie wholly below an 8-row image: the load still returns 0 with no values, and
    // extraction from nothing returns 1.
    const SampleBand below{20, 30};
    ASSERT_EQ(LoadSampleBandRows(fits, 0, &below, true, rows, used, error), 0) << error;
    EXPECT_TRUE(rows.values.empty());
    SampleProfile profile;
    EXPECT_EQ(ExtractSampleProfile(rows, used, true, 0.85f, profile), 1);
}

// A turned frame's band from only the rows it needs: the profile the whole turned frame gives,
// with the band moved as the command line moves it, or laid on the turned frame as given.
TEST(SampleBandRows, TurnedBandMatchesTheWholeTurnedFrame) {
    TempDir dir;
    std::vector<double> floats = Raw(5);
    // Column 9 of row 33 is blank, so a NaN is among what both turned paths must treat alike.
    floats[static_cast<std::size_t>(33 * kWidth + 9)] = std::nan("");
    const std::string f32 =
        FitsFixture::Image(-32, {kWidth, kHeight}, floats).Write(dir.file("f.fits"));
    // An 8-bit two-frame video; frame 1 is the one read, and k * 50 makes it differ from frame 0.
    SerWriter video = SerWriter::MonoPattern(
        8, kWidth, kHeight, 2, [](int k, int x, int y) { return (x * 13 + y * 7 + k * 50) % 256; });
    const std::string ser = video.Write(dir.file("v.ser"));

    // Small turns either way, 7.5 and -33, and the exact right angles 90 and 180.
    const double kTurns[] = {0.3, -0.3, 7.5, -33.0, 90.0, 180.0};
    struct Case {
        const char* what;
        bool centred;
        SampleBand band;
        // True: the band's rows are counted on the turned frame and used as given; false: they are
        // source rows, moved with the frame's centre.
        bool onTurned;
    };
    // The past-the-foot case asks for rows 70 to 200, which may lie beyond the turned frame, so
    // its extraction status is compared rather than assumed to be 0.
    const Case kCases[] = {
        {"centred", true, {}, false},
        {"top rows", false, {0, 3}, false},
        {"given on the turned", false, {40, 52}, true},
        {"past the foot", false, {70, 200}, true},
    };
    const struct {
        std::string path;
        int frame;
    } files[] = {{f32, 0}, {ser, 1}};
    for (const auto& file : files) {
        SampleFrame whole;
        std::string error;
        ASSERT_EQ(LoadSampleFrame(file.path, file.frame, whole, error), 0) << error;
        for (const double turn : kTurns) {
            FrameTurn geometry;
            // TurnFrame fills geometry, whose Forward maps source points into the turned frame.
            const SampleFrame turned = TurnFrame(whole, turn, &geometry);
            for (const Case& c : kCases) {
                for (bool sky : {false, true}) {
                    const std::string what = file.path + " turned " + std::to_string(turn) + ", " +
                                             c.what + (sky ? ", sky" : "");
                    SampleBand band = c.centred ? CentredBand(kHeight) : c.band;
                    if (!c.onTurned) {
                        double x = 0.0;
                        double y = 0.0;
                        // Maps the source centre (18, 30) into the turned frame and shifts the
                        // band by how far that row moved; static_cast truncates toward zero, so y
                        // = 34.7 gives a shift of 34 - 30 = 4.
                        geometry.Forward(kWidth / 2, kHeight / 2, x, y);
                        band = ShiftBand(band, static_cast<int>(y) - kHeight / 2);
                    }
                    SampleProfile fromWhole;
                    // The whole turned frame's status may be nonzero; the rows path must then
                    // refuse in the same way.
                    const int wholeStatus =
                        fromWhole.ExtractSamples(turned.values.data(), turned.width, turned.height,
                                                 band.top, band.bottom, sky, 0.85f);
                    SampleRows rows;
                    SampleBand used;
                    // Loading the rows must succeed for every case, even where the extraction
                    // afterwards refuses.
                    ASSERT_EQ(LoadTurnedSampleBandRows(file.path, file.frame, turn,
                                                       c.centred ? nullptr : &c.band, c.onTurned,
                                                       sky, rows, used, error),
                              0)
                        << what << ": " << error;
                    EXPECT_EQ(used.top, band.top) << what;
                    EXPECT_EQ(used.bottom, band.bottom) << what;
                    // Both sizes describe the whole turned frame, which need not stay 37 by 60
                    // after the turn.
                    EXPECT_EQ(rows.width, turned.width) << what;
                    EXPECT_EQ(rows.height, turned.height) << what;
                    SampleProfile fromRows;
                    EXPECT_EQ(ExtractSampleProfile(rows, used, sky, 0.85f, fromRows), wholeStatus)
                        << what;
                    EXPECT_EQ(Values(fromRows), Values(fromWhole)) << what;
                }
            }
        }
    }
}
