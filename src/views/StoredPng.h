#pragma once
// A PNG encoder for large temporary pictures: 8-bit RGB, no filtering, the image data in
// deflate's stored (uncompressed) blocks. That is what the toolkit's encoder writes at
// compression level 0 too, but without its byte-by-byte copy of every pixel: the rows go out
// through a small buffer, and only the checksums PNG and zlib require are computed.
#include <cstdint>
#include <cstdio>

// Writes the picture (width x height, rows top to bottom, 3 bytes per pixel, no padding) as a
// PNG file to `out`; false when a side is not positive or a write fails.
bool WriteStoredPng(std::FILE* out, int width, int height, const std::uint8_t* rgb);
