#include "core/frames/SampleBand.h"

#include <algorithm>
#include <limits>

namespace {

// Row arithmetic saturates: band rows come from user input (keys, clicks, command line) and
// must never overflow, however often an edge is pushed.
int AddRows(int a, long long b) {
    const long long s = a + b;
    if (s > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (s < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(s);
}

} // namespace

SampleBand KeepBandInside(SampleBand band, int height) {
    if (height <= 0) {
        return band;
    }
    if (band.top > band.bottom) {
        // Squeezed past itself: one row in the middle (floor of the mean, in 64 bits).
        const long long sum = static_cast<long long>(band.top) + band.bottom;
        const int middle = static_cast<int>(sum >= 0 ? sum / 2 : (sum - 1) / 2);
        band.top = middle;
        band.bottom = middle;
    }
    band.top = std::clamp(band.top, 0, height - 1);
    band.bottom = std::clamp(band.bottom, 0, height - 1);
    return band;
}

SampleBand CentredBand(int height) {
    return {height / 2 - kBandHalfHeight, height / 2 + kBandHalfHeight};
}

SampleBand BandAroundRow(int row) {
    return {AddRows(row, -kBandHalfHeight), AddRows(row, kBandHalfHeight)};
}

SampleBand ShiftBand(SampleBand band, int n) {
    return {AddRows(band.top, n), AddRows(band.bottom, n)};
}

SampleBand MoveBand(SampleBand band, int n, int height) {
    return KeepBandInside({AddRows(band.top, n), AddRows(band.bottom, n)}, height);
}

SampleBand SpreadBand(SampleBand band, int n, int height) {
    return KeepBandInside({AddRows(band.top, -static_cast<long long>(n)), AddRows(band.bottom, n)},
                          height);
}

bool ClampBandToPicture(SampleBand band, int height, SampleBand& rows) {
    rows.top = std::max(band.top, 0);
    rows.bottom = std::min(band.bottom, height - 1);
    return height > 0 && rows.top <= rows.bottom;
}
