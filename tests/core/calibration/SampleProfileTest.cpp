#include "core/calibration/SampleProfile.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

namespace {

struct Rgb {
    unsigned char r, g, b;
};

// A picture filled with one colour; individual pixels can be changed afterwards.
struct Picture {
    int width;
    int height;
    std::vector<unsigned char> data;

    Picture(int w, int h, Rgb c) : width(w), height(h), data(3 * static_cast<size_t>(w) * h) {
        for (size_t i = 0; i < data.size(); i += 3) {
            data[i] = c.r;
            data[i + 1] = c.g;
            data[i + 2] = c.b;
        }
    }
    void Set(int x, int y, Rgb c) {
        unsigned char* p = &data[3 * (static_cast<size_t>(y) * width + x)];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    void FillRows(int first, int last, Rgb c) {
        for (int y = first; y <= last; ++y) {
            for (int x = 0; x < width; ++x) {
                Set(x, y, c);
            }
        }
    }
};

std::vector<int> Intensities(const SampleProfile& p) {
    std::vector<int> v;
    for (const ProfileSample& s : p.Samples()) {
        v.push_back(s.intensity);
    }
    return v;
}

TEST(SampleProfile, StartsEmptyAndUncalibrated) {
    SampleProfile p;
    EXPECT_EQ(p.Count(), 0);
    EXPECT_EQ(p.ZeroOrderPixel(), 0);
    EXPECT_EQ(p.Dispersion(), 0.f);
    EXPECT_FALSE(p.IsCalibrated());
}

TEST(SampleProfile, CentreBandOfUniformPictureSumsElevenRows) {
    Picture pic(100, 50, {10, 20, 30});
    SampleProfile p;
    ASSERT_EQ(p.Extract(pic.data.data(), 100, 50, 20, 30, false), 0);
    ASSERT_EQ(p.Count(), 100);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(p.Samples()[i].pixel, i);
        EXPECT_EQ(p.Samples()[i].intensity, 660);
    }
}

TEST(SampleProfile, BackgroundSubtractionOfUniformPicture) {
    Picture pic(100, 50, {10, 20, 30});
    EXPECT_EQ(SampleProfile::EstimateBackground(pic.data.data(), 100, 50, 20, 30), 60);
    SampleProfile p;
    ASSERT_EQ(p.Extract(pic.data.data(), 100, 50, 20, 30, true, 0.85f), 0);
    // trunc(60 x 0.85) = 51 per row, 11 rows: 660 - 561.
    EXPECT_EQ(Intensities(p), std::vector<int>(100, 99));
}

TEST(SampleProfile, BackgroundAboveBandMeanClampsToZero) {
    Picture pic(40, 60, {200, 200, 200});
    pic.FillRows(30, 40, {10, 10, 10});
    SampleProfile p;
    ASSERT_EQ(p.Extract(pic.data.data(), 40, 60, 30, 40, true, 0.85f), 0);
    EXPECT_EQ(Intensities(p), std::vector<int>(40, 0));
}

TEST(SampleProfile, ColumnsAreSummedSeparatelyAndRowsClamped) {
    Picture pic(3, 4, {0, 0, 0});
    pic.Set(0, 0, {1, 0, 0});
    pic.Set(1, 1, {0, 2, 0});
    pic.Set(2, 3, {0, 0, 4});
    pic.Set(2, 2, {255, 255, 255});
    SampleProfile p;
    // Rows -3 ... 7 clamp to 0 ... 3 (a Shift-click 2 rows below the top edge sums from row 0).
    ASSERT_EQ(p.Extract(pic.data.data(), 3, 4, -3, 7, false), 0);
    EXPECT_EQ(Intensities(p), (std::vector<int>{1, 2, 769}));
    ASSERT_EQ(p.Extract(pic.data.data(), 3, 4, 1, 2, false), 0);
    EXPECT_EQ(Intensities(p), (std::vector<int>{0, 2, 765}));
}

// One row is a band: at the top, in the middle and on the last row of the picture.
TEST(SampleProfile, AOneRowBandExtracts) {
    Picture pic(4, 50, {0, 0, 0});
    pic.FillRows(0, 0, {1, 0, 0});
    pic.FillRows(25, 25, {2, 0, 0});
    pic.FillRows(49, 49, {3, 0, 0});
    SampleProfile p;
    for (const int row : {0, 25, 49}) {
        ASSERT_EQ(p.Extract(pic.data.data(), 4, 50, row, row, false), 0) << row;
        EXPECT_EQ(Intensities(p), std::vector<int>(4, row == 0 ? 1 : row == 25 ? 2 : 3)) << row;
    }
    // The band 45:49 (40:45 moved down 5) sums its five rows, the last one included.
    ASSERT_EQ(p.Extract(pic.data.data(), 4, 50, 45, 49, false), 0);
    EXPECT_EQ(Intensities(p), std::vector<int>(4, 3));
}

TEST(SampleProfile, EmptyRowsLeaveProfileAndCalibrationUntouched) {
    Picture pic(10, 20, {1, 1, 1});
    SampleProfile p;
    ASSERT_EQ(p.Extract(pic.data.data(), 10, 20, 5, 6, false), 0);
    p.CalibrateLinear(2, 3.f);
    struct {
        int top, bottom, height;
    } refused[] = {{26, 24, 20}, {20, 30, 20}, {-5, -1, 20}, {0, 5, 0}};
    for (const auto& r : refused) {
        EXPECT_EQ(p.Extract(pic.data.data(), 10, r.height, r.top, r.bottom, false), 1)
            << r.top << ":" << r.bottom;
        EXPECT_EQ(p.Count(), 10);
        EXPECT_TRUE(p.IsCalibrated());
        EXPECT_EQ(p.Samples()[0].intensity, 6);
    }
    EXPECT_EQ(p.Extract(nullptr, 10, 20, 5, 6, false), 1);
    EXPECT_EQ(p.Extract(pic.data.data(), 0, 20, 5, 6, false), 1);
}

TEST(SampleProfile, ExtractionDropsCalibration) {
    Picture pic(10, 20, {1, 1, 1});
    SampleProfile p;
    ASSERT_EQ(p.Extract(pic.data.data(), 10, 20, 5, 6, false), 0);
    p.CalibrateLinear(2, 3.f);
    ASSERT_EQ(p.Extract(pic.data.data(), 10, 20, 5, 6, false), 0);
    EXPECT_FALSE(p.IsCalibrated());
    EXPECT_EQ(p.ZeroOrderPixel(), 0);
    EXPECT_EQ(p.Dispersion(), 0.f);
    EXPECT_EQ(p.Samples()[9].wavelength, 0.f);
}

// The sky patch: 10 rows from max(top - 20, 0), 30 bytes from byte floor(3 x width / 2) of each
// row. Only what lies inside the picture is averaged.
TEST(SampleProfile, BackgroundPatchPlacement) {
    // Even width: columns 50 ... 59 of rows 10 ... 19 for top 30.
    Picture pic(100, 50, {0, 0, 0});
    for (int y = 10; y <= 19; ++y) {
        for (int x = 50; x <= 59; ++x) {
            pic.Set(x, y, {100, 100, 100});
        }
    }
    EXPECT_EQ(SampleProfile::EstimateBackground(pic.data.data(), 100, 50, 30, 40), 300);
    EXPECT_EQ(SampleProfile::EstimateBackground(pic.data.data(), 100, 50, 31, 41), 270);
    // Top 15: rows 0 ... 9, above the lit rows.
    EXPECT_EQ(SampleProfile::EstimateBackground(pic.data.data(), 100, 50, 15, 25), 0);

    // Odd width 101: the run starts on the G byte of column 50 and ends on the R byte of 60.
    Picture odd(101, 20, {0, 0, 0});
    for (int y = 0; y < 10; ++y) {
        odd.Set(50, y, {7, 1, 1});
        odd.Set(60, y, {1, 0, 9});
    }
    for (int y = 0; y < 10; ++y) {
        for (int x = 51; x <= 59; ++x) {
            odd.Set(x, y, {255, 255, 255});
        }
    }
    // Per row 9 x 765 + 3 = 6888; ten rows 68880; / 100 = 688.
    EXPECT_EQ(SampleProfile::EstimateBackground(odd.data.data(), 101, 20, 10, 12), 688);
}

// The patch never takes a row of the band: with fewer than 10 rows above the band it lies below
// it, at the same distance (10 free rows, then 10 rows of sky), or as near as the picture allows.
TEST(SampleProfile, BackgroundPatchNeverOverlapsTheBand) {
    const struct {
        const char* what;
        int height, top, bottom;
        int first, last; // the patch rows
    } cases[] = {
        {"room above", 100, 30, 40, 10, 19},
        {"exactly 10 rows above", 100, 10, 20, 0, 9},
        {"9 rows above: below instead", 100, 9, 19, 30, 39},
        {"band at row 0", 100, 0, 10, 21, 30},
        {"below, against the bottom", 30, 2, 12, 20, 29},
        {"below, exactly 10 rows", 23, 2, 12, 13, 22},
        {"neither: the larger strip, above", 20, 6, 14, 0, 5},
        {"neither: the larger strip, below", 20, 3, 14, 15, 19},
    };
    for (const auto& c : cases) {
        // Sky rows (30, 30, 30), band rows and all others bright: the estimate is 90 exactly
        // when the patch is the expected rows.
        Picture pic(40, c.height, {200, 200, 200});
        pic.FillRows(c.first, c.last, {30, 30, 30});
        EXPECT_EQ(SampleProfile::EstimateBackground(pic.data.data(), 40, c.height, c.top, c.bottom),
                  90)
            << c.what;
    }
    // A band over the whole picture leaves no sky: nothing is subtracted.
    Picture full(40, 12, {10, 10, 10});
    EXPECT_EQ(SampleProfile::EstimateBackground(full.data.data(), 40, 12, 0, 11), 0);
}

// A streak on rows 3 ... 7 under a band 0 ... 10: the sky is taken below the band, so only the
// sky level is removed, not the spectrum itself.
TEST(SampleProfile, BackgroundOfABandAtTheTopIsTheSkyBelowIt) {
    Picture pic(40, 60, {5, 5, 5});
    pic.FillRows(3, 7, {100, 100, 100});
    SampleProfile p;
    ASSERT_EQ(p.Extract(pic.data.data(), 40, 60, 0, 10, true, 1.0f), 0);
    // 6 sky rows x 15 + 5 streak rows x 300 = 1590, minus 15 per row x 11 rows.
    EXPECT_EQ(Intensities(p), std::vector<int>(40, 1590 - 165));
}

struct EdgeCase {
    const char* what;
    int width, height, top, bottom;
    int expected;
};

class BackgroundEdges : public ::testing::TestWithParam<EdgeCase> {};

// Pictures whose sky patch is cut by the picture's border: each pixel holds (10, 20, 30), so
// the mean over the pixels that exist is 60 wherever at least one exists. The buffers are
// exactly the picture's size, so any read past them is caught by the sanitizer build.
TEST_P(BackgroundEdges, AveragesOnlyPixelsInside) {
    const EdgeCase& c = GetParam();
    Picture pic(c.width, c.height, {10, 20, 30});
    EXPECT_EQ(
        SampleProfile::EstimateBackground(pic.data.data(), c.width, c.height, c.top, c.bottom),
        c.expected);
}

INSTANTIATE_TEST_SUITE_P(SampleProfile, BackgroundEdges,
                         ::testing::Values(EdgeCase{"narrow", 4, 50, 25, 30, 60},
                                           EdgeCase{"one column", 1, 30, 25, 26, 60},
                                           EdgeCase{"short", 100, 5, 3, 3, 60},
                                           EdgeCase{"one row", 30, 1, 0, 0, 0},
                                           EdgeCase{"near bottom", 100, 50, 65, 70, 60},
                                           EdgeCase{"top above picture", 100, 50, -40, -30, 60},
                                           EdgeCase{"top below picture", 100, 50, 200, 210, 60},
                                           EdgeCase{"tiny", 1, 1, 0, 0, 0}),
                         [](const auto& info) {
                             std::string n = info.param.what;
                             for (char& ch : n) {
                                 if (ch == ' ') {
                                     ch = '_';
                                 }
                             }
                             return n;
                         });

TEST(SampleProfile, BackgroundOnNarrowPictureAveragesWholePixels) {
    // Width 3: columns 1 and 2 of rows 0 ... 9.
    Picture pic(3, 10, {0, 0, 0});
    for (int y = 0; y < 10; ++y) {
        pic.Set(1, y, {255, 30, 30});
        pic.Set(2, y, {30, 30, 30});
    }
    // (315 + 90) / 2 per pixel.
    EXPECT_EQ(SampleProfile::EstimateBackground(pic.data.data(), 3, 10, 0, 0), 202);
    SampleProfile p;
    ASSERT_EQ(p.Extract(pic.data.data(), 3, 10, 0, 4, true, 0.5f), 0);
    // trunc(202 x 0.5) = 101 per row over 5 rows.
    EXPECT_EQ(Intensities(p), (std::vector<int>{0, 1575 - 505, 0}));
}

TEST(SampleProfile, AbsurdFractionsStayDefined) {
    Picture pic(30, 30, {10, 20, 30});
    SampleProfile p;
    ASSERT_EQ(p.Extract(pic.data.data(), 30, 30, 20, 25, true, 1e30f), 0);
    EXPECT_EQ(Intensities(p), std::vector<int>(30, 0));
    ASSERT_EQ(p.Extract(pic.data.data(), 30, 30, 20, 25, true, -1e30f), 0);
    EXPECT_EQ(Intensities(p), std::vector<int>(30, 2147483647));
    ASSERT_EQ(p.Extract(pic.data.data(), 30, 30, 20, 25, true, 0.f), 0);
    EXPECT_EQ(Intensities(p), std::vector<int>(30, 360));
}

TEST(SampleProfile, LinearCalibration) {
    Picture pic(2200, 11, {1, 1, 1});
    SampleProfile p;
    ASSERT_EQ(p.Extract(pic.data.data(), 2200, 11, 0, 10, false), 0);
    p.CalibrateLinear(100, 2.5f);
    EXPECT_TRUE(p.IsCalibrated());
    EXPECT_EQ(p.ZeroOrderPixel(), 100);
    EXPECT_EQ(p.Dispersion(), 2.5f);
    EXPECT_EQ(p.Samples()[0].wavelength, -250.f);
    EXPECT_EQ(p.Samples()[100].wavelength, 0.f);
    EXPECT_EQ(p.Samples()[2100].wavelength, 5000.f);
    // A zero order between two columns is kept, not cut to a whole column.
    p.CalibrateLinear(100.4, 2.5f);
    EXPECT_DOUBLE_EQ(p.ZeroOrderPixel(), 100.4);
    EXPECT_FLOAT_EQ(p.Samples()[2100].wavelength, 4999.0f);
}

// Another frame of the same video keeps the calibration: its wavelengths, zero order and
// dispersion move over to the new samples; nothing moves between profiles of other widths or
// from an uncalibrated one.
TEST(SampleProfile, AdoptCalibrationFromAProfileOfTheSameWidth) {
    Picture pic(30, 11, {1, 1, 1});
    SampleProfile calibrated;
    ASSERT_EQ(calibrated.Extract(pic.data.data(), 30, 11, 0, 10, false), 0);
    const double c[] = {4000, 2, 0.5};
    calibrated.CalibratePolynomial(3, c);

    SampleProfile next;
    ASSERT_EQ(next.Extract(pic.data.data(), 30, 11, 2, 3, false), 0);
    next.AdoptCalibration(calibrated);
    EXPECT_TRUE(next.IsCalibrated());
    EXPECT_FLOAT_EQ(next.Samples()[10].wavelength, 4000.f + 20.f + 50.f);
    EXPECT_EQ(next.Samples()[10].intensity, 6); // its own intensities

    SampleProfile narrow;
    ASSERT_EQ(narrow.Extract(pic.data.data(), 20, 11, 0, 10, false), 0);
    narrow.AdoptCalibration(calibrated);
    EXPECT_FALSE(narrow.IsCalibrated());
    SampleProfile plain;
    ASSERT_EQ(plain.Extract(pic.data.data(), 30, 11, 0, 10, false), 0);
    next.AdoptCalibration(plain);
    EXPECT_TRUE(next.IsCalibrated()); // unchanged
    calibrated.CalibrateLinear(7.5, 2.f);
    next.AdoptCalibration(calibrated);
    EXPECT_DOUBLE_EQ(next.ZeroOrderPixel(), 7.5);
    EXPECT_FLOAT_EQ(next.Dispersion(), 2.f);
    EXPECT_FLOAT_EQ(next.Samples()[0].wavelength, -15.f);
}

TEST(SampleProfile, PolynomialCalibration) {
    Picture pic(200, 11, {1, 1, 1});
    SampleProfile p;
    ASSERT_EQ(p.Extract(pic.data.data(), 200, 11, 0, 10, false), 0);
    p.CalibrateLinear(5, 1.f);
    const double c[] = {4000, 2, 0.001};
    p.CalibratePolynomial(3, c);
    EXPECT_TRUE(p.IsCalibrated());
    EXPECT_EQ(p.ZeroOrderPixel(), 0);
    EXPECT_EQ(p.Dispersion(), 0.f);
    EXPECT_FLOAT_EQ(p.Samples()[100].wavelength, 4210.f);
    EXPECT_FLOAT_EQ(p.Samples()[0].wavelength, 4000.f);
    p.CalibratePolynomial(0, nullptr);
    EXPECT_EQ(p.Samples()[100].wavelength, 0.f);
    // Coefficients whose values leave the float range give infinite wavelengths, defined.
    const double huge[] = {1e300, -1e300};
    p.CalibratePolynomial(2, huge);
    EXPECT_EQ(p.Samples()[0].wavelength, HUGE_VALF);
    EXPECT_EQ(p.Samples()[2].wavelength, -HUGE_VALF);
}

TEST(SampleProfile, ResetKeepsSamplesAndWavelengths) {
    Picture pic(20, 11, {1, 2, 3});
    SampleProfile p;
    ASSERT_EQ(p.Extract(pic.data.data(), 20, 11, 0, 10, false), 0);
    p.CalibrateLinear(10, 2.f);
    p.ResetCalibration();
    EXPECT_FALSE(p.IsCalibrated());
    EXPECT_EQ(p.ZeroOrderPixel(), -1);
    EXPECT_EQ(p.Dispersion(), 0.f);
    EXPECT_EQ(p.Count(), 20);
    EXPECT_EQ(p.Samples()[0].wavelength, -20.f);
    EXPECT_EQ(p.Samples()[0].intensity, 66);
}

} // namespace
