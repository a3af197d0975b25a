// FITS images: header, then pixels; any bytes give a status and a text.
#include "FuzzTarget.h"

#include "sources/FitsImage.h"

#include <algorithm>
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
        const int whole = fits.ReadPixels(rgb);
        if (whole != 0 && fits.error[0] == '\0') {
            FuzzFailure("fits", "a failed pixel read without a message");
        }
        // The rows read on their own (the band, the rows on screen) are the whole picture's.
        if (whole == 0 && fits.height > 0) {
            const std::vector<int> rows{0, fits.height / 2, fits.height - 1};
            std::vector<int> list;
            for (int row : rows) {
                if (list.empty() || row > list.back()) {
                    list.push_back(row);
                }
            }
            const std::size_t rowBytes = 3 * static_cast<std::size_t>(fits.width);
            std::vector<std::uint8_t> some(rowBytes * list.size());
            const int status = fits.ReadRowList(list, some.data(), some.size());
            for (std::size_t k = 0; status == 0 && k < list.size(); ++k) {
                if (!std::equal(some.begin() + k * rowBytes, some.begin() + (k + 1) * rowBytes,
                                rgb.begin() + list[k] * rowBytes)) {
                    FuzzFailure("fits", "a row read alone differs from the whole picture's");
                }
            }
        }
        std::vector<float> samples;
        if (fits.ReadSamples(samples) != 0 && fits.error[0] == '\0') {
            FuzzFailure("fits", "a failed sample read without a message");
        }
    }
    fits.Close();
    return 0;
}
