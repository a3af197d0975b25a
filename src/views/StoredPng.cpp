/*
 * Writes an 8-bit RGB picture as a PNG whose zlib stream holds only stored deflate blocks.
 * WriteStoredPng writes the signature and IHDR, then feeds each row, preceded by a filter byte of
 * 0, to StoredStream. StoredStream cuts the bytes into stored blocks of at most 65535 bytes and
 * keeps a running Adler-32. It sends its buffer out as an IDAT chunk whenever about a mebibyte has
 * gathered. Finish appends the checksum and the last chunk, and IEND follows. The stream must be
 * told the exact total size up front, because each block header needs to know whether it is the
 * last.
 */
#include "views/StoredPng.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// A stored block's length field is 16 bits.
constexpr std::size_t kMaxStoredBlock = 65535;          // deflate's limit
// The buffer is flushed once it reaches this size, so a chunk may pass it by at most one block's
// worth plus its header.
constexpr std::size_t kChunkData = std::size_t{1} << 20; // bytes of zlib data per IDAT chunk

void PutBig32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// Writes length, type, data and a CRC-32 taken over type and data but not over the length, as PNG
// requires.
bool WriteChunk(std::FILE* out, const char type[4], const std::uint8_t* data, std::size_t size) {
    std::uint8_t head[8];
    PutBig32(head, static_cast<std::uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0L, head + 4, 4);
    if (size > 0) {
        crc = crc32(crc, data, static_cast<uInt>(size));
    }
    std::uint8_t tail[4];
    PutBig32(tail, static_cast<std::uint32_t>(crc));
    return std::fwrite(head, 1, sizeof head, out) == sizeof head &&
           (size == 0 || std::fwrite(data, 1, size, out) == size) &&
           std::fwrite(tail, 1, sizeof tail, out) == sizeof tail;
}

// Collects the zlib stream (header, stored blocks, Adler-32) and sends it out as IDAT chunks.
class StoredStream {
public:
    // total must be the exact uncompressed size; StartBlock counts it down to mark the final
    // block.
    explicit StoredStream(std::FILE* out, std::size_t total) : out_(out), left_(total) {
        // Room for one chunk plus a whole block, its header and the trailing checksum, the most
        // the buffer can hold before a flush.
        buffer_.reserve(kChunkData + kMaxStoredBlock + 16);
        buffer_.push_back(0x78); // deflate, 32 KiB window
        buffer_.push_back(0x01); // fastest; FCHECK makes 0x7801 a multiple of 31
    }

    // Appends `size` bytes of the uncompressed stream.
    bool Add(const std::uint8_t* data, std::size_t size) {
        // Adler-32 covers the uncompressed bytes only, not the block headers.
        adler_ = adler32(adler_, data, static_cast<uInt>(size));
        while (size > 0) {
            if (blockLeft_ == 0) {
                StartBlock();
            }
            const std::size_t n = std::min(size, blockLeft_);
            buffer_.insert(buffer_.end(), data, data + n);
            data += n;
            size -= n;
            blockLeft_ -= n;
            // IDAT boundaries may fall anywhere in the zlib stream, even inside a block.
            if (buffer_.size() >= kChunkData && !Flush()) {
                return false;
            }
        }
        return true;
    }

    // Appends the Adler-32 big-endian as zlib's trailer and writes whatever is left, however
    // small.
    bool Finish() {
        std::uint8_t check[4];
        PutBig32(check, static_cast<std::uint32_t>(adler_));
        buffer_.insert(buffer_.end(), check, check + 4);
        return Flush();
    }

private:
    // For a total of 70000 bytes the first block takes 65535 with BFINAL 0, leaving 4465; the
    // second takes 4465 with BFINAL 1. The length and its one's complement follow, little-endian,
    // as deflate stores them.
    void StartBlock() {
        const std::size_t size = std::min(left_, kMaxStoredBlock);
        left_ -= size;
        blockLeft_ = size;
        const auto length = static_cast<std::uint16_t>(size);
        const auto inverse = static_cast<std::uint16_t>(~length);
        buffer_.push_back(left_ == 0 ? 1 : 0); // BFINAL on the last block, BTYPE 00 (stored)
        buffer_.push_back(static_cast<std::uint8_t>(length & 0xFF));
        buffer_.push_back(static_cast<std::uint8_t>(length >> 8));
        buffer_.push_back(static_cast<std::uint8_t>(inverse & 0xFF));
        buffer_.push_back(static_cast<std::uint8_t>(inverse >> 8));
    }

    bool Flush() {
        const bool ok = WriteChunk(out_, "IDAT", buffer_.data(), buffer_.size());
        buffer_.clear();
        return ok;
    }

    std::FILE* out_;
    std::vector<std::uint8_t> buffer_;
    std::size_t left_;           // uncompressed bytes not yet in a block
    std::size_t blockLeft_ = 0;  // bytes the current block still takes
    // adler32 called with a null buffer returns the checksum's starting value.
    uLong adler_ = adler32(0L, nullptr, 0);
};

} // namespace

bool WriteStoredPng(std::FILE* out, int width, int height, const std::uint8_t* rgb) {
    if (out == nullptr || rgb == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::uint8_t header[13];
    PutBig32(header, static_cast<std::uint32_t>(width));
    PutBig32(header + 4, static_cast<std::uint32_t>(height));
    header[8] = 8;  // bits per sample
    header[9] = 2;  // RGB
    header[10] = 0; // deflate
    header[11] = 0; // adaptive filtering (every row says "none")
    header[12] = 0; // not interlaced
    if (std::fwrite(kSignature, 1, sizeof kSignature, out) != sizeof kSignature ||
        !WriteChunk(out, "IHDR", header, sizeof header)) {
        return false;
    }
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    // Each row gains one filter byte: width 4 and height 2 give rows of 12 bytes and a total of 13
    // × 2 = 26.
    StoredStream stream(out, (rowBytes + 1) * static_cast<std::size_t>(height));
    const std::uint8_t noFilter = 0;
    for (int y = 0; y < height; ++y) {
        if (!stream.Add(&noFilter, 1) ||
            !stream.Add(rgb + static_cast<std::size_t>(y) * rowBytes, rowBytes)) {
            return false;
        }
    }
    // IEND carries no data.
    return stream.Finish() && WriteChunk(out, "IEND", nullptr, 0);
}
