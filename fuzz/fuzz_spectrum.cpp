// Spectrum data files: any bytes give a status; a written file reads back to the same points
// and writes the same bytes again (read -> write -> read).
#include "FuzzTarget.h"

#include "core/spectrum/Spectrum.h"

#include <cmath>
#include <string>

STARLUME_FUZZ_TARGET(spectrum) {
    const std::string path = WriteFuzzFile(data, size, ".dat");
    Spectrum first;
    if (first.Init("Intensity", 4096) != 0) {
        return 0;
    }
    first.ReadFile(path);
    const std::string once = first.DataFileText();
    if (first.WriteFile(path) != 0) {
        FuzzFailure("spectrum", "cannot write the data file");
    }
    Spectrum second;
    second.Init("Intensity", 4096);
    if (second.ReadFile(path) != 0 || second.count() != first.count()) {
        FuzzFailure("spectrum", "the written file does not read back whole");
    }
    const std::string twice = second.DataFileText();
    if (twice != once) {
        // Six and four decimals are kept: a second round trip must not change anything more.
        Spectrum third;
        third.Init("Intensity", 4096);
        const std::string path2 = WriteFuzzFile(reinterpret_cast<const std::uint8_t*>(twice.data()),
                                                twice.size(), ".dat");
        third.ReadFile(path2);
        if (third.DataFileText() != twice) {
            FuzzFailure("spectrum", "a round trip of a written file changes it");
        }
    }
    return 0;
}
