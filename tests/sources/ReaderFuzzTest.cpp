// Damaged frame files: every truncation point of interest and random byte changes. The readers
// may accept or refuse such a file, but they must return a status, explain every refusal, and
// never read or write outside their buffers (the sanitizer build turns that into a failure).
#include "core/base/XmlDocument.h"
#include "sources/FitsImage.h"
#include "sources/FitsSpectrum.h"
#include "sources/SerFile.h"

#include "support/FitsFixture.h"
#include "support/SerWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The valid file cut at a few places in the header and the data, then randomly changed copies.
std::vector<std::string> DamagedCopies(const std::string& valid, std::size_t headerSize,
                                       unsigned seed) {
    std::vector<std::string> copies;
    for (std::size_t cut :
         {std::size_t{0}, std::size_t{1}, headerSize / 2, headerSize - 1, headerSize,
          headerSize + 1, (headerSize + valid.size()) / 2, valid.size() - 1}) {
        copies.push_back(valid.substr(0, cut));
    }
    std::mt19937 random(seed);
    for (int round = 0; round < 60; ++round) {
        std::string copy = valid;
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < changes; ++i) {
            // Mostly the header, where the sizes and types live.
            const std::size_t limit = (random() % 4 != 0) ? headerSize : copy.size();
            copy[random() % limit] = static_cast<char>(random() % 256);
        }
        if (random() % 3 == 0) {
            copy.resize(random() % copy.size());
        }
        copies.push_back(copy);
    }
    return copies;
}

bool IsValidUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80         ? 1
                                   : (lead >> 5) == 6  ? 2
                                   : (lead >> 4) == 14 ? 3
                                   : (lead >> 3) == 30 ? 4
                                                       : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

TEST(ReaderFuzz, DamagedFitsSpectraGiveAStatusAndAText) {
    TempDir dir;
    LinearSpectrum spectrum;
    spectrum.start = 4000.0;
    spectrum.step = 2.0;
    spectrum.values.assign(300, 1.5f);
    ObservationKeywords keywords;
    keywords.object = "Vega";
    std::string valid;
    std::string error;
    ASSERT_EQ(FitsSpectrumBytes(spectrum, keywords, PictureObservation{}, valid, error), 0);
    for (const std::string& bytes : DamagedCopies(valid, 2880, 13)) {
        const std::string path = dir.write("damaged.fits", bytes);
        Spectrum series;
        error.clear();
        if (ReadFitsSpectrum(path, series, error) != 0) {
            EXPECT_NE(error, "") << bytes.size() << " bytes";
        } else {
            EXPECT_LE(series.count(), 300);
        }
    }
}

} // namespace

TEST(ReaderFuzz, MessagesCutToTheirFieldKeepWholeCharacters) {
    // A path of accented letters just short of the readers' 255 bytes: the refusal that quotes
    // it is longer than the message field and must be cut between two characters, or the
    // window showing it would get no text at all.
    TempDir dir;
    for (const char* extension : {".ser", ".fits", ".xml"}) {
        for (const std::size_t shift : {0, 1}) { // one of the two cuts falls inside a letter
            std::string path = dir.file("") + std::string(shift, 'x');
            while (path.size() + 2 <= 245) {
                path += "\xC3\xA9";
            }
            path += extension;
            std::string error;
            if (std::string(extension) == ".ser") {
                SerFile ser;
                EXPECT_FALSE(ser.Open(path));
                error = ser.error;
            } else if (std::string(extension) == ".fits") {
                FitsImage fits;
                fits.Init(path);
                EXPECT_EQ(fits.ReadHeader(), 1);
                error = fits.error;
            } else {
                XmlDocument xml;
                EXPECT_EQ(xml.Parse(path), 1);
                error = xml.GetError();
            }
            EXPECT_GT(error.size(), 100u) << extension;
            EXPECT_TRUE(IsValidUtf8(error)) << extension << ": " << error;
        }
    }
}

TEST(ReaderFuzz, DamagedSerFilesGiveAStatusAndAText) {
    TempDir dir;
    const std::string valid =
        TempDir::read(SerWriter::MonoPattern(16, 7, 5, 3, [](int k, int x, int y) {
                          return (k * 40 + x * 9 + y * 13) * 256;
                      }).Write(dir.file("valid.ser")));
    for (const std::string& bytes : DamagedCopies(valid, 178, 7)) {
        const std::string path = dir.write("damaged.ser", bytes);
        SerFile ser;
        if (!ser.Open(path)) {
            EXPECT_STRNE(ser.error, "") << bytes.size() << " bytes";
            continue;
        }
        std::vector<std::uint8_t> rgb;
        for (int frame = 0; frame < 4; ++frame) {
            const int status = ser.ReadNextFrame(rgb);
            ASSERT_TRUE(status == 0 || status == 1);
            if (status != 0) {
                EXPECT_STRNE(ser.error, "");
                break;
            }
            EXPECT_EQ(rgb.size(), ser.RgbSize());
        }
        if (ser.StepBack(2) == 0) {
            EXPECT_LE(ser.ReadNextFrame(rgb), 1);
        }
    }
}

TEST(ReaderFuzz, DamagedFitsFilesGiveAStatusAndAText) {
    TempDir dir;
    const std::string valid =
        TempDir::read(FitsFixture::Unsigned16Pattern(9, 6, [](long x, long y) {
                          return 1000 * y + 37 * x;
                      }).Write(dir.file("valid.fits")));
    for (const std::string& bytes : DamagedCopies(valid, 2880, 11)) {
        const std::string path = dir.write("damaged.fits", bytes);
        FitsImage fits;
        fits.Init(path);
        if (fits.ReadHeader() != 0) {
            EXPECT_STRNE(fits.error, "") << bytes.size() << " bytes";
            fits.Close();
            continue;
        }
        std::vector<std::uint8_t> rgb;
        const int status = fits.ReadPixels(rgb);
        ASSERT_TRUE(status == 0 || status == 1);
        if (status != 0) {
            EXPECT_STRNE(fits.error, "");
        } else {
            EXPECT_EQ(rgb.size(), fits.RgbSize());
        }
        fits.Close();
    }
}
