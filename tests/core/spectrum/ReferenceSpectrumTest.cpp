#include "core/spectrum/ReferenceSpectrum.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

std::string WriteText(const TempDir& dir, const std::string& name, const std::string& text) {
    const std::string path = (dir.path() / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

Spectrum Series(std::initializer_list<SpectrumPoint> points) {
    Spectrum s;
    s.Init("Intensity", static_cast<int>(points.size()));
    for (const SpectrumPoint& p : points)
        s.AddPoint(p.x, p.y);
    return s;
}

TEST(ReferenceSpectrum, TargetLevelLeavesOutTheFirstQuarter) {
    EXPECT_EQ(ReferenceTargetLevel(Series({{1, 900}, {2, 10}, {3, 40}, {4, 30}})), 40.0f);
    // floor(5 x 0.25) = 1: the 9 counts, the 5 does not.
    EXPECT_EQ(ReferenceTargetLevel(Series({{1, 5}, {2, 9}, {3, 0}, {4, -1}, {5, -2}})), 9.0f);
    EXPECT_EQ(ReferenceTargetLevel(Series({{1, 5}, {2, 0}, {3, -1}, {4, -2}})), 0.0f);
    EXPECT_EQ(ReferenceTargetLevel(Spectrum()), 0.0f);
}

TEST(ReferenceSpectrum, ReadsInsideTheCutOffsAndScales) {
    TempDir dir;
    const std::string path = WriteText(dir, "uka0v.dat",
                                       "header 1\r\nheader 2\r\nheader 3\r\n"
                                       "3000.0 9.0\r\n"
                                       "4000.0 2.0\r\n"
                                       "4500.0\r\n" // one field: skipped
                                       "5000.0\t4.0\r\n"
                                       "7000.0 8.0\r\n"
                                       "\r\n"
                                       "6000.0 1.0\r\n"); // after the end of the data
    Spectrum ref;
    ASSERT_EQ(LoadReferenceSeries(path, 3500.0f, 6500.0f, 100.0f, ref), 0);
    ASSERT_EQ(ref.count(), 2);
    EXPECT_STREQ(ref.name(), "");
    EXPECT_EQ(ref.points()[0].x, 4000.0f);
    EXPECT_EQ(ref.points()[0].y, 50.0f);
    EXPECT_EQ(ref.points()[1].x, 5000.0f);
    EXPECT_EQ(ref.points()[1].y, 100.0f);
}

TEST(ReferenceSpectrum, ShortLinesEndTheDataAndHeadersAreSkipped) {
    TempDir dir;
    // A saved data file has no header: every point is kept, the first three too.
    const std::string saved = WriteText(dir, "saved.dat",
                                        "4000.000000\t1.0000\r\n4100.000000\t2.0000\r\n"
                                        "4200.000000\t3.0000\r\n4300.000000\t4.0000\r\n"
                                        "4400.000000\t8.0000\r\n");
    Spectrum ref;
    ASSERT_EQ(LoadReferenceSeries(saved, 0.0f, 10000.0f, 8.0f, ref), 0);
    ASSERT_EQ(ref.count(), 5);
    EXPECT_EQ(ref.points()[0].x, 4000.0f);
    EXPECT_EQ(ref.points()[0].y, 1.0f);
    // Header lines are skipped up to the first data line, three at most; a header that begins
    // with a number but has no second numeric field is still a header.
    const struct {
        const char* label;
        const char* text;
        float firstX;
        int count;
    } kHeaders[] = {
        {"one header line", "# saved\n-5.5 1\n.5 2.0\n", -5.5f, 2},
        {"two", "Star\n2024 observation\n4000 1\n4100 2\n", 4000.0f, 2},
        {"three, the third blank", "a\nb\n\n4000 1\n", 4000.0f, 1},
        {"a fourth line is data whatever it holds", "a\nb\nc\nxxx 7\n4000 1\n", 0.0f, 2},
    };
    for (const auto& c : kHeaders) {
        const std::string file = WriteText(dir, "headers.dat", c.text);
        ASSERT_EQ(LoadReferenceSeries(file, -10.0f, 10000.0f, 2.0f, ref), 0) << c.label;
        ASSERT_EQ(ref.count(), c.count) << c.label;
        EXPECT_EQ(ref.points()[0].x, c.firstX) << c.label;
    }
    // "1 2\n" is 4 characters with its line end: it ends the data.
    const std::string shortLine = WriteText(dir, "short.dat", "a\nb\nc\n5000 10\n1 2\n5100 20\n");
    ASSERT_EQ(LoadReferenceSeries(shortLine, 0.0f, 10000.0f, 1.0f, ref), 0);
    EXPECT_EQ(ref.count(), 1);
    // "12 3" with its line end is 5 characters whether the end is LF or CR LF.
    for (const char* end : {"\n", "\r\n"}) {
        const std::string e(end);
        const std::string file =
            WriteText(dir, "five.dat",
                      "a" + e + "b" + e + "c" + e + "5000 10" + e + "12 3" + e + "5100 20" + e);
        ASSERT_EQ(LoadReferenceSeries(file, 0.0f, 10000.0f, 1.0f, ref), 0);
        EXPECT_EQ(ref.count(), 1) << (e.size() == 2 ? "CR LF" : "LF");
    }
}

TEST(ReferenceSpectrum, NothingToScaleOrNoFile) {
    TempDir dir;
    const std::string path = WriteText(dir, "r.dat", "a\nb\nc\n5000 10\n5100 20\n");
    Spectrum ref = Series({{1, 1}});
    // Cut-offs of 0 and 0 (a settings file without them) take no point.
    ASSERT_EQ(LoadReferenceSeries(path, 0.0f, 0.0f, 50.0f, ref), 0);
    EXPECT_FALSE(ref.HasData());
    ref = Series({{1, 1}});
    EXPECT_EQ(LoadReferenceSeries((dir.path() / "missing.dat").string(), 0, 1e4f, 1, ref), 1);
    EXPECT_EQ(ref.count(), 1); // untouched
}

// A decimal comma would be read up to the comma (4861,33 as 4861): the file is refused with the
// line, and the reference shown before stays.
TEST(ReferenceSpectrum, DecimalCommaIsRefusedWithItsLine) {
    TempDir dir;
    for (const char* line : {"4861,33 10\n", "4861.33 1,5\n"}) {
        const std::string path =
            WriteText(dir, "comma.dat", std::string("a\nb\nc\n4800 10\n") + line);
        Spectrum ref = Series({{1, 1}});
        std::string error;
        EXPECT_EQ(LoadReferenceSeries(path, 0.0f, 1e4f, 1.0f, ref, &error), 1) << line;
        EXPECT_EQ(error, "Line 5 of '" + path +
                             "' writes a number with a decimal comma: save the file with decimal "
                             "points.");
        EXPECT_EQ(ref.count(), 1);
    }
}

TEST(ReferenceSpectrum, NoPositivePointShowsNoReference) {
    TempDir dir;
    const std::string path = WriteText(dir, "r.dat", "a\nb\nc\n5000 0\n5100 -2\n9000 5\n");
    Spectrum ref = Series({{1, 1}});
    ASSERT_EQ(LoadReferenceSeries(path, 3500.0f, 8000.0f, 50.0f, ref), 0);
    EXPECT_FALSE(ref.HasData());
}

// Whatever a chosen file holds, the load ends and leaves a series of finite points.
TEST(ReferenceSpectrum, AnyContentLoadsSafely) {
    TempDir dir;
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919) % 256);
    std::string many = "a\nb\nc\n";
    for (int i = 0; i < 1000000; ++i)
        many += std::to_string(4000 + i % 3000) + " 1.5\n";
    struct Case {
        const char* name;
        std::string text;
        int count;
    };
    const Case cases[] = {
        {"binary", binary, -1},
        {"one column", "a\nb\nc\n5000.0\n5100.0\n", 0},
        {"nan and inf", "a\nb\nc\n5000 nan\n5100 inf\nnan 5\n5200 2\n", 1},
        {"huge", "a\nb\nc\n5000 1e39\n5100 3e38\n5200 1e-30\n", 2},
        {"million lines", many, 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteText(dir, "r.dat", c.text);
        Spectrum ref;
        ASSERT_EQ(LoadReferenceSeries(path, 3500.0f, 10000.0f, 100.0f, ref), 0);
        if (c.count >= 0) {
            EXPECT_EQ(ref.count(), c.count);
        }
        for (int i = 0; i < ref.count(); ++i) {
            ASSERT_TRUE(std::isfinite(ref.points()[i].x) && std::isfinite(ref.points()[i].y));
            ASSERT_LE(ref.points()[i].y, 100.0f);
        }
    }
}

TEST(ReferenceSpectrum, ShippedReferencesLoadScaled) {
    const std::string folder = std::string(STARLUME_SOURCE_DIR) + "/Resources/ReferenceSpectra/";
    for (const char* file :
         {"uko.dat", "ukb.dat", "uka.dat", "ukf.dat", "ukg.dat", "ukk.dat", "ukm1.dat"}) {
        SCOPED_TRACE(file);
        Spectrum ref;
        ASSERT_EQ(LoadReferenceSeries(folder + file, 3500.0f, 10000.0f, 5000.0f, ref), 0);
        EXPECT_GT(ref.count(), 3000);
        float lo = 0.0f;
        float hi = 0.0f;
        ref.GetYRange(lo, hi);
        EXPECT_FLOAT_EQ(hi, 5000.0f);
    }
}

// Fuzz-found files: a "nan" wavelength passed the cut-offs, an intensity beyond the float range
// made the scale 0 (the whole curve 0, plus a NaN point), and tiny intensities made it infinite.
TEST(ReferenceSpectrum, ValuesThatAreNoNumbersAreSkipped) {
    const std::string data = std::string(STARLUME_SOURCE_DIR) + "/tests/data/reproducers/";
    Spectrum ref;
    ASSERT_EQ(LoadReferenceSeries(data + "reference-nan-wavelength.dat", 0, 1e4f, 10, ref), 0);
    ASSERT_EQ(ref.count(), 1);
    EXPECT_EQ(ref.points()[0].x, 5000.0f);
    EXPECT_EQ(ref.points()[0].y, 10.0f);
    ASSERT_EQ(LoadReferenceSeries(data + "reference-overflowing-value.dat", 0, 1e4f, 10, ref), 0);
    ASSERT_EQ(ref.count(), 2);
    EXPECT_FLOAT_EQ(ref.points()[0].y, 20.0f / 3.0f);
    EXPECT_EQ(ref.points()[1].x, 7000.0f);
    EXPECT_EQ(ref.points()[1].y, 10.0f);
    // Intensities so small (denormal) that the scale to the target level leaves the float range.
    ASSERT_EQ(LoadReferenceSeries(data + "reference-tiny-values.dat", 0, 1e4f, 10, ref), 0);
    ASSERT_EQ(ref.count(), 2);
    EXPECT_FLOAT_EQ(ref.points()[0].y, 10.0f);
    EXPECT_FLOAT_EQ(ref.points()[1].y, 5.0f);
}

// Found by fuzzing: a point far below zero scaled past the float range (to minus infinity), as
// the largest value bounds only the points above zero. Such a point is left out.
TEST(ReferenceSpectrum, PointsScaledBeyondTheFloatRangeAreSkipped) {
    TempDir dir;
    const struct {
        const char* text;
        float kept; // the one point left, at 5000 A, scaled to the target
    } cases[] = {
        // Three header lines, then wavelength and intensity per line.
        {"h\nh\nh\n5000 1\n6000 -1e38\n", 1000.0f},
        {"h\nh\nh\n5000 1e-39\n6000 -3916000\n", 1000.0f}, // tiny largest: the double route
    };
    for (const auto& c : cases) {
        Spectrum ref;
        ASSERT_EQ(LoadReferenceSeries(WriteText(dir, "ref.dat", c.text), 0, 1e4f, 1000, ref), 0);
        ASSERT_EQ(ref.count(), 1) << c.text;
        EXPECT_EQ(ref.points()[0].x, 5000.0f);
        EXPECT_FLOAT_EQ(ref.points()[0].y, c.kept);
    }
}

} // namespace
