// The profile of a FITS image of every sample width is the sum of its physical values, with or
// without "Full depth": the display stretch of the 8-, 32-, 64-bit and float pictures is for the
// eye only. A 16-bit image without full depth keeps summing its picture (the high byte).
#include "pictures/SampleData.h"
#include "support/FitsFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kWidth = 12;
constexpr int kHeight = 9;
constexpr SampleBand kBand{2, 6};

enum class Data { Ramp, Negative, Tiny, Blank };

const char* Name(Data d) {
    switch (d) {
    case Data::Ramp:
        return "Ramp";
    case Data::Negative:
        return "Negative";
    case Data::Tiny:
        return "Tiny";
    case Data::Blank:
        return "Blank";
    }
    return "";
}

// The physical value of pixel (x, y); NaN where the pixel is blank.
double Physical(Data d, int x, int y) {
    switch (d) {
    case Data::Ramp:
        return 10 + 16 * x + y % 3; // 10 ... 188
    case Data::Negative:
        return -50 + 9 * x + y; // -50 ... 57
    case Data::Tiny:
        return 1e-14 * (1 + 0.1 * x + 0.01 * y);
    case Data::Blank:
        return y == 3 && x % 2 == 1 ? std::nan("") : 10 + 16 * x + y % 3;
    }
    return 0;
}

// A BLANK value each integer width can store.
long BlankRaw(int bitpix) {
    return bitpix == 8 ? 255 : bitpix == 16 ? -32768 : -999999;
}

// The image of `data` stored at `bitpix`: integers through BZERO (unsigned 8 bits below zero),
// BSCALE (tiny values) and BLANK; floats as they are, NaN where blank.
FitsFixture Image(int bitpix, Data data) {
    FitsFixture f;
    f.bitpix = bitpix;
    f.axes = {kWidth, kHeight};
    const bool integer = bitpix > 0;
    double scale = 1.0;
    double zero = 0.0;
    if (integer && data == Data::Tiny) {
        scale = 1e-16;
        f.bscale = scale;
    }
    if (bitpix == 8 && data == Data::Negative) {
        zero = -100.0;
        f.bzero = zero;
    }
    if (integer && data == Data::Blank) {
        f.extraKeys.push_back({"BLANK", BlankRaw(bitpix)});
    }
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double v = Physical(data, x, y);
            if (std::isnan(v)) {
                f.raw.push_back(integer ? static_cast<double>(BlankRaw(bitpix)) : v);
            } else {
                f.raw.push_back(integer ? std::round((v - zero) / scale) : v);
            }
        }
    }
    return f;
}

// The true sums of the band's physical values, blank pixels left out.
std::vector<double> TrueSums(Data data) {
    std::vector<double> sums(kWidth, 0.0);
    for (int y = kBand.top; y <= kBand.bottom; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double v = Physical(data, x, y);
            if (!std::isnan(v)) {
                sums[static_cast<std::size_t>(x)] += v;
            }
        }
    }
    return sums;
}

// A 16-bit picture's profile: R + G + B of the high byte (value / 256 truncated, low 8 bits) of
// every stored sample, a blank one at its stored value.
std::vector<double> HighByteSums(Data data) {
    std::vector<double> sums(kWidth, 0.0);
    for (int y = kBand.top; y <= kBand.bottom; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            double v = Physical(data, x, y);
            if (std::isnan(v)) {
                v = BlankRaw(16);
            }
            const auto grey = static_cast<long long>(std::trunc(v / 256.0)) & 0xFF;
            sums[static_cast<std::size_t>(x)] += 3.0 * static_cast<double>(grey);
        }
    }
    return sums;
}

using DepthCase = std::tuple<int, Data, bool>; // BITPIX, data, full depth

class DepthProfile : public ::testing::TestWithParam<DepthCase> {};

TEST_P(DepthProfile, SumsThePhysicalValues) {
    const auto [bitpix, data, fullDepth] = GetParam();
    TempDir dir;
    const std::string path = Image(bitpix, data).Write(dir.file("image.fits"));
    SampleProfile profile;
    SampleBand used;
    std::string error;
    ASSERT_EQ(ExtractFileProfile(path, 0, &kBand, fullDepth, false, 0.85f, profile, used, error), 0)
        << error;
    const bool picture = bitpix == 16 && !fullDepth;
    EXPECT_EQ(profile.IsFullDepth(), !picture);
    const std::vector<double> expected = picture ? HighByteSums(data) : TrueSums(data);
    ASSERT_EQ(profile.Count(), kWidth);
    for (int x = 0; x < kWidth; ++x) {
        const double e = expected[static_cast<std::size_t>(x)];
        EXPECT_NEAR(profile.Samples()[static_cast<std::size_t>(x)].value, e, 1e-6 * std::fabs(e))
            << "column " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryWidth, DepthProfile,
    ::testing::Combine(::testing::Values(8, 16, 32, 64, -32, -64),
                       ::testing::Values(Data::Ramp, Data::Negative, Data::Tiny, Data::Blank),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<DepthCase>& info) {
        const int bitpix = std::get<0>(info.param);
        return (bitpix < 0 ? "Float" + std::to_string(-bitpix) : "Int" + std::to_string(bitpix)) +
               Name(std::get<1>(info.param)) + (std::get<2>(info.param) ? "FullDepth" : "Default");
    });

} // namespace

TEST(DepthProfile, OnlyFitsImagesOfOtherWidthsSumTheirSamplesByDefault) {
    struct Case {
        const char* what;
        PictureKind kind;
        int bitDepth;
        bool fullDepth;
        bool samples;
    };
    const Case cases[] = {
        {"16-bit FITS sums its picture", PictureKind::Fits, 16, false, false},
        {"16-bit FITS with full depth", PictureKind::Fits, 16, true, true},
        {"8-bit FITS", PictureKind::Fits, 8, false, true},
        {"float FITS", PictureKind::Fits, -32, false, true},
        {"8-bit SER frame sums its picture", PictureKind::Ser, 8, false, false},
        {"16-bit SER frame with full depth", PictureKind::Ser, 16, true, true},
        {"decoded picture", PictureKind::Picture, 8, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProfileSumsSamples(c.kind, c.bitDepth, c.fullDepth), c.samples) << c.what;
    }
}
