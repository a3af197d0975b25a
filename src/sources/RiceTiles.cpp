#include "sources/RiceTiles.h"

namespace {

// Bits of a byte below and including its highest set bit (0 for 0).
int SignificantBits(std::uint32_t byte) {
    int bits = 0;
    while (byte != 0) {
        ++bits;
        byte >>= 1;
    }
    return bits;
}

// The decoder's reading position in the tile; a read past the end marks the walk as failed
// and yields 0, so the walk ends without touching memory beyond the tile.
struct BoundedBytes {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t next = 0;
    bool overrun = false;

    std::uint32_t Take() {
        if (next >= size) {
            overrun = true;
            return 0;
        }
        return bytes[next++];
    }
};

} // namespace

bool RiceTileStaysInside(const std::uint8_t* bytes, std::size_t size, int bytesPerPixel,
                         int blockSize, std::int64_t pixels) {
    // The code parameters of the three decoders: bits of each block's code choice, the choice
    // that means "values stored whole", and the width of a value.
    int codeBits = 0;
    int storedWhole = 0;
    switch (bytesPerPixel) {
    case 1:
        codeBits = 3;
        storedWhole = 6;
        break;
    case 2:
        codeBits = 4;
        storedWhole = 14;
        break;
    case 4:
        codeBits = 5;
        storedWhole = 25;
        break;
    default:
        return false;
    }
    const int valueBits = 8 * bytesPerPixel;
    if (blockSize < 1 || pixels < 0 || bytes == nullptr) {
        return false;
    }
    if (size < static_cast<std::size_t>(bytesPerPixel) + 1) {
        return false; // the first value stored whole, then the first bit buffer
    }
    BoundedBytes in{bytes, size, static_cast<std::size_t>(bytesPerPixel)};
    // `buffer` holds `bits` unread bits (64 bits wide: the decoder's shifts stay defined here).
    std::uint64_t buffer = in.Take();
    int bits = 8;
    for (std::int64_t i = 0; i < pixels && !in.overrun;) {
        bits -= codeBits;
        while (bits < 0) {
            buffer = (buffer << 8) | in.Take();
            bits += 8;
        }
        const int code = static_cast<int>(buffer >> bits) - 1;
        buffer &= (std::uint64_t{1} << bits) - 1;
        const std::int64_t end = pixels - i < blockSize ? pixels : i + blockSize;
        if (code < 0) {
            i = end; // every difference zero: no bits
        } else if (code == storedWhole) {
            for (; i < end && !in.overrun; ++i) {
                int shift = valueBits - bits;
                for (shift -= 8; shift >= 0; shift -= 8) {
                    in.Take();
                }
                if (bits > 0) {
                    buffer = in.Take() & ((std::uint32_t{1} << bits) - 1);
                } else {
                    buffer = 0;
                }
            }
        } else {
            for (; i < end && !in.overrun; ++i) {
                while (buffer == 0 && !in.overrun) {
                    bits += 8;
                    buffer = in.Take();
                }
                if (in.overrun) {
                    break;
                }
                // The zeros above the leading one bit, then the `code` low bits.
                const int zeros = bits - SignificantBits(static_cast<std::uint32_t>(buffer));
                bits -= zeros + 1;
                buffer ^= std::uint64_t{1} << bits;
                bits -= code;
                while (bits < 0) {
                    buffer = (buffer << 8) | in.Take();
                    bits += 8;
                }
                buffer &= (std::uint64_t{1} << bits) - 1;
            }
        }
    }
    return !in.overrun;
}
