// A band of a turned 8-bit picture made from only the rows it needs must be, byte for byte, the
// same rows of the whole turned picture the window shows (TurnedPicture), with the band moved as
// the window moves it, for turns near and across 90 degrees, odd and even sizes.
#include "pictures/PictureRotation.h"
#include "pictures/ProfilePipeline.h"
#include "support/FitsFixture.h"
#include "support/SerWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Size {
    int width;
    int height;
};
// From a single pixel up: odd and even widths and heights, pictures both wider than tall and
// taller than wide.
constexpr Size kSizes[] = {{1, 1}, {2, 3}, {17, 9}, {40, 64}, {37, 60}, {64, 41}};
// Turns near and across plus and minus 90, near and at 180 and -180, past 180 at 270, and tiny
// ones such as 0.05.
constexpr double kAngles[] = {0.1, -0.1, 0.3,  -0.3,  1,   -10,   45,   -60, 89.9,
                              90,  -90,  90.1, -89.9, 135, 179.9, -180, 270, 0.05};

// A band on the picture as loaded (null: centred), or laid on the turned picture.
struct BandCase {
    const char* what;
    bool centred;
    SampleBand band; // rows of the loaded picture, or of the turned one with onTurned
    bool onTurned;
};
// Source bands at the top, reaching past the foot of every size, and wholly above the picture in
// negative rows, plus two bands given on the turned picture.
constexpr BandCase kBands[] = {
    {"centred", true, {}, false},
    {"top rows", false, {0, 3}, false},
    {"past the foot", false, {50, 90}, false},
    {"above the picture", false, {-20, -10}, false},
    {"on the turned picture", false, {10, 14}, true},
    {"turned, wide", false, {2, 40}, true},
};

// Fills Size() bytes from a Mersenne Twister seeded with seed, keeping the low 8 bits of each
// draw; the same seed gives the same picture.
Picture Noise(int width, int height, std::uint32_t seed) {
    Picture picture;
    picture.Allocate(width, height);
    std::mt19937 random(seed);
    for (std::size_t i = 0; i < picture.Size(); ++i) {
        picture.Data()[i] = static_cast<std::uint8_t>(random());
    }
    return picture;
}

// Rows firstRow ... of `turned` as bytes.
std::string RowsOf(const Picture& turned, int firstRow, int count) {
    // Rows hold three bytes per pixel, so width 37 gives 111-byte rows and firstRow 2 starts at
    // byte 222.
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(turned.Width());
    return std::string(reinterpret_cast<const char*>(turned.Data()) + firstRow * rowBytes,
                       count * rowBytes);
}

// The whole buffer as a string, so pictures compare byte for byte with ==.
std::string Bytes(const Picture& p) {
    return std::string(reinterpret_cast<const char*>(p.Data()), p.Size());
}

// Only intensities are compared, in profile order.
std::vector<std::int32_t> Intensities(const SampleProfile& profile) {
    std::vector<std::int32_t> values;
    for (const ProfileSample& s : profile.Samples()) {
        values.push_back(s.intensity);
    }
    return values;
}

// What the whole turned picture gives for a band case: the band on it, and the profile.
struct Expected {
    SampleBand band;
    int status = 0;
    SampleProfile profile;
};
// Moves the band by how far the turned centre row lies from sourceHeight / 2 unless it is given on
// the turned picture; e.g. height 9 and centreY 6 move rows 0 to 3 onto rows 2 to 5.
Expected FromWholeTurn(const Picture& turned, int centreY, int sourceHeight, const BandCase& c,
                       bool sky) {
    Expected e;
    const SampleBand given = c.centred ? CentredBand(sourceHeight) : c.band;
    e.band = c.onTurned ? given : ShiftBand(given, centreY - sourceHeight / 2);
    // Extracts from the whole turned picture; a nonzero status is kept rather than asserted, since
    // bands off the picture may be refused.
    e.status = ExtractProfile(turned, e.band, sky, 0.85f, e.profile);
    return e;
}

// Compares rows made from the band's rows with the whole turned picture.
void ExpectSameAsWhole(const std::string& what, const Picture& turned, const Expected& e,
                       const PictureRows& rows, const SampleBand& used, bool sky) {
    // The rows report the whole turned picture's size even though they hold only some of its rows.
    EXPECT_EQ(rows.width, turned.Width()) << what;
    EXPECT_EQ(rows.height, turned.Height()) << what;
    EXPECT_EQ(used, e.band) << what;
    // Empty rows, as for a band off the picture, have no bytes to compare; only the profile status
    // is checked then.
    if (!rows.rows.Empty()) {
        ASSERT_EQ(rows.rows.Width(), turned.Width()) << what;
        // Guards RowsOf, which would read past the turned buffer if the rows ran beyond its last
        // row.
        ASSERT_LE(rows.firstRow + rows.rows.Height(), turned.Height()) << what;
        EXPECT_TRUE(Bytes(rows.rows) == RowsOf(turned, rows.firstRow, rows.rows.Height())) << what;
    }
    SampleProfile fromRows;
    EXPECT_EQ(ExtractProfile(rows, used, sky, 0.85f, fromRows), e.status) << what;
    // Intensities are compared only when the whole picture's extraction succeeded.
    if (e.status == 0) {
        EXPECT_EQ(Intensities(fromRows), Intensities(e.profile)) << what;
    }
}

} // namespace

