// FITS images: header, then pixels; any bytes give a status and a text.
#include "FuzzTarget.h"

#include "sources/FitsImage.h"

#include <cstdint>
#include <string>
#include <vector>

STARLUME_FUZZ_TARGET(fits) {
    // A gzip file names its decompressed size in its last four bytes, and CFITSIO allocates
    // that much before it finds the data damaged: about half a second for a large claim in a
    // normal build, many seconds under the fuzzer's sanitizers. Such inputs are left out.
    if (size >= 18 && data[0] == 0x1F && data[1] == 0x8B) {
        const std::uint32_t claimed =
            std::uint32_t{data[size - 4]} | (std::uint32_t{data[size - 3]} << 8) |
            (std::uint32_t{data[size - 2]} << 16) | (std::uint32_t{data[size - 1]} << 24);
        if (claimed > (std::uint32_t{16} << 20)) {
            return 0;
        }
    }
    const std::string path = WriteFuzzFile(data, size, ".fits");
    FitsImage fits;
    fits.Init(path);
    if (fits.ReadHeader() != 0) {
        if (fits.error[0] == '\0') {
            FuzzFailure("fits", "a refused header without a message");
        }
        return 0;
    }
    // A tile-compressed header may promise a large picture in a small file; the reader accepts
    // up to its limits, which is more than a fuzzing run should allocate each time.
    if (fits.RgbSize() <= (std::size_t{64} << 20)) {
        std::vector<std::uint8_t> rgb;
        if (fits.ReadPixels(rgb) != 0 && fits.error[0] == '\0') {
            FuzzFailure("fits", "a failed pixel read without a message");
        }
    }
    fits.Close();
    return 0;
}
