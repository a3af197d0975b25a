/*
 * Tests Spectrum, a named, fixed-capacity array of (x, y) points with optional per-point
 * uncertainties. The tests cover initialisation and copying, ranges, nearest-y lookup, and the
 * in-place arithmetic that crops, divides, subtracts, smooths and flattens. They also cover the
 * text data file reader and writer. Make, Xs and Ys convert between vectors and series, and
 * ReferenceNearestY is the one-pass scan that both Spectrum::NearestY and NearestYLookup must
 * match. Parameterised suites hold the rule tables, while randomised tests with fixed seeds
 * compare results with the scan and feed the file reader random input.
 */
#include "core/spectrum/Spectrum.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Capacity equals the number of points, so every AddPoint fits.
Spectrum Make(const std::vector<SpectrumPoint>& points, const char* name = "Intensity") {
    Spectrum s;
    s.Init(name, static_cast<int>(points.size()));
    for (const SpectrumPoint& p : points) {
        s.AddPoint(p.x, p.y);
    }
    return s;
}

// Copies the y values in index order for whole-vector comparisons.
std::vector<float> Ys(const Spectrum& s) {
    std::vector<float> ys;
    for (int i = 0; i < s.count(); ++i) {
        ys.push_back(s.points()[i].y);
    }
    return ys;
}

// Copies the x values in index order for whole-vector comparisons.
std::vector<float> Xs(const Spectrum& s) {
    std::vector<float> xs;
    for (int i = 0; i < s.count(); ++i) {
        xs.push_back(s.points()[i].x);
    }
    return xs;
}

// The lookup as described for the series: one pass in index order.
float ReferenceNearestY(const std::vector<SpectrumPoint>& points, float x) {
    // A point must be nearer than 9999999 to be chosen, so 0 is returned when none is, including
    // on an empty vector.
    float best = 9999999.0f;
    float result = 0.0f;
    for (const SpectrumPoint& p : points) {
        // An exact match returns at once, so it beats an equally near earlier point.
        if (p.x == x) {
            return p.y;
        }
        // Strict less-than keeps the first of equally near points, so ties go to the lower index;
        // a NaN distance never compares less, so a NaN query returns 0.
        if (std::fabs(x - p.x) < best) {
            best = std::fabs(x - p.x);
            result = p.y;
        }
    }
    return result;
}

} // namespace

TEST(Spectrum, DefaultIsEmpty) {
    Spectrum s;
    EXPECT_STREQ(s.name(), "");
    EXPECT_EQ(s.count(), 0);
    EXPECT_EQ(s.capacity(), 0);
    EXPECT_EQ(s.points(), nullptr);
    EXPECT_FALSE(s.HasData());
}

TEST(Spectrum, InitCutsLongNamesAndAddPointStopsAtCapacity) {
    Spectrum s;
    // Names are cut to 31 characters, so the stored name is the first 31 of the given text.
    ASSERT_EQ(s.Init("A name that is far longer than thirty-one characters", 2), 0);
    EXPECT_EQ(std::string(s.name()), std::string("A name that is far longer than ").substr(0, 31));
    EXPECT_EQ(std::string(s.name()).size(), 31u);
    EXPECT_FALSE(s.HasData());
    EXPECT_EQ(s.AddPoint(1, 10), 0);
    EXPECT_EQ(s.AddPoint(2, 20), 0);
    // A third point beyond capacity 2 is refused with 1, and the count stays 2.
    EXPECT_EQ(s.AddPoint(3, 30), 1);
    EXPECT_EQ(s.count(), 2);
    EXPECT_TRUE(s.HasData());
    float x = 0, y = 0;
    EXPECT_EQ(s.GetPoint(1, x, y), 0);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 20);
    // An index at or past the count, or a negative one, returns 1.
    EXPECT_EQ(s.GetPoint(2, x, y), 1);
    EXPECT_EQ(s.GetPoint(-1, x, y), 1);
}

TEST(Spectrum, InitAgainReplacesTheArrayAndRefusesNegativeCapacity) {
    Spectrum s = Make({{1, 1}, {2, 2}});
    ASSERT_EQ(s.Init("IR curve", 5), 0);
    EXPECT_EQ(s.count(), 0);
    EXPECT_EQ(s.capacity(), 5);
    // A negative capacity fails and leaves no room, so even AddPoint is then refused.
    EXPECT_EQ(s.Init("bad", -1), 1);
    EXPECT_EQ(s.count(), 0);
    EXPECT_FALSE(s.HasData());
    EXPECT_EQ(s.AddPoint(1, 1), 1);
}

