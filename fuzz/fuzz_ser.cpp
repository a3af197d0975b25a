// SER videos: open, then every frame forwards and a step back; any bytes give a status and a
// text, never a read outside the frame.
#include "FuzzTarget.h"

#include "sources/SerFile.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

STARLUME_FUZZ_TARGET(ser) {
    const std::string path = WriteFuzzFile(data, size, ".ser");
    SerFile ser;
    if (!ser.Open(path)) {
        if (ser.error[0] == '\0' || ser.IsOpen()) {
            FuzzFailure("ser", "a refusal without a message, or with the file kept open");
        }
        return 0;
    }
    if (ser.FramesInFile() < 0 || ser.FramesInFile() > ser.FrameCount()) {
        FuzzFailure("ser", "more frames in the file than the header claims");
    }
    std::vector<std::uint8_t> rgb;
    int frames = 0;
    std::vector<float> samples;
    while (frames < 64 && ser.ReadNextFrame(rgb) == 0) {
        ++frames;
        if (ser.FrameSamples(samples) != 0) {
            FuzzFailure("ser", "a frame read has no samples");
        }
        // The band's rows read on their own are the frame's.
        const int rows = std::min(ser.Height(), 3);
        std::vector<std::uint8_t> band(3 * static_cast<std::size_t>(ser.Width()) * rows);
        if (ser.ReadFrameRows(ser.frameIndex, ser.Height() - rows, rows, band.data(),
                              band.size()) != 0 ||
            !std::equal(band.begin(), band.end(), rgb.end() - band.size())) {
            FuzzFailure("ser", "rows read alone differ from the frame's");
        }
    }
    if (frames < std::min(64, ser.FramesInFile())) {
        FuzzFailure("ser", "a frame the file holds cannot be read");
    }
    if (ser.StepBack(2) == 0) {
        ser.ReadNextFrame(rgb);
    }
    return 0;
}
