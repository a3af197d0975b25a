#include "core/graph/TextPlacement.h"

#include <gtest/gtest.h>

TEST(TextPlacement, FlagsPlaceTheText) {
    const struct {
        int flags;
        int x;
        int y;
    } cases[] = {
        {ALIGN_RIGHT | ALIGN_VCENTRE, 20, 5},
        {ALIGN_LEFT | ALIGN_HCENTRE | ALIGN_VCENTRE, 0, 5}, // left wins over centre
        {ALIGN_HCENTRE | ALIGN_TOP, 10, 0},
        {ALIGN_TOP | ALIGN_VCENTRE, 20, 0}, // top wins; no horizontal flag means right
        {0, 20, 10},                        // right and bottom are what remains
        {ALIGN_BOTTOM | ALIGN_LEFT, 0, 10},
    };
    for (const auto& c : cases) {
        const TextOrigin o = AlignedTextOrigin(30, 10, 0, 0, 50, 20, c.flags);
        EXPECT_EQ(o.x, c.x) << c.flags;
        EXPECT_EQ(o.y, c.y) << c.flags;
    }
}

TEST(TextPlacement, CentringHalvesRoundTowardZero) {
    // 51 / 2 = 25 and 7 / 2 = 3, each truncated, offset by the rectangle's corner.
    const TextOrigin o = AlignedTextOrigin(7, 5, 10, 100, 51, 11, ALIGN_HCENTRE | ALIGN_VCENTRE);
    EXPECT_EQ(o.x, 10 + 25 - 3);
    EXPECT_EQ(o.y, 100 + 5 - 2);
}