TEST(Spectrum, CopyIsDeepWithAllCapacityEntries) {
    Spectrum s;
    s.Init("Corrected spectrum", 4);
    s.AddPoint(1, 2);
    Spectrum copy(s);
    EXPECT_STREQ(copy.name(), "Corrected spectrum");
    EXPECT_EQ(copy.capacity(), 4);
    EXPECT_EQ(copy.count(), 1);
    // Separate storage, so changing the original's point below leaves the copy's y at 2.
    EXPECT_NE(copy.points(), s.points());
    s.points()[0].y = 99;
    EXPECT_EQ(copy.points()[0].y, 2);
    Spectrum moved(std::move(s));
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(s.count(), 0); // NOLINT(bugprone-use-after-move): moved-from is empty by contract
    EXPECT_FALSE(s.HasData());
}

TEST(Spectrum, ClearEmptiesEverything) {
    Spectrum s = Make({{1, 1}});
    s.Clear();
    EXPECT_STREQ(s.name(), "");
    EXPECT_EQ(s.count(), 0);
    EXPECT_EQ(s.capacity(), 0);
    EXPECT_FALSE(s.HasData());
}

TEST(Spectrum, RangesStartFromPlusMinusOneE8) {
    Spectrum empty;
    float lo = 0, hi = 0;
    empty.GetXRange(lo, hi);
    // An empty series leaves the starting values: lo 1e8 and hi -1e8.
    EXPECT_EQ(lo, 1e8f);
    EXPECT_EQ(hi, -1e8f);
    // Every x here is above 1e8, so the low end stays at the starting 1e8 rather than 2e8, while
    // the high end rises to 3e8.
    Spectrum big = Make({{2e8f, -3}, {3e8f, 5}});
    big.GetXRange(lo, hi);
    EXPECT_EQ(lo, 1e8f);
    EXPECT_EQ(hi, 3e8f);
    big.GetYRange(lo, hi);
    EXPECT_EQ(lo, -3);
    EXPECT_EQ(hi, 5);
}

struct NearestCase {
    const char* what;
    std::vector<SpectrumPoint> points;
    float x;
    float expected;
};

// Prints each parameter case as its description in test output.
void PrintTo(const NearestCase& c, std::ostream* out) {
    *out << c.what;
}

