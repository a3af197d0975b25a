#pragma once
// The camera's noise an extraction's variances come from: the user's settings, overridden by
// the keywords a FITS picture's header gives (GAIN in e- per ADU, RDNOISE in e-).
#include "core/calibration/OptimalExtraction.h"

#include <string>

// Sets method.gain and method.readNoise to `gain` and `readNoise`, then to GAIN (when above 0)
// and RDNOISE (when 0 or more) of `picturePath` when it is a FITS file whose header has them.
// A header that cannot be read leaves the given values. Never fails.
void TakeCameraNoise(const std::string& picturePath, double gain, double readNoise,
                     ExtractionMethod& method);
