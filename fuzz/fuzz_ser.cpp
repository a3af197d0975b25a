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
    while (frames < 64 && ser.ReadNextFrame(rgb) == 0) {
        ++frames;
    }
    if (frames < std::min(64, ser.FramesInFile())) {
        FuzzFailure("ser", "a frame the file holds cannot be read");
    }
    if (ser.StepBack(2) == 0) {
        ser.ReadNextFrame(rgb);
    }
    return 0;
}
