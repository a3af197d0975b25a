#pragma once
// Writing grey values as RGB triples (R = G = B), shared by the frame readers. Four pixels go
// out as three 32-bit stores instead of twelve byte stores: the conversion is a large part of
// a frame's reading time.
#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the packed stores assume little-endian");

// Writes greyOf(0) ... greyOf(count - 1) to rgb, three bytes each; returns the end of the output.
template <typename GreyOf>
std::uint8_t* WriteGreyAsRgb(std::size_t count, std::uint8_t* rgb, GreyOf greyOf) {
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4, rgb += 12) {
        const std::uint32_t g0 = greyOf(i);
        const std::uint32_t g1 = greyOf(i + 1);
        const std::uint32_t g2 = greyOf(i + 2);
        const std::uint32_t g3 = greyOf(i + 3);
        const std::uint32_t w0 = g0 * 0x010101u | g1 << 24;       // g0 g0 g0 g1
        const std::uint32_t w1 = g1 * 0x0101u | g2 * 0x01010000u; // g1 g1 g2 g2
        const std::uint32_t w2 = g2 | g3 * 0x01010100u;           // g2 g3 g3 g3
        std::memcpy(rgb, &w0, 4);
        std::memcpy(rgb + 4, &w1, 4);
        std::memcpy(rgb + 8, &w2, 4);
    }
    for (; i < count; ++i, rgb += 3) {
        const auto grey = static_cast<std::uint8_t>(greyOf(i));
        rgb[0] = rgb[1] = rgb[2] = grey;
    }
    return rgb;
}

// One byte of every sample as the grey value: byte `offset` of each `stride`-byte sample of
// `samples` (stride 1 or 2), with `flip` XORed in (0x80 turns the high byte of a big-endian
// sample stored with BZERO 32768 into the unsigned value's high byte). Writes count pixels to
// rgb and returns the end of the output. Where the processor has SSSE3 sixteen pixels go out per
// step; the bytes are the same either way.
std::uint8_t* WriteByteLaneAsRgb(std::size_t count, const std::uint8_t* samples, int stride,
                                 int offset, std::uint8_t flip, std::uint8_t* rgb);
// The same without the processor's vector instructions (the reference the fast path matches).
std::uint8_t* WriteByteLaneAsRgbPortable(std::size_t count, const std::uint8_t* samples, int stride,
                                         int offset, std::uint8_t flip, std::uint8_t* rgb);
