#pragma once
// The grey value of every pixel of an RGB buffer from a frame reader, checking that the three
// bytes of each pixel agree (the readers write grey pictures).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

inline std::vector<int> GreyPixels(const std::vector<std::uint8_t>& rgb) {
    std::vector<int> grey;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        EXPECT_EQ(rgb[i], rgb[i + 1]);
        EXPECT_EQ(rgb[i], rgb[i + 2]);
        grey.push_back(rgb[i]);
    }
    return grey;
}
