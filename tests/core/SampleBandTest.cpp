/*
 * Tests the band of sample rows: eleven rows, top to bottom inclusive, centred on a row. It checks
 * moving and spreading the band, with clamping to the picture height and saturation on extreme
 * steps, and cutting the band to the picture, which fails when no rows are left.
 */
#include "core/SampleBand.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

// Lets gtest print a band as top:bottom when an EXPECT_EQ on bands fails.
static std::ostream& operator<<(std::ostream& os, const SampleBand& b) {
    return os << b.top << ":" << b.bottom;
}

namespace {

TEST(SampleBand, CentredElevenRows) {
    EXPECT_EQ(CentredBand(50), (SampleBand{20, 30}));
    // The centre is the height halved by integer division, so heights 50 and 51 both centre on row
    // 25, giving rows 20..30.
    EXPECT_EQ(CentredBand(51), (SampleBand{20, 30}));
    EXPECT_EQ(CentredBand(4), (SampleBand{-3, 7}));
    EXPECT_EQ(BandAroundRow(2), (SampleBand{-3, 7}));
}

struct BandCase {
    const char* what;
    SampleBand before;
    int n;
    int height;
    bool spread;
    SampleBand after;
};

TEST(SampleBand, MoveAndSpreadClampOnlyTheCrossingEdge) {
    // Moving adds n to both edges, while spreading subtracts n from the top and adds it to the
    // bottom. Only an edge that passes 0 or height - 1 is clamped. So 40 + 10 = 50 keeps its top
    // while its bottom 55 becomes 49, and a squeeze of -6 leaves the band crossed at 26..24.
    const BandCase cases[] = {
        {"move up against the top", {3, 13}, -10, 50, false, {0, 3}},
        {"move down against the bottom", {40, 45}, 10, 50, false, {50, 49}},
        {"move inside", {20, 30}, 1, 50, false, {21, 31}},
        {"over-squeeze crosses", {20, 30}, -6, 50, true, {26, 24}},
        {"spread past both edges", {2, 47}, 10, 50, true, {0, 49}},
        {"spread inside", {20, 30}, 1, 50, true, {19, 31}},
        {"extreme steps saturate", {INT_MIN + 1, INT_MAX - 1}, INT_MAX, 50, true, {0, 49}},
        {"extreme move saturates", {0, 10}, INT_MAX, 50, false, {INT_MAX, 49}},
    };
    for (const BandCase& c : cases) {
        const SampleBand got =
            c.spread ? SpreadBand(c.before, c.n, c.height) : MoveBand(c.before, c.n, c.height);
        EXPECT_EQ(got, c.after) << c.what;
    }
}

TEST(SampleBand, ClampToPicture) {
    SampleBand rows;
    // Edges are cut to 0..height - 1. A crossed band, a band starting at or past the height, or a
    // zero height returns false.
    ASSERT_TRUE(ClampBandToPicture({-3, 7}, 50, rows));
    EXPECT_EQ(rows, (SampleBand{0, 7}));
    ASSERT_TRUE(ClampBandToPicture({45, 60}, 50, rows));
    EXPECT_EQ(rows, (SampleBand{45, 49}));
    EXPECT_FALSE(ClampBandToPicture({26, 24}, 50, rows));
    EXPECT_FALSE(ClampBandToPicture({50, 60}, 50, rows));
    EXPECT_FALSE(ClampBandToPicture({0, 5}, 0, rows));
}

} // namespace
