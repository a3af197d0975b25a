/*
 * Band row arithmetic. Moves and spreads go through the saturating AddRows, then ClampEdges pulls
 * back only the edge that left the picture. ClampBandToPicture clamps a separate copy for
 * extraction and leaves the stored band as it is.
 */
#include "core/SampleBand.h"

#include <algorithm>
#include <limits>

namespace {

// Row arithmetic saturates: band rows come from user input (keys, clicks, command line) and
// must never overflow, however often an edge is pushed.
int AddRows(int a, long long b) {
    // An int plus a long long is computed in long long, so the sum cannot overflow before the
    // range checks.
    const long long s = a + b;
    if (s > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (s < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(s);
}

SampleBand ClampEdges(SampleBand band, int height) {
    if (band.top < 0) {
        band.top = 0;
    }
    if (band.bottom >= height) {
        band.bottom = height - 1;
    }
    return band;
}

} // namespace

SampleBand CentredBand(int height) {
    // Height 100 gives rows 45 to 55. The result is not clamped, so a picture under 11 rows gets
    // edges outside it.
    return {height / 2 - kBandHalfHeight, height / 2 + kBandHalfHeight};
}

SampleBand BandAroundRow(int row) {
    return {AddRows(row, -kBandHalfHeight), AddRows(row, kBandHalfHeight)};
}

SampleBand MoveBand(SampleBand band, int n, int height) {
    return ClampEdges({AddRows(band.top, n), AddRows(band.bottom, n)}, height);
}

SampleBand SpreadBand(SampleBand band, int n, int height) {
    // n is widened before it is negated, so n = INT_MIN still gives a defined, saturated move.
    return ClampEdges({AddRows(band.top, -static_cast<long long>(n)), AddRows(band.bottom, n)},
                      height);
}

bool ClampBandToPicture(SampleBand band, int height, SampleBand& rows) {
    rows.top = std::max(band.top, 0);
    rows.bottom = std::min(band.bottom, height - 1);
    return height > 0 && rows.top <= rows.bottom;
}
