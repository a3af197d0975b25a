#include "sources/FitsImage.h"

#include "support/FitsFixture.h"
#include "support/GreyPixels.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>

#include <sys/stat.h>

namespace {

// Reads a file as the viewer does and returns the grey value of every pixel (checking that the
// three bytes of each pixel agree).
std::vector<int> ReadGrey(const std::string& path, int expectWidth, int expectHeight) {
    FitsImage fits;
    fits.Init(path);
    EXPECT_EQ(fits.ReadHeader(), 0) << fits.error;
    EXPECT_EQ(fits.width, expectWidth);
    EXPECT_EQ(fits.height, expectHeight);
    std::vector<std::uint8_t> rgb;
    EXPECT_EQ(fits.ReadPixels(rgb), 0) << fits.error;
    fits.Close();
    return GreyPixels(rgb);
}

} // namespace

TEST(FitsImage, IsFitsNameLooksForDotFitAnywhereIgnoringCase) {
    const std::pair<const char*, bool> cases[] = {
        {"m57.fits", true},
        {"M57.FIT", true},
        {"spectrum.fitting.png", true},
        {"/data/run.Fits/x.png", false}, // a folder's name does not count
        {"/data/run.Fits/x.fit", true},
        {"m57.fts", false},
        {"m57.png", false},
        {"fits", false},
        {"", false},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(FitsImage::IsFitsName(name), expected) << name;
    }
}

TEST(FitsImage, GreyIsLowByteOfPhysicalOver256TruncatedTowardZero) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, int> cases[] = {
        {0.0f, 0},
        {255.0f, 0},
        {256.0f, 1},
        {65535.0f, 255},
        {32768.0f, 128},
        {-256.0f, 255},
        {-1.0f, 0},
        {-257.0f, 255},
        {-512.0f, 254},
        {65536.0f, 0},
        {511.9f, 1},
        // Beyond the 32-bit range of value / 256: exact wrap, these floats are multiples of 256.
        {3.0e9f, 94},
        {-3.0e9f, 162},
        {1.0e12f, 0},
        {-1.0e12f, 0},
        {549755813888.0f, 0},
        {3.0e38f, 0},
        {inf, 0},
        {-inf, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& [value, grey] : cases) {
        EXPECT_EQ(FitsImage::GreyFromPhysical(value), grey) << value;
    }
}

TEST(FitsImage, UnsignedImageGivesHighByteTopRowFirst) {
    TempDir dir;
    const auto path = FitsFixture::Unsigned16(3, 2, {65535, 255, 256, 0, 32768, 1000})
                          .Write(dir.file("unsigned.fits"));
    EXPECT_EQ(ReadGrey(path, 3, 2), (std::vector<int>{255, 0, 1, 0, 128, 3}));
}

// A relative name is that file in the working folder, whatever it starts with: CFITSIO skips
// leading blanks and expands a leading '~' to the home folder (crashing when HOME is unset).
TEST(FitsImage, RelativeNamesAreTheFilesOfThoseNames) {
    TempDir dir;
    const std::filesystem::path before = std::filesystem::current_path();
    const char* home = std::getenv("HOME");
    const std::string oldHome = home != nullptr ? home : "";
    std::filesystem::current_path(dir.path());
    unsetenv("HOME");
    for (const char* name : {"~t.fits", "   ~  t.fits", " t.fits"}) {
        FitsFixture::Unsigned16(3, 2, {65535, 255, 256, 0, 32768, 1000}).Write(dir.file(name));
        // A file of the name without its blanks holds other pixels.
        FitsFixture::Unsigned16(3, 2, {0, 0, 0, 0, 0, 0}).Write(dir.file("t.fits"));
        EXPECT_EQ(ReadGrey(name, 3, 2), (std::vector<int>{255, 0, 1, 0, 128, 3})) << name;
    }
    if (home != nullptr)
        setenv("HOME", oldHome.c_str(), 1);
    std::filesystem::current_path(before);
}

