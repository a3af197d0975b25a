/*
 * Checks the helpers that place a band of sample rows on a picture: making an eleven-row band
 * around a row, moving or widening it by a step, and clamping it into a picture of a given height.
 * The table of moves and spreads and the repeated-step loop require that every result is a band of
 * at least one row, with top <= bottom, inside rows 0 to height - 1, even for inverted bands and
 * steps near INT_MIN or INT_MAX.
 */
#include "core/frames/SampleBand.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

// Prints a band as top:bottom, so failed band comparisons below show readable values.
static std::ostream& operator<<(std::ostream& os, const SampleBand& b) {
    return os << b.top << ":" << b.bottom;
}

namespace {

TEST(SampleBand, CentredElevenRows) {
    // The band is rows h/2 - 5 to h/2 + 5 and is not clamped: 50 and 51 both give a centre of 25,
    // while 4 gives centre 2 and rows -3 to 7, the same as BandAroundRow(2).
    EXPECT_EQ(CentredBand(50), (SampleBand{20, 30}));
    EXPECT_EQ(CentredBand(51), (SampleBand{20, 30}));
    EXPECT_EQ(CentredBand(4), (SampleBand{-3, 7}));
    EXPECT_EQ(BandAroundRow(2), (SampleBand{-3, 7}));
}

// n is the step in rows; spread chooses SpreadBand instead of MoveBand; height is the picture's
// row count.
struct BandCase {
    const char* what;
    SampleBand before;
    int n;
    int height;
    bool spread;
    SampleBand after;
};

// Every result is a band of at least one row inside the picture, top <= bottom.
TEST(SampleBand, MovesAndSpreadsKeepAValidBandInside) {
    // A move clamps each edge on its own, so the band may shrink: {5, 15} moved by -6 would be
    // {-1, 9}, and the top stops at 0, leaving {0, 9}.
    const BandCase cases[] = {
        {"move up against the top", {3, 13}, -10, 50, false, {0, 3}},
        {"moved exactly onto row 0", {5, 15}, -5, 50, false, {0, 10}},
        {"clamped exactly at row 0", {5, 15}, -6, 50, false, {0, 9}},
        {"moved exactly onto the last row", {39, 44}, 5, 50, false, {44, 49}},
        {"move down against the bottom", {40, 45}, 5, 50, false, {45, 49}},
        {"moved wholly below keeps the last row", {40, 45}, 10, 50, false, {49, 49}},
        {"moved wholly above keeps row 0", {3, 13}, -20, 50, false, {0, 0}},
        {"move inside", {20, 30}, 1, 50, false, {21, 31}},
        {"a one-row band moves whole", {49, 49}, -1, 50, false, {48, 48}},
        {"over-squeeze stops at the middle row", {20, 30}, -6, 50, true, {25, 25}},
        {"over-squeeze of an even band", {20, 29}, -6, 50, true, {24, 24}},
        {"squeeze to one row exactly", {20, 30}, -5, 50, true, {25, 25}},
        {"a one-row band squeezed stays", {25, 25}, -1, 50, true, {25, 25}},
        {"squeeze at the top edge", {0, 4}, -3, 50, true, {2, 2}},
        {"spread past both edges", {2, 47}, 10, 50, true, {0, 49}},
        {"spread inside", {20, 30}, 1, 50, true, {19, 31}},
        {"an inverted band is mended by any step", {60, 49}, -1, 50, false, {49, 49}},
        {"extreme steps saturate", {INT_MIN + 1, INT_MAX - 1}, INT_MAX, 50, true, {0, 49}},
        {"extreme move saturates", {0, 10}, INT_MAX, 50, false, {49, 49}},
        {"extreme squeeze saturates", {0, 10}, INT_MIN + 1, 50, true, {5, 5}},
    };
    for (const BandCase& c : cases) {
        const SampleBand got =
            c.spread ? SpreadBand(c.before, c.n, c.height) : MoveBand(c.before, c.n, c.height);
        EXPECT_EQ(got, c.after) << c.what;
    }
}

// Up and Down pressed again and again against either edge never leave an inverted band.
TEST(SampleBand, RepeatedStepsNeverInvertTheBand) {
    SampleBand band = CentredBand(30);
    for (int i = 0; i < 40; ++i) {
        // Squeezes by 2 when i is 3, 10, 17, 24, 31 and 38; otherwise it moves up by 3 for twenty
        // steps, then down by 4.
        band = (i % 7 == 3) ? SpreadBand(band, -2, 30) : MoveBand(band, i < 20 ? -3 : 4, 30);
        EXPECT_LE(band.top, band.bottom) << i;
        EXPECT_GE(band.top, 0) << i;
        EXPECT_LE(band.bottom, 29) << i;
    }
}

TEST(SampleBand, KeepInsideAndShift) {
    EXPECT_EQ(KeepBandInside({-3, 7}, 50), (SampleBand{0, 7}));
    EXPECT_EQ(KeepBandInside({45, 60}, 50), (SampleBand{45, 49}));
    // An inverted band collapses to one row between its ends, here 25.
    EXPECT_EQ(KeepBandInside({26, 24}, 50), (SampleBand{25, 25}));
    EXPECT_EQ(KeepBandInside({-7, -9}, 50), (SampleBand{0, 0}));
    EXPECT_EQ(KeepBandInside({1, 3}, 0), (SampleBand{1, 3})); // no picture: unchanged
    EXPECT_EQ(ShiftBand({20, 30}, -25), (SampleBand{-5, 5})); // not clamped
    // The shift saturates at INT_MAX instead of overflowing.
    EXPECT_EQ(ShiftBand({20, INT_MAX - 1}, 5), (SampleBand{25, INT_MAX}));
}

TEST(SampleBand, ClampToPicture) {
    SampleBand rows;
    ASSERT_TRUE(ClampBandToPicture({-3, 7}, 50, rows));
    EXPECT_EQ(rows, (SampleBand{0, 7}));
    ASSERT_TRUE(ClampBandToPicture({45, 60}, 50, rows));
    EXPECT_EQ(rows, (SampleBand{45, 49}));
    // Unlike KeepBandInside, this reports failure for an inverted band, a band wholly below the
    // picture, or a picture with no rows.
    EXPECT_FALSE(ClampBandToPicture({26, 24}, 50, rows));
    EXPECT_FALSE(ClampBandToPicture({50, 60}, 50, rows));
    EXPECT_FALSE(ClampBandToPicture({0, 5}, 0, rows));
}

} // namespace