class NearestYCases : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestYCases, MatchesTheRules) {
    const NearestCase& c = GetParam();
    Spectrum other = Make(c.points);
    EXPECT_EQ(Spectrum::NearestY(other, c.x), c.expected) << c.what;
    // NearestYLookup is built once from the series and then called with the query, and it must
    // give the same answer as the static NearestY.
    EXPECT_EQ(NearestYLookup(other)(c.x), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Spectrum, NearestYCases,
    ::testing::Values(
        NearestCase{"empty series", {}, 5, 0},
        NearestCase{
            "exact match beats an equally near earlier point", {{4, 1}, {5, 2}, {6, 3}}, 5, 2},
        NearestCase{"tie between two neighbours goes to the lower index", {{4, 1}, {6, 3}}, 5, 1},
        NearestCase{"nearest on the right", {{1, 1}, {4.9f, 7}, {5.2f, 8}}, 5.1f, 8},
        NearestCase{"duplicates take the first", {{1, 1}, {2, 5}, {2, 6}, {9, 9}}, 2.2f, 5},
        NearestCase{"below the first point", {{10, 3}, {11, 4}}, -100, 3},
        NearestCase{"all 9999999 or more away", {{0, 3}}, 9999999.0f, 0},
        NearestCase{"just inside the cut-off", {{0, 3}}, 9999998.0f, 3},
        NearestCase{"unsorted series is scanned", {{5, 1}, {1, 2}, {3, 3}}, 2.9f, 3},
        NearestCase{"unsorted tie to lower index", {{6, 1}, {4, 2}}, 5, 1},
        NearestCase{"NaN query finds nothing", {{1, 1}}, NAN, 0},
        NearestCase{
            "infinite query matches an infinite point", {{1, 1}, {INFINITY, 4}}, INFINITY, 4}),
    [](const ::testing::TestParamInfo<NearestCase>& info) {
        // Test names use the case index, since the descriptions contain spaces.
        return "case" + std::to_string(info.index);
    });

// The fast lookup must agree with the one-pass scan on everything, ties included.
TEST(Spectrum, NearestYLookupAgreesWithTheScanOnRandomAndTieHeavyData) {
    // A fixed seed makes each run, and any failing round, reproducible.
    std::mt19937 random(12345);
    for (int round = 0; round < 300; ++round) {
        const int n = static_cast<int>(random() % 60);
        // Even rounds are tie-heavy and odd rounds use random real steps.
        const bool ties = round % 2 == 0;
        std::vector<SpectrumPoint> points;
        float x = static_cast<float>(static_cast<int>(random() % 20)) - 10;
        for (int i = 0; i < n; ++i) {
            // Tie-heavy rounds use integer and half steps with repeated x values.
            x += ties ? 0.5f * static_cast<float>(random() % 3)
                      : std::uniform_real_distribution<float>(0.0f, 3.0f)(random);
            points.push_back({x, static_cast<float>(i)});
        }
        // Every fifth round swaps the first and last points so the series is unsorted.
        if (round % 5 == 4 && n > 2) {
            std::swap(points[0], points[static_cast<std::size_t>(n - 1)]); // unsorted
        }
        const Spectrum other = Make(points);
        const NearestYLookup lookup(other);
        for (int q = 0; q < 80; ++q) {
            // Tie-heavy queries are quarter steps from -15 to 34.75, so they land on points,
            // halfway between them and outside the series.
            const float query =
                ties ? 0.25f * static_cast<float>(static_cast<int>(random() % 200) - 60)
                     : std::uniform_real_distribution<float>(-20, 200)(random);
            ASSERT_EQ(lookup(query), ReferenceNearestY(points, query))
                << "round " << round << " query " << query;
            ASSERT_EQ(Spectrum::NearestY(other, query), ReferenceNearestY(points, query));
        }
    }
}

// DivideBy and SubtractSeries against the same steps done with the one-pass scan, on curves
// whose queries ascend (the lookup then steps forward from its previous answer).
TEST(Spectrum, DivideAndSubtractAgreeWithTheScanOnRandomData) {
    std::mt19937 random(4242);
    for (int round = 0; round < 200; ++round) {
        const bool ties = round % 2 == 0;
        auto series = [&](int n, float start) {
            std::vector<SpectrumPoint> points;
            float x = start;
            for (int i = 0; i < n; ++i) {
                x += ties ? 0.5f * static_cast<float>(random() % 3)
                          : std::uniform_real_distribution<float>(0.0f, 2.0f)(random);
                points.push_back({x, static_cast<float>(static_cast<int>(random() % 9) - 2)});
            }
            return points;
        };
        const std::vector<SpectrumPoint> own = series(static_cast<int>(random() % 80), -5);
        std::vector<SpectrumPoint> other = series(static_cast<int>(random() % 40), 0);
        if (round % 7 == 6 && other.size() > 2) {
            std::swap(other.front(), other.back());
        }
        for (int subtract = 0; subtract < 2; ++subtract) {
            // The expected result is built from the x range of the other series. Points inside it
            // change only where the nearest other y is positive, points below lo are dropped, and
            // the first point past hi ends the copy.
            float lo = 1e8f, hi = -1e8f;
            for (const SpectrumPoint& p : other) {
                lo = std::min(lo, p.x);
                hi = std::max(hi, p.x);
            }
            std::vector<SpectrumPoint> expected;
            for (SpectrumPoint p : own) {
                if (lo <= p.x && p.x <= hi) {
                    const float v = ReferenceNearestY(other, p.x);
                    if (v > 0) {
                        p.y = subtract != 0 ? p.y - v : p.y / v;
                    }
                }
                // Ending here drops any later point, even one back inside the range.
                if (p.x > hi) {
                    break;
                }
                if (p.x >= lo) {
                    expected.push_back(p);
                }
            }
            Spectrum s = Make(own);
            const Spectrum o = Make(other);
            // Both operations return 0 even when every point is cropped.
            EXPECT_EQ(subtract != 0 ? s.SubtractSeries(o) : s.DivideBy(o), 0);
            ASSERT_EQ(s.count(), static_cast<int>(expected.size())) << "round " << round;
            for (int i = 0; i < s.count(); ++i) {
                ASSERT_EQ(s.points()[i].x, expected[static_cast<std::size_t>(i)].x);
                ASSERT_EQ(s.points()[i].y, expected[static_cast<std::size_t>(i)].y)
                    << "round " << round << " point " << i;
            }
        }
    }
}

TEST(Spectrum, DivideByUsesPositiveNearestValuesAndCropsToTheDivisor) {
    Spectrum s = Make({{1, 10}, {2, 10}, {3, 10}, {4, 10}, {5, 10}, {6, 10}});
    Spectrum divisor = Make({{2, 2}, {3, 0}, {4, -5}, {5, 4}});
    EXPECT_EQ(s.DivideBy(divisor), 0);
    EXPECT_EQ(Xs(s), (std::vector<float>{2, 3, 4, 5}));
    // At x=2 the divisor is 2, so 10/2 = 5; at x=3 and x=4 the divisor is 0 or -5, so y stays 10;
    // at x=5 it gives 2.5; x=1 and x=6 lie outside [2,5] and are dropped.
    EXPECT_EQ(Ys(s), (std::vector<float>{5, 10, 10, 2.5f}));
    // Capacity stays 6 while the count drops to 4.
    EXPECT_EQ(s.capacity(), 6);
}

TEST(Spectrum, SubtractSeriesKeepsYWhereTheOtherIsNotPositive) {
    Spectrum s = Make({{1, 10}, {2, 10}, {3, 10}});
    Spectrum other = Make({{1, 3}, {2, -1}, {3, 4}});
    EXPECT_EQ(s.SubtractSeries(other), 0);
    // 10-3 = 7; at x=2 the other's -1 is not positive, so y stays 10; 10-4 = 6.
    EXPECT_EQ(Ys(s), (std::vector<float>{7, 10, 6}));
}

TEST(Spectrum, DivideByAnEmptySeriesCropsEverything) {
    Spectrum s = Make({{1, 10}, {2, 10}});
    Spectrum empty;
    // An empty divisor leaves the range at lo 1e8 and hi -1e8, so no point lies inside it;
    // capacity stays 2.
    EXPECT_EQ(s.DivideBy(empty), 0);
    EXPECT_EQ(s.count(), 0);
    EXPECT_EQ(s.capacity(), 2);
}

TEST(Spectrum, CropKeepsTheRangeAndStopsAtTheFirstPointBeyondIt) {
    Spectrum s = Make({{1, 1}, {2, 2}, {3, 3}, {9, 9}, {2.5f, 4}});
    // Re-initialising to capacity 8 empties the series, and the same five points are then added
    // again.
    s.Init("Intensity", 8); // a larger capacity than the count
    for (SpectrumPoint p : std::vector<SpectrumPoint>{{1, 1}, {2, 2}, {3, 3}, {9, 9}, {2.5f, 4}}) {
        s.AddPoint(p.x, p.y);
    }
    // Crop(2, 3) drops x=1, keeps 2 and 3 and stops at 9, so the later 2.5 is lost even though it
    // lies in range.
    EXPECT_EQ(s.Crop(2, 3), 0);
    EXPECT_EQ(Xs(s), (std::vector<float>{2, 3}));
    // Capacity becomes 5, the count before the crop, not the 8 given to Init.
    EXPECT_EQ(s.capacity(), 5); // the count before the crop
}

struct SmoothCase {
    const char* what;
    float lo, hi;
    int window;
    std::vector<float> xs;
    std::vector<float> ys;
};

class SmoothCases : public ::testing::TestWithParam<SmoothCase> {};

TEST_P(SmoothCases, GivesTheMovingAverage) {
    const SmoothCase& c = GetParam();
    Spectrum s;
    // Capacity 7 is above the five points added, so the check that capacity becomes 5 shows Smooth
    // resets it to the count.
    s.Init("Intensity", 7);
    for (int i = 1; i <= 5; ++i) {
        s.AddPoint(static_cast<float>(i), static_cast<float>(i));
    }
    EXPECT_EQ(s.Smooth(c.lo, c.hi, c.window), 0) << c.what;
    EXPECT_EQ(Xs(s), c.xs) << c.what;
    EXPECT_EQ(Ys(s), c.ys) << c.what;
    EXPECT_EQ(s.capacity(), 5) << c.what;
}

// Window 2 averages up to two neighbours on each side and fewer at the ends. Point 1 averages 1, 2
// and 3 to give 2, and point 2 averages 1 to 4 to give 2.5. A bound of -1 leaves that side open.
// In the range case, point 2 still averages the dropped point 1, giving (1+2+3)/3 = 2.
INSTANTIATE_TEST_SUITE_P(
    Spectrum, SmoothCases,
    ::testing::Values(
        SmoothCase{"window 0 copies", -1, -1, 0, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        SmoothCase{
            "window 2 shortens at the ends", -1, -1, 2, {1, 2, 3, 4, 5}, {2, 2.5f, 3, 3.5f, 4}},
        SmoothCase{"negative window acts as 0", -1, -1, -3, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        SmoothCase{"range drops outside points, neighbours still count", 2, 3, 1, {2, 3}, {2, 3}},
        SmoothCase{"open lower bound", -1, 2, 1, {1, 2}, {1.5f, 2}},
        SmoothCase{"open upper bound", 4, -1, 1, {4, 5}, {4, 4.5f}},
        SmoothCase{
            "window wider than the series", -1, -1, 1000, {1, 2, 3, 4, 5}, {3, 3, 3, 3, 3}}));

TEST(Spectrum, FlattenCentresInRangePointsOn2000AndKeepsTheOthers) {
    Spectrum constant = Make({{1, 7}, {2, 7}, {3, 7}, {4, 7}});
    // With both bounds at -1 every point is in range, and a constant curve comes out at 2000
    // everywhere.
    EXPECT_EQ(constant.Flatten(-1, -1, 2), 0);
    EXPECT_EQ(Ys(constant), (std::vector<float>{2000, 2000, 2000, 2000}));

    Spectrum ramp = Make({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
    EXPECT_EQ(ramp.Flatten(2, 4, 1), 0);
    // Points 1 and 5 lie outside 2..4 and keep their y; points inside, on a straight ramp, equal
    // their window average and come out at 2000.
    EXPECT_EQ(Ys(ramp), (std::vector<float>{1, 2000, 2000, 2000, 5}));
    EXPECT_EQ(ramp.count(), 5);
    EXPECT_EQ(ramp.capacity(), 5);

    Spectrum negative = Make({{1, 1}, {2, 5}});
    // A negative window acts as 0, so each point is set against itself alone and both become 2000.
    EXPECT_EQ(negative.Flatten(-1, -1, -4), 0);
    EXPECT_EQ(Ys(negative), (std::vector<float>{2000, 2000}));
}

// ---- spectrum data files ----

struct ReadCase {
    // Each case's bytes are read into a series initialised with capacity; status is the expected
    // return, and xs and ys are the points kept.
    const char* what;
    std::string bytes;
    int capacity;
    int status;
    std::vector<float> xs;
    std::vector<float> ys;
};

class ReadFileCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadFileCases, FollowsTheFieldRules) {
    const ReadCase& c = GetParam();
    TempDir dir;
    Spectrum s;
    s.Init("IR curve", c.capacity);
    EXPECT_EQ(s.ReadFile(dir.write("curve.dat", c.bytes)), c.status) << c.what;
    EXPECT_EQ(Xs(s), c.xs) << c.what;
    EXPECT_EQ(Ys(s), c.ys) << c.what;
}

// A 300-character tail for the long-line cases.
const std::string kLongTail(300, 'z');

// Some cases worked through: in "5 \n" the blank after the number makes the line end a second
// field, which reads as y 0. "abc" converts to 0 and "1.5e1xyz" stops at the letters, giving 15. A
// line with one number, or an empty line before more data, stops the read with 1 and keeps the
// points before it.
INSTANTIATE_TEST_SUITE_P(
    Spectrum, ReadFileCases,
    ::testing::Values(
        ReadCase{"two columns, LF", "1\t10\n2 20\n", 10, 0, {1, 2}, {10, 20}},
        ReadCase{"CR LF line ends", "1\t10\r\n2\t20\r\n", 10, 0, {1, 2}, {10, 20}},
        ReadCase{"further fields ignored, runs of blanks", "  1 \t 10  30 x\n", 10, 0, {1}, {10}},
        ReadCase{"third line with one number", "1 10\n2 20\n3\n4 40\n", 10, 1, {1, 2}, {10, 20}},
        ReadCase{"empty line ends with failure", "1 10\n\n2 20\n", 10, 1, {1}, {10}},
        ReadCase{"line of blanks between data ends with failure",
                 "1 10\n  \t\n2 20\n",
                 10,
                 1,
                 {1},
                 {10}},
        ReadCase{"trailing CR LF empty line ignored", "1 10\r\n\r\n", 10, 0, {1}, {10}},
        ReadCase{"trailing lines of blanks ignored", "1 10\n   \n\n\t\n", 10, 0, {1}, {10}},
        ReadCase{"CR alone ends lines", "1\t10\r2\t20\r", 10, 0, {1, 2}, {10, 20}},
        ReadCase{
            "mixed line ends", "1 10\r\n2 20\r3 30\n4 40", 10, 0, {1, 2, 3, 4}, {10, 20, 30, 40}},
        ReadCase{"decimal comma in x refused", "1.5 10\n4000,5 1\n", 10, 1, {1.5f}, {10}},
        ReadCase{"decimal comma in y refused", "4000 1,25\n", 10, 1, {}, {}},
        ReadCase{"comma after a number not followed by a digit", "4000, 1,\n", 10, 0, {4000}, {1}},
        ReadCase{"trailing blank makes the line end a field", "5 \n", 10, 0, {5}, {0}},
        ReadCase{"last line of blanks without line end", "1 10\n  \t", 10, 0, {1}, {10}},
        ReadCase{"last line with one field and no line end", "1 10\n7", 10, 1, {1}, {10}},
        ReadCase{"empty file", "", 10, 0, {}, {}},
        ReadCase{"text converts to 0, numbers stop early", "abc 1.5e1xyz\n", 10, 0, {0}, {15}},
        ReadCase{"lines beyond capacity read and ignored", "1 1\n2 2\n3 3\n", 2, 0, {1, 2}, {1, 2}},
        ReadCase{
            "a one-field line beyond capacity still fails", "1 1\n2 2\n3\n", 2, 1, {1, 2}, {1, 2}},
        ReadCase{
            "long line stays one point", "1 10 " + kLongTail + "\n2 20\n", 10, 0, {1, 2}, {10, 20}},
        ReadCase{"long line of blanks is one blank line",
                 std::string(300, ' ') + "9 9\n",
                 10,
                 1,
                 {},
                 {}},
        ReadCase{"long first field is cut, never split",
                 std::string(300, '7') + "\n1 1\n",
                 10,
                 1,
                 {},
                 {}}));

// A refused data file says which line stops it and why.
TEST(Spectrum, ReadFileNamesTheLineItRefuses) {
    TempDir dir;
    const std::pair<std::string, std::string> cases[] = {
        {"4000,000000\t1,0000\r\n", " writes a number with a decimal comma: save the file with "
                                    "decimal points."},
        {"1 1\r2 2\r\r3 3\r", " is empty and data follow it: remove it."},
        {"1 1\n2 2\n3\n", " holds one number where a wavelength and a value are expected."},
    };
    const char* lines[] = {"Line 1 of '", "Line 3 of '", "Line 3 of '"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string path = dir.write("c.dat", cases[i].first);
        Spectrum s;
        s.Init("Intensity", 10);
        std::string error;
        EXPECT_EQ(s.ReadFile(path, &error), 1);
        // The message names the line, quotes the path and then gives the reason.
        EXPECT_EQ(error, lines[i] + path + "'" + cases[i].second);
    }
}

TEST(Spectrum, ReadFileAppendsAndFailsOnAMissingFile) {
    TempDir dir;
    // Init to capacity 4 drops the one point Make added, so the series holds only (-1,-1) before
    // the read, which appends after it.
    Spectrum s = Make({{0, 0}});
    s.Init("Intensity", 4);
    s.AddPoint(-1, -1);
    EXPECT_EQ(s.ReadFile(dir.write("a.dat", "1 1\n")), 0);
    EXPECT_EQ(Xs(s), (std::vector<float>{-1, 1}));
    EXPECT_EQ(s.ReadFile(dir.file("missing.dat")), 1);
    // A folder path fails like a missing file, and neither read adds points, so the count stays 2.
    EXPECT_EQ(s.ReadFile(dir.path().string()), 1);
    EXPECT_EQ(s.count(), 2);
}

TEST(Spectrum, WriteFilePrintsTheStoredFloatWithCrLf) {
    TempDir dir;
    Spectrum s = Make({{6563.28f, 1234.5f}, {-2, 0.00006f}});
    ASSERT_EQ(s.WriteFile(dir.file("out.dat")), 0);
    // 6563.28f is stored as 6563.279785 in six decimals. In four decimals 0.00006 keeps fewer than
    // six significant digits, so it is written in its shortest round-trip form, 6e-05.
    EXPECT_EQ(TempDir::read(dir.file("out.dat")), "6563.279785\t1234.5000\r\n-2.000000\t6e-05\r\n");
}

// An intensity keeps the digits it needs: the four-decimal form where it holds six significant
// digits or the value exactly, else the shortest digits that read back as the same float.
struct IntensityCase {
    const char* what;
    float value;
    const char* text;
};

// In "a ratio near one", four decimals would keep only 1.0123, so the float's own digits are
// written instead.
constexpr IntensityCase kIntensityCases[] = {
    // Four decimals, as ever.
    {"an 8-bit sum", 12345.0f, "12345.0000"},
    {"ten and up keeps four decimals", 12.345678f, "12.3457"},
    {"a negative sum of ten or more", -1234.5625f, "-1234.5625"},
    {"a whole number below ten", 7.0f, "7.0000"},
    {"zero", 0.0f, "0.0000"},
    {"a quarter", 0.25f, "0.2500"},
    // Fewer than six significant digits in four decimals: as many as the float needs.
    {"a ratio near one", 1.0123457f, "1.0123457"},
    {"a flux in erg/s/cm2/A", 1.234567e-14f, "1.234567e-14"},
    {"a negative flux", -3.5e-15f, "-3.5e-15"},
    {"a negative value four decimals give back", -0.3f, "-0.3000"},
    {"a small negative sum", -0.31234f, "-0.31234"},
};

class IntensityCases : public ::testing::TestWithParam<IntensityCase> {};

TEST_P(IntensityCases, KeepsTheDigitsTheValueNeeds) {
    const IntensityCase& c = GetParam();
    EXPECT_EQ(FormatIntensity(c.value), c.text) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Spectrum, IntensityCases, ::testing::ValuesIn(kIntensityCases));

// A spectrum in flux units and one of sky-subtracted sums with negative values come back from
// their data files as they were written.
TEST(Spectrum, TinyAndNegativeValuesSurviveWriteAndRead) {
    TempDir dir;
    std::vector<SpectrumPoint> flux;
    std::vector<SpectrumPoint> sums;
    for (int i = 0; i < 200; ++i) {
        const float x = 4000.0f + 5.0f * i;
        // Flux values stay near 1e-14, while the sums start near -40 and rise, so both the tiny
        // and the negative rules are exercised.
        flux.push_back({x, static_cast<float>(1e-14 * (1.0 + 0.5 * std::sin(0.1 * i)))});
        sums.push_back({x, static_cast<float>(-40.0 + 0.8 * i + 3.3 * std::cos(0.7 * i))});
    }
    for (const auto& points : {flux, sums}) {
        const std::string path = dir.file("round.dat");
        ASSERT_EQ(Make(points).WriteFile(path), 0);
        Spectrum back;
        back.Init("Intensity", 400);
        ASSERT_EQ(back.ReadFile(path), 0);
        ASSERT_EQ(back.count(), static_cast<int>(points.size()));
        for (int i = 0; i < back.count(); ++i) {
            const float y = points[static_cast<std::size_t>(i)].y;
            // Within a millionth, or the half unit of the fourth decimal from 10 up.
            const float allowed = std::fabs(y) >= 10.0f ? 5e-5f : 1e-6f * std::fabs(y);
            EXPECT_NEAR(back.points()[i].y, y, allowed) << i;
        }
    }
}

TEST(Spectrum, WriteFileReplacesAnOldFileAndRoundTrips) {
    TempDir dir;
    const std::string path =
        dir.write("out.dat", "old content that is much longer than the new one\n");
    Spectrum s = Make({{4000.5f, 12.25f}, {4001.5f, 13.5f}});
    ASSERT_EQ(s.WriteFile(path), 0);
    Spectrum back;
    back.Init("IR curve", 4196);
    EXPECT_EQ(back.ReadFile(path), 0);
    EXPECT_EQ(Xs(back), Xs(s));
    EXPECT_EQ(Ys(back), Ys(s));
    // No temporary file is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ++files;
    }
    // The one file is the rewritten out.dat.
    EXPECT_EQ(files, 1);
}

TEST(Spectrum, WriteFileFailsWithoutTouchingAnythingWhenTheFolderIsMissing) {
    TempDir dir;
    Spectrum s = Make({{1, 1}});
    EXPECT_EQ(s.WriteFile(dir.file("no-such-folder/out.dat")), 1);
    // A path naming a folder is refused, and the folder survives.
    EXPECT_EQ(s.WriteFile(dir.path().string()), 1); // a folder is not replaced
    EXPECT_TRUE(std::filesystem::is_directory(dir.path()));
}

// Random bytes and truncations of a valid file: the reader always returns a status.
TEST(Spectrum, ReadFileSurvivesRandomBytesAndTruncations) {
    TempDir dir;
    Spectrum valid = Make({{4000, 1}, {4001.25f, 2.5f}, {4002.5f, 3}, {4003.75f, 4}});
    const std::string path = dir.file("valid.dat");
    ASSERT_EQ(valid.WriteFile(path), 0);
    const std::string bytes = TempDir::read(path);
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string input;
        // The first rounds feed each prefix of the valid file, and the remaining rounds feed
        // random bytes up to 699 long.
        if (round < static_cast<int>(bytes.size())) {
            input = bytes.substr(0, static_cast<std::size_t>(round));
        } else {
            input.resize(random() % 700);
            for (char& c : input) {
                c = static_cast<char>(random() % 256);
            }
        }
        Spectrum s;
        s.Init("IR curve", 8);
        const int status = s.ReadFile(dir.write("fuzz.dat", input));
        EXPECT_TRUE(status == 0 || status == 1);
        // The count never exceeds the capacity of 8, whatever the input.
        EXPECT_LE(s.count(), 8);
    }
}

// ---- uncertainties ----

// A third field on every line gives the points' uncertainties; a file that lacks it on any
// line, or has one that is no sigma, reads without them, its points as before.
TEST(SpectrumErrors, ReadFromAThirdColumnOnEveryLine) {
    struct Case {
        const char* what;
        std::string bytes;
        bool hasErrors;
        std::vector<float> errors;
    };
    const Case kCases[] = {
        {"three columns", "1\t10\t0.5\r\n2\t20\t1.25\r\n", true, {0.5f, 1.25f}},
        {"blank separated, trailing blank lines", "1 10 3\n2 20 4\n\n", true, {3, 4}},
        {"one line without", "1 10 3\n2 20\n", false, {}},
        {"a negative sigma", "1 10 3\n2 20 -4\n", false, {}},
        {"text", "1 10 3\n2 20 x\n", false, {}},
        {"a decimal comma", "1 10 3\n2 20 0,5\n", false, {}},
        {"two columns", "1 10\n2 20\n", false, {}},
    };
    for (const Case& c : kCases) {
        TempDir dir;
        Spectrum s;
        s.Init("Intensity", 10);
        // Every case reads successfully; only HasErrors and the sigma values differ.
        ASSERT_EQ(s.ReadFile(dir.write("s.dat", c.bytes)), 0) << c.what;
        EXPECT_EQ(Xs(s), (std::vector<float>{1, 2})) << c.what;
        EXPECT_EQ(Ys(s), (std::vector<float>{10, 20})) << c.what;
        ASSERT_EQ(s.HasErrors(), c.hasErrors) << c.what;
        if (c.hasErrors) {
            EXPECT_EQ(std::vector<float>(s.errors(), s.errors() + s.count()), c.errors) << c.what;
        }
    }
}

// Crop keeps each point's sigma, Smooth gives the average's, DivideBy divides it by the same
// value; written with them, a third column reads back; without them, the two-column bytes.
TEST(SpectrumErrors, CarriedThroughTheArithmeticAndTheDataFile) {
    Spectrum s;
    s.Init("Intensity", 5);
    // Errors are enabled before the points that carry a sigma are added.
    ASSERT_EQ(s.EnableErrors(), 0);
    for (int i = 0; i < 5; ++i) {
        s.AddPoint(static_cast<float>(i + 1), 100.0f, static_cast<float>(i + 1));
    }
    const std::string twoColumns = s.DataFileText();
    // DataFileText without an argument gives the same two-column text as passing false.
    EXPECT_EQ(s.DataFileText(false), twoColumns);
    // The first 26 characters are the first line, with the sigma as a third field in four
    // decimals.
    EXPECT_EQ(s.DataFileText(true).substr(0, 26), "1.000000\t100.0000\t1.0000\r\n");

    Spectrum cropped = s;
    ASSERT_EQ(cropped.Crop(2, 4), 0);
    EXPECT_EQ(std::vector<float>(cropped.errors(), cropped.errors() + 3),
              (std::vector<float>{2, 3, 4}));

    Spectrum smoothed = s;
    ASSERT_EQ(smoothed.Smooth(-1, -1, 1), 0);
    // Point 0 averages points 0 and 1; point 2 averages 1, 2 and 3.
    EXPECT_FLOAT_EQ(smoothed.errors()[0], std::sqrt(1.0f + 4.0f) / 2);
    EXPECT_FLOAT_EQ(smoothed.errors()[2], std::sqrt(4.0f + 9.0f + 16.0f) / 3);

    Spectrum divided = s;
    // The nearest divisor value is 4 at every x, so point 4 gives y 100/4 = 25 and sigma 5/4 =
    // 1.25.
    ASSERT_EQ(divided.DivideBy(Make({{0, 4}, {10, 4}})), 0);
    EXPECT_FLOAT_EQ(divided.points()[4].y, 25.0f);
    EXPECT_FLOAT_EQ(divided.errors()[4], 1.25f);

    TempDir dir;
    const std::string path = dir.file("s.dat");
    ASSERT_EQ(s.WriteFile(path, true), 0);
    Spectrum back;
    back.Init("Intensity", 5);
    ASSERT_EQ(back.ReadFile(path), 0);
    ASSERT_TRUE(back.HasErrors());
    // The fourth point's sigma of 4 survives the write and the read.
    EXPECT_EQ(back.errors()[3], 4.0f);

    s.DropErrors();
    // After DropErrors, asking for the third column still gives the two-column text.
    EXPECT_EQ(s.DataFileText(true), twoColumns);
}
