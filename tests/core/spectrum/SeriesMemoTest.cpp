/*
 * Checks that SeriesMemo::Get calls the compute function only when the series' points or the
 * parameter differ from the previous call, and that Recomputed tells whether the last Get
 * computed.
 */
#include "core/spectrum/SeriesMemo.h"

#include <gtest/gtest.h>

namespace {

// The result is recomputed when the points change, even in place, or the parameter changes,
// and only then.
TEST(SeriesMemo, RecomputesOnlyOnAChange) {
    Spectrum series;
    ASSERT_EQ(series.Init("s", 3), 0);
    series.AddPoint(1.0f, 10.0f);
    series.AddPoint(2.0f, 20.0f);
    series.AddPoint(3.0f, 30.0f);
    int calls = 0;
    const auto sum = [&calls](const Spectrum& s, int factor) {
        ++calls;
        float total = 0.0f;
        for (int i = 0; i < s.count(); ++i)
            total += s.points()[i].y;
        return total * static_cast<float>(factor);
    };
    SeriesMemo<float, int> memo;
    EXPECT_EQ(memo.Get(series, 2, sum), 120.0f);
    EXPECT_EQ(memo.Get(series, 2, sum), 120.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(memo.Recomputed());

    series.points()[1].y = 21.0f; // in place
    // 10 + 21 + 30 = 61, and 61 times 2 gives 122.
    EXPECT_EQ(memo.Get(series, 2, sum), 122.0f);
    EXPECT_TRUE(memo.Recomputed());
    // 61 times 3 gives 183; a change of the parameter alone makes the third call.
    EXPECT_EQ(memo.Get(series, 3, sum), 183.0f);
    EXPECT_EQ(calls, 3);

    // After Clear the sum of no points is 0; it is computed once and the repeat is served from the
    // memo, four calls in all.
    series.Clear();
    EXPECT_EQ(memo.Get(series, 3, sum), 0.0f);
    EXPECT_EQ(memo.Get(series, 3, sum), 0.0f);
    EXPECT_EQ(calls, 4);
}

} // namespace
