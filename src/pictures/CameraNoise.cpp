/*
 * Fills an extraction method's gain and read noise from the caller's values, then lets a readable
 * FITS header replace each one it carries with a usable number.
 */
#include "pictures/CameraNoise.h"

#include "sources/FitsSpectrum.h"

#include <cmath>

void TakeCameraNoise(const std::string& picturePath, double gain, double readNoise,
                     ExtractionMethod& method) {
    method.gain = gain;
    method.readNoise = readNoise;
    if (picturePath.empty() || !IsFitsFile(picturePath)) {
        return;
    }
    PictureObservation header;
    std::string ignored; // a header that cannot be read leaves the settings' values
    if (ReadPictureObservation(picturePath, header, ignored) != 0) {
        return;
    }
    const HeaderValue& g = header.gain;
    // Only a finite gain above 0 replaces the given one; the read noise below may also be exactly
    // 0.
    if (g.present && std::isfinite(g.number) && g.number > 0.0) {
        method.gain = g.number;
    }
    const HeaderValue& r = header.readNoise;
    if (r.present && std::isfinite(r.number) && r.number >= 0.0) {
        method.readNoise = r.number;
    }
}
