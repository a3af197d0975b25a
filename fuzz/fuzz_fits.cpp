// FITS images: header, then pixels; any bytes give a status and a text.
#include "FuzzTarget.h"

#include "sources/FitsImage.h"

#include <cstdint>
#include <string>
#include <vector>

STARLUME_FUZZ_TARGET(fits) {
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
