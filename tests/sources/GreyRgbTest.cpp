#include "sources/GreyRgb.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

struct Lane {
    const char* label;
    int stride;
    int offset;
    std::uint8_t flip;
};

// The sample layouts the readers convert: a big-endian FITS sample with BZERO 32768, a
// little-endian 16-bit SER sample, a native 16-bit value, an 8-bit sample.
const Lane kLanes[] = {
    {"big_endian_unsigned", 2, 0, 0x80},
    {"little_endian_high_byte", 2, 1, 0},
    {"eight_bit", 1, 0, 0},
};

// Lengths on both sides of the sixteen-pixel steps, and a row longer than any cache line run.
const std::size_t kCounts[] = {0, 1, 3, 4, 15, 16, 17, 31, 32, 33, 47, 100, 4099};

class GreyRgb : public testing::TestWithParam<Lane> {};

TEST_P(GreyRgb, EveryPixelIsItsGreyByteThreeTimes) {
    const Lane& lane = GetParam();
    for (std::size_t count : kCounts) {
        std::vector<std::uint8_t> samples(count * static_cast<std::size_t>(lane.stride) + 1);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<std::uint8_t>(i * 37 + 11);
        }
        // One byte past the output stays untouched.
        std::vector<std::uint8_t> fast(3 * count + 1, 0xA5);
        std::vector<std::uint8_t> portable(3 * count + 1, 0xA5);
        const std::uint8_t* end = WriteByteLaneAsRgb(count, samples.data(), lane.stride,
                                                     lane.offset, lane.flip, fast.data());
        const std::uint8_t* portableEnd = WriteByteLaneAsRgbPortable(
            count, samples.data(), lane.stride, lane.offset, lane.flip, portable.data());
        EXPECT_EQ(end, fast.data() + 3 * count) << count;
        EXPECT_EQ(portableEnd, portable.data() + 3 * count) << count;
        for (std::size_t i = 0; i < count; ++i) {
            const auto grey =
                static_cast<std::uint8_t>(samples[i * static_cast<std::size_t>(lane.stride) +
                                                  static_cast<std::size_t>(lane.offset)] ^
                                          lane.flip);
            for (std::size_t c = 0; c < 3; ++c) {
                ASSERT_EQ(fast[3 * i + c], grey) << "count " << count << ", pixel " << i;
                ASSERT_EQ(portable[3 * i + c], grey) << "count " << count << ", pixel " << i;
            }
        }
        EXPECT_EQ(fast.back(), 0xA5) << count;
        EXPECT_EQ(portable.back(), 0xA5) << count;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, GreyRgb, testing::ValuesIn(kLanes),
                         [](const testing::TestParamInfo<Lane>& info) { return info.param.label; });

} // namespace