// From a picture in memory; and the rows are made from no source rows but those
// SourceRowsOfPictureTurn names: scrambling every other row changes none of them.
TEST(TurnedBandRows, SameBytesAsTheWholeTurnedPicture) {
    // Each size gets its own seed, counting up from 7.
    std::uint32_t seed = 7;
    for (const Size& size : kSizes) {
        const Picture source = Noise(size.width, size.height, seed++);
        for (const double degrees : kAngles) {
            Picture turned;
            int centreX = 0;
            int centreY = 0;
            std::string error;
            // The whole turned picture and its centre; centreY moves source bands the way the
            // window does.
            ASSERT_EQ(TurnedPicture(source, degrees, turned, centreX, centreY, error), 0);
            for (const BandCase& c : kBands) {
                for (const bool sky : {false, true}) {
                    const std::string what =
                        std::to_string(size.width) + "x" + std::to_string(size.height) + " by " +
                        std::to_string(degrees) + ", " + c.what + (sky ? ", sky" : "");
                    const Expected e = FromWholeTurn(turned, centreY, size.height, c, sky);
                    PictureRows rows;
                    SampleBand used;
                    ASSERT_EQ(TurnedBandRows(source, degrees, c.centred ? nullptr : &c.band,
                                             c.onTurned, sky, rows, used, error),
                              0)
                        << what;
                    ExpectSameAsWhole(what, turned, e, rows, used, sky);
                    // With no rows there are no source rows to check.
                    if (rows.rows.Empty()) {
                        continue;
                    }
                    // Rebuilds the turn's geometry about the source centre (width / 2, height / 2)
                    // with the angle in radians, so the source rows it needs can be asked for.
                    const PictureTurn turn = PictureTurnGeometry(
                        size.width, size.height, degrees * kRotationRadiansPerDegree,
                        size.width / 2, size.height / 2);
                    int first = 0;
                    // first and last start as an empty range, so if no rows are named the copy
                    // loop copies nothing.
                    int last = -1;
                    SourceRowsOfPictureTurn(turn, rows.firstRow,
                                            rows.firstRow + rows.rows.Height() - 1, first, last);
                    // Noise from a different seed with only the named rows copied from the source;
                    // a turn that read any other row would likely pick up scrambled bytes and
                    // differ.
                    Picture scrambled = Noise(size.width, size.height, seed + 1000);
                    const std::size_t rowBytes = 3 * static_cast<std::size_t>(size.width);
                    for (int y = first; y <= last; ++y) {
                        std::memcpy(scrambled.Data() + y * rowBytes, source.Data() + y * rowBytes,
                                    rowBytes);
                    }
                    Picture fromNamedRows;
                    // Turns the same rows again, now from the scrambled picture; they must still
                    // equal the rows built from the real source.
                    ASSERT_TRUE(fromNamedRows.Allocate(turn.width, rows.rows.Height()));
                    TurnPictureRows(turn, scrambled.Data(), 0, rows.firstRow, rows.rows.Height(),
                                    fromNamedRows.Data());
                    EXPECT_TRUE(Bytes(fromNamedRows) == Bytes(rows.rows))
                        << what << ": reads source rows outside " << first << " ... " << last;
                }
            }
        }
    }
}

// From a file: a 16-bit FITS image and a SER frame read only the rows they need.
TEST(TurnedBandRows, FilesGiveTheWholeTurnedPicturesRows) {
    TempDir dir;
    for (const Size& size : kSizes) {
        const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
        // Each 8-bit pattern value times 257 fills 16 bits, so 255 becomes 65535; k * 50 makes SER
        // frame 2 differ from the FITS image, which holds frame 0's pattern.
        auto sample = [](int k, int x, int y) { return ((x * 7 + y * 31 + k * 50) % 256) * 257; };
        std::vector<std::uint16_t> samples;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                samples.push_back(static_cast<std::uint16_t>(sample(0, x, y)));
            }
        }
        // The same pattern as a 16-bit unsigned FITS image and as a three-frame 16-bit SER video.
        const std::string fits = FitsFixture::Unsigned16(size.width, size.height, samples)
                                     .Write(dir.file(name + ".fits"));
        const std::string ser = SerWriter::MonoPattern(16, size.width, size.height, 3, sample)
                                    .Write(dir.file(name + ".ser"));
        const struct {
            std::string path;
            int frame;
        } files[] = {{fits, 0}, {ser, 2}};
        for (const auto& file : files) {
            Picture whole;
            std::string error;
            // Each file's own picture, read whole and then turned, is the reference for the band
            // rows read from that file.
            ASSERT_EQ(LoadPictureFile(file.path, file.frame, whole, error), 0) << error;
            for (const double degrees : kAngles) {
                Picture turned;
                int centreX = 0;
                int centreY = 0;
                ASSERT_EQ(TurnedPicture(whole, degrees, turned, centreX, centreY, error), 0);
                for (const BandCase& c : kBands) {
                    for (const bool sky : {false, true}) {
                        const std::string what =
                            file.path + " frame " + std::to_string(file.frame) + " by " +
                            std::to_string(degrees) + ", " + c.what + (sky ? ", sky" : "");
                        const Expected e = FromWholeTurn(turned, centreY, size.height, c, sky);
                        PictureRows rows;
                        SampleBand used;
                        // Reading only the needed rows from the file must succeed for every band
                        // case, even one off the picture.
                        ASSERT_EQ(LoadTurnedBandRows(file.path, file.frame, degrees,
                                                     c.centred ? nullptr : &c.band, c.onTurned, sky,
                                                     rows, used, error),
                                  0)
                            << what << ": " << error;
                        ExpectSameAsWhole(what, turned, e, rows, used, sky);
                    }
                }
            }
        }
    }
}
