#include "pictures/CameraNoise.h"

void TakeCameraNoise(const std::string& picturePath, double gain, double readNoise,
                     ExtractionMethod& method) {
    (void)picturePath;
    method.gain = gain;
    method.readNoise = readNoise;
}
