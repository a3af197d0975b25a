#include "core/calibration/OptimalExtraction.h"

#include <algorithm>

double SampleVariance(double value, const ExtractionMethod& method) {
    const double gain = method.gain > 0.0 ? method.gain : 1.0;
    const double readNoise = method.readNoise > 0.0 ? method.readNoise / gain : 0.0;
    const double frames = method.framesAveraged > 1 ? method.framesAveraged : 1;
    return (std::max(value, 0.0) / gain + readNoise * readNoise) / frames;
}

TwoSidedSkyRows SkyRowsBothSides(int height, int top, int bottom) {
    TwoSidedSkyRows rows;
    if (height <= 0 || top > bottom) {
        return rows;
    }
    rows.aboveLast = top - 1 - kTwoSidedSkyGap;
    rows.aboveFirst = std::max(rows.aboveLast - kTwoSidedSkyRows + 1, 0);
    rows.belowFirst = bottom + 1 + kTwoSidedSkyGap;
    rows.belowLast = std::min(rows.belowFirst + kTwoSidedSkyRows - 1, height - 1);
    return rows;
}
