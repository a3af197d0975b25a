#pragma once
// Checks a Rice-coded tile of a tile-compressed FITS image before CFITSIO decodes it. The
// library's decoder reads the next byte whenever its codes ask for one and compares its place
// with the end of the tile only after a whole block: a damaged tile makes it read past its
// buffer. This walks the same codes with every read bounded.
#include <cstddef>
#include <cstdint>

// Whether decoding `pixels` values of `bytesPerPixel` bytes (1, 2 or 4, as the decoder CFITSIO
// picks for the image), `blockSize` values per block, from the `size` bytes at `bytes` stays
// inside those bytes. A block size below 1 or another width is refused.
bool RiceTileStaysInside(const std::uint8_t* bytes, std::size_t size, int bytesPerPixel,
                         int blockSize, std::int64_t pixels);