TEST(FitsImage, SignedImageTruncatesTowardZeroAndWrapsNegatives) {
    TempDir dir;
    const auto path = FitsFixture::Signed16(3, 2, {-256, -1, 0, 256, 32767, -32768})
                          .Write(dir.file("signed.fits"));
    EXPECT_EQ(ReadGrey(path, 3, 2), (std::vector<int>{255, 0, 0, 1, 127, 128}));
}

// Odd BSCALE/BZERO go through the float conversion; results inside the integer range are the
// plain ones, results outside wrap as GreyFromPhysical defines.
TEST(FitsImage, ScaledSamplesConvertWithoutOverflow) {
    struct Case {
        double bscale, bzero;
        std::vector<double> raw;
        std::vector<int> grey;
    };
    const Case cases[] = {
        {0.5, 0.0, {512, 511, -512, 0}, {1, 0, 255, 0}},
        {2.0, 100.0, {1000, -50, 0, 10}, {8, 0, 0, 0}},
        {1.0, 32768.5, {-32768, 32767, 0, -1}, {0, 255, 128, 127}},
        {1.0e9, 0.0, {1, 3, -3, 0}, {202, 94, 162, 0}},
        {1.0e12, 0.0, {1, -1, 32767, 0}, {0, 0, 0, 0}},
        {1.0e40, 0.0, {1, -1, 0, 0}, {0, 0, 0, 0}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        FitsFixture fixture = FitsFixture::Image(16, {2, 2}, c.raw);
        fixture.bscale = c.bscale;
        fixture.bzero = c.bzero;
        const auto path = fixture.Write(dir.file("scaled.fits"));
        EXPECT_EQ(ReadGrey(path, 2, 2), c.grey) << "BSCALE " << c.bscale << " BZERO " << c.bzero;
    }
}

// A plain file is read straight from the disk, a gzip-compressed one through the library: both
// must give the same picture, over several read blocks and for both 16-bit layouts.
TEST(FitsImage, PlainAndCompressedFilesGiveTheSamePicture) {
    TempDir dir;
    constexpr long kWidth = 3001; // odd, and 20 rows span several blocks
    constexpr long kHeight = 70;
    std::vector<std::int16_t> signedSamples;
    for (long i = 0; i < kWidth * kHeight; ++i) {
        signedSamples.push_back(static_cast<std::int16_t>((i * 2654435761u) >> 16));
    }
    const FitsFixture fixtures[] = {
        FitsFixture::Unsigned16Pattern(
            kWidth, kHeight, [](long x, long y) { return ((x * 131 + y * 977) * 7) & 0xFFFF; }),
        FitsFixture::Signed16(kWidth, kHeight, signedSamples),
    };
    for (const FitsFixture& fixture : fixtures) {
        const std::string plain = fixture.Write(dir.file("plain.fits"));
        const std::string gz = WriteGzipStored(dir.file("packed.fits.gz"), TempDir::read(plain));
        const std::vector<int> fromPlain = ReadGrey(plain, kWidth, kHeight);
        EXPECT_EQ(fromPlain, ReadGrey(gz, kWidth, kHeight));
        EXPECT_GT(std::set<int>(fromPlain.begin(), fromPlain.end()).size(), 200u);
    }
}

TEST(FitsImage, PatternFixtureKeepsColumnsAndRows) {
    TempDir dir;
    const auto path = FitsFixture::Unsigned16Pattern(4, 3, [](long x, long y) {
                          return (x + 10 * y) * 256;
                      }).Write(dir.file("pattern.fits"));
    EXPECT_EQ(ReadGrey(path, 4, 3), (std::vector<int>{0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23}));
}

TEST(FitsImage, NameWithBracketsOpensAsThatFile) {
    TempDir dir;
    const auto path = FitsFixture::Unsigned16(2, 1, {512, 1024}).Write(dir.file("M57[Ha].fits"));
    EXPECT_EQ(ReadGrey(path, 2, 1), (std::vector<int>{2, 4}));
}

TEST(FitsImage, ImageBehindEmptyPrimaryUnitIsFound) {
    TempDir dir;
    FitsFixture fixture = FitsFixture::Unsigned16(2, 2, {256, 512, 768, 1024});
    fixture.inExtension = true;
    EXPECT_EQ(ReadGrey(fixture.Write(dir.file("ext.fits")), 2, 2), (std::vector<int>{1, 2, 3, 4}));
}

TEST(FitsImage, CubeIsReadAsItsFirstPlane) {
    TempDir dir;
    const auto path =
        FitsFixture::Image(16, {2, 1, 2}, {256, 512, 768, 1024}).Write(dir.file("cube.fits"));
    EXPECT_EQ(ReadGrey(path, 2, 1), (std::vector<int>{1, 2}));
}

// CFITSIO reads gzip-compressed files and tile-compressed images; both open like plain ones, and
// the size check sees the decompressed data.
TEST(FitsImage, CompressedFilesOpen) {
    TempDir dir;
    const FitsFixture plain =
        FitsFixture::Unsigned16(100, 100, std::vector<std::uint16_t>(10000, 512));
    const std::string bytes = TempDir::read(plain.Write(dir.file("plain.fits")));
    const std::string gz = WriteGzipStored(dir.file("m57.fits.gz"), bytes);
    EXPECT_EQ(ReadGrey(gz, 100, 100), std::vector<int>(10000, 2));

    FitsImage fits;
    fits.Init(WriteGzipStored(dir.file("cut.fits.gz"), bytes.substr(0, 13250)));
    EXPECT_EQ(fits.ReadHeader(), 1);
    EXPECT_STREQ(fits.error,
                 "The file is too short for its 100 x 100 image (13250 of 22880 bytes)");

    FitsFixture tiled = FitsFixture::Signed16(3, 2, {-256, 255, 256, 0, 32767, 1000});
    tiled.tileCompressed = true;
    EXPECT_EQ(ReadGrey(tiled.Write(dir.file("tiled.fits")), 3, 2),
              (std::vector<int>{255, 0, 1, 0, 127, 3}));
}

// A second NAXIS1 card: CFITSIO lays the data out by the first, so the picture must too.
TEST(FitsImage, SizeIsTheOneCfitsioReads) {
    TempDir dir;
    std::string data;
    for (int i = 0; i < 12; ++i) {
        data += static_cast<char>(i); // big-endian samples i x 256: grey i
        data += '\0';
    }
    const std::string path =
        WriteRawFits(dir.file("twice.fits"),
                     {FitsCard("SIMPLE", "T"), FitsCard("BITPIX", "16"), FitsCard("NAXIS", "2"),
                      FitsCard("NAXIS1", "4"), FitsCard("NAXIS2", "3"), FitsCard("NAXIS1", "2")},
                     2880);
    std::string bytes = TempDir::read(path);
    bytes.replace(2880, data.size(), data);
    dir.write("twice.fits", bytes);
    EXPECT_EQ(ReadGrey(path, 4, 3), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

// A header that repeats a scaling keyword (one of them blank): every read of the picture, whole
// or a few rows, gives the same pixels, or the read is refused with a message. CFITSIO's keyword
// search goes on from the last keyword read, so each read found another BZERO and the rows on
// screen differed from the whole picture.
TEST(FitsImage, ARepeatedScalingKeywordGivesTheSamePixelsEveryRead) {
    const std::vector<std::vector<std::string>> scalings = {
        {"BZERO   =                      ", FitsCard("BZERO", "32768")},
        {FitsCard("BZERO", "0"), FitsCard("BZERO", "32768")},
        {FitsCard("BZERO", "32768"), FitsCard("BSCALE", "1"), FitsCard("BZERO", "0")},
    };
    TempDir dir;
    for (const std::vector<std::string>& scaling : scalings) {
        std::vector<std::string> cards = {FitsCard("SIMPLE", "T"), FitsCard("BITPIX", "16"),
                                          FitsCard("NAXIS", "2"), FitsCard("NAXIS1", "3"),
                                          FitsCard("NAXIS2", "2")};
        cards.insert(cards.end(), scaling.begin(), scaling.end());
        SCOPED_TRACE(scaling.front() + " ... " + scaling.back());
        const std::string path = WriteRawFits(dir.file("scaled.fits"), cards, 2880);
        FitsImage fits;
        fits.Init(path);
        ASSERT_EQ(fits.ReadHeader(), 0) << fits.error;
        std::vector<std::uint8_t> whole;
        if (fits.ReadPixels(whole) != 0) {
            EXPECT_STRNE(fits.error, "");
            continue;
        }
        // -1: these rows cannot be read on their own; the caller reads the whole picture.
        std::vector<std::uint8_t> rows(whole.size());
        const int alone = fits.ReadRowList({0, 1}, rows.data(), rows.size());
        EXPECT_TRUE(alone == 0 || alone == -1) << alone << " " << fits.error;
        if (alone == 0) {
            EXPECT_EQ(rows, whole);
        }
        std::vector<std::uint8_t> again;
        ASSERT_EQ(fits.ReadPixels(again), 0) << fits.error;
        EXPECT_EQ(again, whole);
    }
}

// A damaged binary-table header behind an empty primary unit: CFITSIO worked from an
// uninitialised size when the reader moved into it. The unit is now looked at first and skipped.
// A compressed image whose ZVAL2 is an unclosed complex value: CFITSIO reads such a value to the
// card's end, and its message for a value it cannot convert overran its own buffer (the program
// was stopped). One whose block size appears twice, the second "0 32": CFITSIO took 0 and
// divided by it. None of these units is entered.
TEST(FitsImage, DamagedExtensionHeaderIsNotEntered) {
    for (const char* name :
         {"damaged-bintable-header.fits", "complex-value-without-parenthesis.fits",
          "repeated-block-size-zero.fits"}) {
        FitsImage fits;
        fits.Init(std::string(STARLUME_SOURCE_DIR) + "/tests/data/reproducers/" + name);
        EXPECT_EQ(fits.ReadHeader(), 1) << name;
        EXPECT_STREQ(fits.error, "Header info missing: 16 0 0") << name;
    }
}

// Found by fuzzing: a tile whose place in the heap lies beyond the file's data made CFITSIO
// allocate gigabytes before reading it. Every tile must lie inside the heap.
TEST(FitsImage, CompressedTilesOutsideTheHeapAreRefused) {
    FitsImage fits;
    fits.Init(std::string(STARLUME_SOURCE_DIR) + "/tests/data/reproducers/tile-outside-heap.fits");
    EXPECT_EQ(fits.ReadHeader(), 1);
    EXPECT_STREQ(
        fits.error,
        "Tile 1 of the compressed image lies outside the file's data (the file is damaged)");
}

// Found by fuzzing: a tile size of 0, or a Rice block size of 0, in a tile-compressed image made
// CFITSIO divide by zero as the reader moved into the unit (the program stopped). Such a unit is
// skipped like a damaged one.
TEST(FitsImage, CompressedImageDividingByZeroIsNotEntered) {
    const std::pair<const char*, std::string> cards[] = {
        {"ZTILE2  = ", std::string(19, ' ') + "0"},
        {"ZVAL1   = ", std::string(9, ' ') + "0" + std::string(9, ' ') + "32"},
        {"ZVAL1   = ", std::string(19, ' ') + "0"},
    };
    // The same with the value indicator one column early, which CFITSIO reads all the same.
    const std::pair<const char*, const char*> early[] = {
        {"ZNAME1  = ", "ZNAME1 =  "},
        {"ZTILE2  = ", "ZTILE2 =  "},
    };
    for (const auto& [card, value] : cards) {
        TempDir dir;
        FitsFixture tiled = FitsFixture::Signed16(3, 2, {-256, 255, 256, 0, 32767, 1000});
        tiled.tileCompressed = true;
        const std::string path = tiled.Write(dir.file("tiles.fits"));
        std::string bytes = TempDir::read(path);
        const std::size_t at = bytes.find(card);
        ASSERT_NE(at, std::string::npos) << card;
        bytes.replace(at + 10, 20, value);
        dir.write("tiles.fits", bytes);
        FitsImage fits;
        fits.Init(path);
        EXPECT_EQ(fits.ReadHeader(), 1) << card << value;
        EXPECT_STREQ(fits.error, "Header info missing: 16 0 0") << card << value;
        for (const auto& [standard, moved] : early) {
            std::string shifted = bytes;
            const std::size_t name = shifted.find(standard);
            ASSERT_NE(name, std::string::npos) << standard;
            shifted.replace(name, 10, moved);
            dir.write("tiles.fits", shifted);
            FitsImage again;
            again.Init(path);
            EXPECT_EQ(again.ReadHeader(), 1) << moved << card << value;
        }
    }
}

// What CFITSIO reads as it moves into a compressed unit, spelled as the library still reads it
// (blanks before a quoted value, a value right after '=', a number longer than it can hold),
// slipped past the check of the unit's header. Each edit keeps the card's length.
TEST(FitsImage, CompressedHeadersSpelledOtherwiseAreCheckedToo) {
    using Edits = std::vector<std::pair<std::string, std::string>>;
    const std::string zero = std::string(19, ' ') + "0";
    const std::string simple =
        "ZSIMPLE = " + std::string(19, ' ') + "T / file does conform to FITS standard";
    const Edits cases[] = {
        // A Rice image without BLOCKSIZE among its names: CFITSIO takes ZVAL1 all the same.
        {{"ZCMPTYPE= 'RICE_1  '", "ZCMPTYPE=   'RICE_1'"},
         {"ZNAME1  = 'BLOCKSIZE'", "ZNAME1  = 'BLOCKSIZX'"},
         {"ZVAL1   = " + std::string(18, ' ') + "32", "ZVAL1   = " + zero}},
        {{"ZVAL1   = " + std::string(18, ' ') + "32", "ZVAL1   =0" + std::string(20, ' ')}},
        {{"ZTILE2  = " + std::string(19, ' ') + "1", "ZTILE2  =0" + std::string(20, ' ')}},
        // Found by fuzzing: digits up to the card's last column were read on past the card
        // (seen under AddressSanitizer). CFITSIO cannot hold the size, so the unit is skipped.
        {{"ZTILE2  = " + std::string(19, ' ') + "1 / size of tiles to be compressed" +
              std::string(17, ' '),
          "ZTILE2  = 1" + std::string(69, '6')}},
        // A long number CFITSIO reads as an integer and cannot hold: its message overran the
        // library's own buffer (the program stopped).
        {{simple, "ZBLANK  = " + std::string(40, '9') + std::string(17, ' ')}},
        {{simple, "ZDITHER0= " + std::string(40, '9') + std::string(17, ' ')}},
        {{simple, "BLANK   = " + std::string(40, '9') + std::string(17, ' ')}},
    };
    for (const Edits& edits : cases) {
        TempDir dir;
        FitsFixture tiled = FitsFixture::Signed16(4, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        tiled.tileCompressed = true;
        const std::string path = tiled.Write(dir.file("tiles.fits"));
        std::string bytes = TempDir::read(path);
        for (const auto& [from, to] : edits) {
            const std::size_t at = bytes.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            ASSERT_EQ(from.size(), to.size()) << to;
            bytes.replace(at, from.size(), to);
        }
        dir.write("tiles.fits", bytes);
        FitsImage fits;
        fits.Init(path);
        EXPECT_EQ(fits.ReadHeader(), 1) << edits.back().second;
        EXPECT_STREQ(fits.error, "Header info missing: 16 0 0") << edits.back().second;
    }
}

// Each case writes a small broken or unsupported file; ReadHeader must refuse it with the text.
TEST(FitsImage, HeaderRefusalsCarryTheirMessage) {
    struct Case {
        const char* what;
        std::function<std::string(const TempDir&)> write; // returns the path
        std::string message;                              // "%s" stands for the path
    };
    // A 16-bit header claiming the given axes, followed by one block of data.
    auto claiming = [](const char* naxis1, const char* naxis2) {
        return [=](const TempDir& d) {
            return WriteRawFits(d.file("claim.fits"),
                                {FitsCard("SIMPLE", "T"), FitsCard("BITPIX", "16"),
                                 FitsCard("NAXIS", "2"), FitsCard("NAXIS1", naxis1),
                                 FitsCard("NAXIS2", naxis2)},
                                2880);
        };
    };
    const Case cases[] = {
        {"1-D",
         [](const TempDir& d) {
             return FitsFixture::Image(16, {5}, {1, 2, 3, 4, 5}).Write(d.file("a.fits"));
         },
         "Header info missing: 16 5 0"},
        {"no data",
         [](const TempDir& d) { return FitsFixture::Image(16, {}, {}).Write(d.file("a.fits")); },
         "Header info missing: 16 0 0"},
        {"missing file", [](const TempDir& d) { return d.file("none.fits"); },
         "Unable to open file '%s': No such file or directory"},
        {"not FITS", [](const TempDir& d) { return d.write("text.fits", "hello, world\n"); },
         "Unable to open file '%s': error reading from FITS file"},
        {"folder", [](const TempDir& d) { return d.path().string(); },
         "Unable to open file '%s': it is a folder"},
        {"FIFO", // CFITSIO's open would wait for a writer forever
         [](const TempDir& d) {
             ::mkfifo(d.file("pipe.fits").c_str(), 0600);
             return d.file("pipe.fits");
         },
         "Unable to open file '%s': it is not a regular file"},
        {"empty", [](const TempDir& d) { return d.write("empty.fits", ""); },
         "Unable to open file '%s': tried to move past end of file"},
        {"truncated data",
         [](const TempDir& d) {
             const auto path = FitsFixture::Filled(4, 3, 7).Write(d.file("cut.fits"));
             TruncateFile(path, 2880 + 10);
             return path;
         },
         "The file is too short for its 4 x 3 image (2890 of 2904 bytes)"},
        {"negative width", claiming("-4", "3"),
         "Unable to open file '%s': illegal NAXISn keyword value"},
        {"width beyond 32 bits", claiming("99999999999", "3"),
         "Unsupported image size: 99999999999 x 3 pixels"},
        {"absurd side", claiming("100000", "3"), "Unsupported image size: 100000 x 3 pixels"},
        {"absurd pixel count", claiming("60000", "60000"),
         "Unsupported image size: 60000 x 60000 pixels"},
        {"more pixels than bytes", claiming("10000", "10000"),
         "The file is too short for its 10000 x 10000 image (5760 of 200002880 bytes)"},
        {"gzip claiming gigabytes", // found by fuzzing: CFITSIO would allocate the claim
         [](const TempDir& d) {
             return d.write("bomb.fits.gz", std::string("\x1f\x8b\x20\x20\x2a\x2e\x62\xc9", 8));
         },
         "Unable to open file '%s': it is compressed and claims 3378654762 bytes unpacked from 8, "
         "more than compression can hold (the file is damaged)"},
        {"PK file claiming gigabytes", // found by fuzzing: no zip signature after "PK"
         [](const TempDir& d) {
             return d.write("pk.fits", std::string("PK\xff\x03\x04SIEMP    \x87 ", 16) +
                                           std::string(9, ' ') + "\xd9\xdf\xdb\xdf  ");
         },
         "Unable to open file '%s': it is compressed and claims 3642761248 bytes unpacked from "
         "31, more than compression can hold (the file is damaged)"},
        {"zip claiming gigabytes",
         [](const TempDir& d) {
             std::string zip = std::string("PK\x03\x04", 4) + std::string(18, '\0') +
                               std::string("\x00\x00\x00\x40", 4) + std::string(10, '\0');
             return d.write("bomb.fits.zip", zip);
         },
         "Unable to open file '%s': it is compressed and claims 1073741824 bytes unpacked from "
         "36, more than compression can hold (the file is damaged)"},
        {"path too long", [](const TempDir& d) { return d.file(std::string(300, 'x') + ".fits"); },
         "File name too long (more than 255 characters): '%s'"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = c.write(dir);
        FitsImage fits;
        fits.Init(path);
        EXPECT_EQ(fits.ReadHeader(), 1) << c.what;
        std::string expected = c.message;
        if (const auto at = expected.find("%s"); at != std::string::npos) {
            expected.replace(at, 2, std::string(path).substr(0, 255));
            expected = expected.substr(0, 255);
        }
        EXPECT_EQ(std::string(fits.error), expected) << c.what;
        fits.Close();
    }
}

TEST(FitsImage, PixelReadOfFileCutAfterTheHeaderSetsAnError) {
    TempDir dir;
    const auto path = FitsFixture::Filled(64, 64, 512).Write(dir.file("cut.fits"));
    FitsImage fits;
    fits.Init(path);
    ASSERT_EQ(fits.ReadHeader(), 0) << fits.error;
    TruncateFile(path, 2880 + 100);
    std::vector<std::uint8_t> rgb;
    EXPECT_EQ(fits.ReadPixels(rgb), 1);
    EXPECT_EQ(std::string(fits.error).rfind("Unable to read pixels of header 1 at row ", 0), 0u)
        << fits.error;
}

TEST(FitsImage, ReadPixelsRefusesMissingHeaderAndShortBuffer) {
    TempDir dir;
    const auto path = FitsFixture::Filled(4, 3, 512).Write(dir.file("a.fits"));
    FitsImage fits;
    fits.Init(path);
    std::vector<std::uint8_t> rgb(36);
    EXPECT_EQ(fits.ReadPixels(rgb.data(), rgb.size()), 1);
    EXPECT_EQ(std::string(fits.error), "No image header has been read from '" + path + "'");
    ASSERT_EQ(fits.ReadHeader(), 0);
    EXPECT_EQ(fits.RgbSize(), 36u);
    EXPECT_EQ(fits.ReadPixels(rgb.data(), 35), 1);
    EXPECT_EQ(std::string(fits.error), "The picture buffer is too small for 4 x 3 pixels");
    EXPECT_EQ(fits.ReadPixels(rgb.data(), rgb.size()), 0);
    EXPECT_EQ(rgb[35], 2);
}

TEST(FitsImage, InitClearsEverythingAndCloseIsSafeTwice) {
    TempDir dir;
    FitsImage fits;
    fits.Init(FitsFixture::Image(16, {5}, {1, 2, 3, 4, 5}).Write(dir.file("a.fits")));
    EXPECT_EQ(fits.ReadHeader(), 1);
    EXPECT_TRUE(fits.IsOpen()); // refused after the header check: still open until Close
    fits.Init(dir.file("b.fits"));
    EXPECT_FALSE(fits.IsOpen());
    EXPECT_STREQ(fits.error, "");
    EXPECT_EQ(fits.width, 0);
    EXPECT_EQ(fits.height, 0);
    EXPECT_EQ(fits.bitpix, 0);
    fits.Close();
    fits.Close();
}

// Found by fuzzing: a Rice-coded tile whose codes need more bytes than the tile holds made
// CFITSIO's decoder read past its buffer. The tiles are walked with bounds before it decodes.
TEST(FitsImage, RiceTilesRunningPastTheirEndAreRefused) {
    FitsImage fits;
    fits.Init(std::string(STARLUME_SOURCE_DIR) +
              "/tests/data/reproducers/rice-tile-codes-past-end.fits");
    EXPECT_EQ(fits.ReadHeader(), 1);
    EXPECT_STREQ(fits.error, "Tile 1 of the compressed image holds fewer bytes than its pixels "
                             "need (the file is damaged)");
}

// The tile check walks each sample width's codes as CFITSIO's decoder for it does: coded tiles
// of 8-, 16- and 32-bit images, with changes small and large, all read as the plain image.
TEST(FitsImage, RiceTilesOfEveryWidthRead) {
    TempDir dir;
    for (int bitpix : {8, 16, 32}) {
        std::vector<double> raw;
        for (int i = 0; i < 300; ++i) {
            raw.push_back(i % 7 == 0 ? 100 + (i * 37) % 27 : 100 + i % 3);
        }
        FitsFixture image = FitsFixture::Image(bitpix, {60, 5}, raw);
        image.tileCompressed = true;
        FitsImage fits;
        fits.Init(image.Write(dir.file("tiled" + std::to_string(bitpix) + ".fits")));
        ASSERT_EQ(fits.ReadHeader(), 0) << bitpix << ": " << fits.error;
        std::vector<float> samples;
        ASSERT_EQ(fits.ReadSamples(samples), 0) << fits.error;
        EXPECT_EQ(samples, std::vector<float>(raw.begin(), raw.end())) << bitpix;
    }
}
