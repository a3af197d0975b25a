#include "sources/RiceTiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

// CFITSIO's own Rice coder and decoder: exported by the library, not declared in its header.
extern "C" {
int fits_rcomp(int a[], int nx, unsigned char* c, int clen, int nblock);
int fits_rcomp_short(short a[], int nx, unsigned char* c, int clen, int nblock);
int fits_rcomp_byte(signed char a[], int nx, unsigned char* c, int clen, int nblock);
int fits_rdecomp(unsigned char* c, int clen, unsigned int array[], int nx, int nblock);
int fits_rdecomp_short(unsigned char* c, int clen, unsigned short array[], int nx, int nblock);
int fits_rdecomp_byte(unsigned char* c, int clen, unsigned char array[], int nx, int nblock);
}

namespace {

// `pixels` values of `bytesPerPixel` bytes coded by CFITSIO; `spread` sets how far apart
// neighbours lie (0: all equal, the no-bits case; large: values stored whole).
std::vector<std::uint8_t> Coded(int bytesPerPixel, int blockSize, int pixels, int spread,
                                std::mt19937& random) {
    std::uniform_int_distribution<int> step(-spread, spread);
    std::vector<int> values(static_cast<std::size_t>(pixels));
    int value = 40;
    for (int& v : values) {
        value += step(random);
        v = value;
    }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(pixels) * 5 + 64);
    const int size = static_cast<int>(out.size());
    int used = -1;
    if (bytesPerPixel == 1) {
        std::vector<signed char> narrow(values.begin(), values.end());
        used = fits_rcomp_byte(narrow.data(), pixels, out.data(), size, blockSize);
    } else if (bytesPerPixel == 2) {
        std::vector<short> narrow(values.begin(), values.end());
        used = fits_rcomp_short(narrow.data(), pixels, out.data(), size, blockSize);
    } else {
        used = fits_rcomp(values.data(), pixels, out.data(), size, blockSize);
    }
    out.resize(static_cast<std::size_t>(used > 0 ? used : 0));
    return out;
}

// Decodes with CFITSIO from a buffer of exactly the tile's size: an address-checked build stops
// on any read past it.
int Decode(std::vector<std::uint8_t> bytes, int bytesPerPixel, int blockSize, int pixels) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(pixels));
    const int size = static_cast<int>(bytes.size());
    if (bytesPerPixel == 1) {
        return fits_rdecomp_byte(bytes.data(), size, reinterpret_cast<unsigned char*>(out.data()),
                                 pixels, blockSize);
    }
    if (bytesPerPixel == 2) {
        return fits_rdecomp_short(bytes.data(), size, reinterpret_cast<unsigned short*>(out.data()),
                                  pixels, blockSize);
    }
    return fits_rdecomp(bytes.data(), size, out.data(), pixels, blockSize);
}

} // namespace

// Every tile CFITSIO codes is accepted whole, and refused when its last byte is missing.
TEST(RiceTiles, CodedTilesStayInsideAndCutOnesDoNot) {
    std::mt19937 random(7);
    for (int bytesPerPixel : {1, 2, 4}) {
        for (int blockSize : {16, 32}) {
            for (int pixels : {1, 5, 32, 33, 100, 1000}) {
                for (int spread : {0, 1, 20, 100000}) {
                    const std::vector<std::uint8_t> tile =
                        Coded(bytesPerPixel, blockSize, pixels, spread, random);
                    SCOPED_TRACE(testing::Message()
                                 << bytesPerPixel << " bytes, block " << blockSize << ", " << pixels
                                 << " pixels, spread " << spread);
                    ASSERT_FALSE(tile.empty());
                    EXPECT_TRUE(RiceTileStaysInside(tile.data(), tile.size(), bytesPerPixel,
                                                    blockSize, pixels));
                    EXPECT_FALSE(RiceTileStaysInside(tile.data(), tile.size() - 1, bytesPerPixel,
                                                     blockSize, pixels));
                }
            }
        }
    }
}

// Damaged tiles: what the check lets through CFITSIO decodes inside the tile's bytes.
TEST(RiceTiles, AcceptedTilesDecodeInsideTheirBytes) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(1, 40);
    int accepted = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const int bytesPerPixel = trial % 3 == 0 ? 1 : trial % 3 == 1 ? 2 : 4;
        std::vector<std::uint8_t> tile(static_cast<std::size_t>(length(random)));
        for (auto& b : tile) {
            // Mostly small bytes: long runs of zero bits are what send the decoder too far.
            b = static_cast<std::uint8_t>(byte(random) & (trial % 2 == 0 ? 0x3F : 0xFF));
        }
        const int pixels = 1 + trial % 17;
        if (RiceTileStaysInside(tile.data(), tile.size(), bytesPerPixel, 4, pixels)) {
            ++accepted;
            Decode(tile, bytesPerPixel, 4, pixels);
        }
    }
    EXPECT_GT(accepted, 100); // the decoding above ran on many tiles
}

// The damaged tile found by fuzzing: its codes ask for bytes beyond its four.
TEST(RiceTiles, TileWhoseCodesRunPastItsEndIsRefused) {
    const std::uint8_t tile[] = {0x00, 0x01, 0x20, 0x20};
    EXPECT_FALSE(RiceTileStaysInside(tile, sizeof tile, 2, 32, 4));
    EXPECT_FALSE(RiceTileStaysInside(tile, sizeof tile, 3, 32, 4)); // no such decoder
    EXPECT_FALSE(RiceTileStaysInside(tile, sizeof tile, 2, 0, 4));
}
