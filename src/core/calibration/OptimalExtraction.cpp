/*
 * Turns a band of frame rows into one value and one variance per column. SampleVariance is the
 * noise model every later step uses. SkyRowsBothSides chooses the sky patches, and FitTwoSidedSky
 * fits a straight line across rows through them per column. ExtractColumns forms the plain sum
 * less that sky, then, for the optimal method, reweights each column by the cross-profile from
 * CrossProfiles. The sky vector must cover the same columns ExtractColumns receives, or be empty.
 */
#include "core/calibration/OptimalExtraction.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// Example: 400 ADU with gain 2 and read noise 6 e- gives 400 / 2 + 3^2 = 209 ADU^2, or 52.25 for a
// mean of four frames. A gain of 0 or less counts as 1.
double SampleVariance(double value, const ExtractionMethod& method) {
    const double gain = method.gain > 0.0 ? method.gain : 1.0;
    const double readNoise = method.readNoise > 0.0 ? method.readNoise / gain : 0.0;
    const double frames = method.framesAveraged > 1 ? method.framesAveraged : 1;
    return (std::max(value, 0.0) / gain + readNoise * readNoise) / frames;
}

// Example: height 100 and band 40 ... 50 give rows 20 ... 29 above and 61 ... 70 below. A band 15
// ... 20 gets only rows 0 ... 4 above, clipped at the frame's top.
TwoSidedSkyRows SkyRowsBothSides(int height, int top, int bottom) {
    TwoSidedSkyRows rows;
    if (height <= 0 || top > bottom) {
        return rows;
    }
    rows.aboveLast = top - 1 - kTwoSidedSkyGap;
    rows.aboveFirst = std::max(rows.aboveLast - kTwoSidedSkyRows + 1, 0);
    rows.belowFirst = bottom + 1 + kTwoSidedSkyGap;
    rows.belowLast = std::min(rows.belowFirst + kTwoSidedSkyRows - 1, height - 1);
    // A side without room is the empty range 0 ... -1.
    if (rows.aboveFirst > rows.aboveLast) {
        rows.aboveFirst = 0;
        rows.aboveLast = -1;
    }
    if (rows.belowFirst > rows.belowLast) {
        rows.belowFirst = 0;
        rows.belowLast = -1;
    }
    return rows;
}

namespace {

// `rows` points at frame row firstRow, so `row` must not be below firstRow.
const float* RowOf(const float* rows, int firstRow, int width, int row) {
    return rows + static_cast<std::size_t>(row - firstRow) * static_cast<std::size_t>(width);
}

// The smallest variance a pixel is given: one electron's, so a weight never divides by 0.
double VarianceFloor(const ExtractionMethod& method) {
    // Example: gain 2 on a single frame gives a floor of 0.25 ADU^2.
    const double gain = method.gain > 0.0 ? method.gain : 1.0;
    const double frames = method.framesAveraged > 1 ? method.framesAveraged : 1;
    return 1.0 / (gain * gain * frames);
}

// The band's sky-subtracted rows, row-major (row - top, column), and which samples are numbers.
struct BandData {
    int rows = 0;
    int width = 0;
    std::vector<double> data;
    std::vector<unsigned char> finite;
    double At(int r, int x) const {
        return data[static_cast<std::size_t>(r) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)];
    }
    bool Finite(int r, int x) const {
        return finite[static_cast<std::size_t>(r) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)] != 0;
    }
};

// Each column's cross-profile: the band rows' shares of the light summed over the columns
// within kProfileHalfWindow, negative shares 0, normalised to 1 (all 0 when there is no light).
std::vector<double> CrossProfiles(const BandData& band) {
    // Prefix sums turn each column's window sum into one subtraction, so the cost does not grow
    // with kProfileHalfWindow.
    const int n = band.rows;
    const int width = band.width;
    // Running sums along each row: prefix[r][x] = sum of the row's data before column x.
    std::vector<double> prefix(static_cast<std::size_t>(n) * static_cast<std::size_t>(width + 1));
    const auto cell = [&](int r, int x) -> double& {
        return prefix[static_cast<std::size_t>(r) * static_cast<std::size_t>(width + 1) +
                      static_cast<std::size_t>(x)];
    };
    for (int r = 0; r < n; ++r) {
        cell(r, 0) = 0.0;
        for (int x = 0; x < width; ++x) {
            cell(r, x + 1) = cell(r, x) + (band.Finite(r, x) ? band.At(r, x) : 0.0);
        }
    }
    std::vector<double> profiles(static_cast<std::size_t>(n) * static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        // Near the sides the window is clipped, e.g. column 5 uses columns 0 ... 25.
        const int first = std::max(x - kProfileHalfWindow, 0);
        const int last = std::min(x + kProfileHalfWindow, width - 1);
        double total = 0.0;
        for (int r = 0; r < n; ++r) {
            // A row whose windowed light is negative, as sky-subtracted noise can be, gets share 0
            // rather than a negative weight.
            const double share = std::max(cell(r, last + 1) - cell(r, first), 0.0);
            profiles[static_cast<std::size_t>(r) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)] = share;
            total += share;
        }
        for (int r = 0; r < n; ++r) {
            double& p = profiles[static_cast<std::size_t>(r) * static_cast<std::size_t>(width) +
                                 static_cast<std::size_t>(x)];
            p = total > 0.0 ? p / total : 0.0;
        }
    }
    return profiles;
}

} // namespace

std::vector<ColumnSky> FitTwoSidedSky(const float* rows, int firstRow, int width, int height,
                                      int top, int bottom, const ExtractionMethod& method) {
    // A column with no finite sky sample keeps the default: zero sky with zero variance.
    std::vector<ColumnSky> sky(static_cast<std::size_t>(std::max(width, 0)));
    const TwoSidedSkyRows patches = SkyRowsBothSides(height, top, bottom);
    std::vector<int> skyRows;
    for (int r = patches.aboveFirst; r <= patches.aboveLast; ++r) {
        skyRows.push_back(r);
    }
    for (int r = patches.belowFirst; r <= patches.belowLast; ++r) {
        skyRows.push_back(r);
    }
    for (int x = 0; x < width; ++x) {
        // Least squares through the finite samples, about their mean row.
        double count = 0.0;
        double rowSum = 0.0;
        double valueSum = 0.0;
        for (const int r : skyRows) {
            const float v = RowOf(rows, firstRow, width, r)[x];
            if (std::isfinite(v)) {
                count += 1.0;
                rowSum += r;
                valueSum += v;
            }
        }
        if (count == 0.0) {
            continue;
        }
        ColumnSky& s = sky[static_cast<std::size_t>(x)];
        // Taking the slope about the mean row makes the offset and slope estimates uncorrelated,
        // so their variances add separately in ExtractColumns.
        s.centre = rowSum / count;
        s.offset = valueSum / count;
        double sxx = 0.0;
        double sxy = 0.0;
        for (const int r : skyRows) {
            const float v = RowOf(rows, firstRow, width, r)[x];
            if (std::isfinite(v)) {
                const double d = r - s.centre;
                sxx += d * d;
                sxy += d * (v - s.offset);
            }
        }
        const double pixelVariance = SampleVariance(s.offset, method);
        s.offsetVariance = pixelVariance / count;
        // When all samples lie on one row, sxx is 0, and the slope and its variance stay 0.
        if (sxx > 0.0) {
            s.slope = sxy / sxx;
            s.slopeVariance = pixelVariance / sxx;
        }
    }
    return sky;
}

void ExtractColumns(const float* rows, int firstRow, int width, int top, int bottom,
                    const std::vector<ColumnSky>& sky, const ExtractionMethod& method,
                    std::vector<double>& values, std::vector<double>& variances) {
    const int n = bottom - top + 1;
    values.assign(static_cast<std::size_t>(std::max(width, 0)), 0.0);
    variances.assign(values.size(), 0.0);
    if (width <= 0 || n <= 0) {
        return;
    }
    const ColumnSky none;
    const auto skyOf = [&](int x) -> const ColumnSky& {
        // An empty sky vector means no sky: `none` is zero at every row and carries zero variance.
        return sky.empty() ? none : sky[static_cast<std::size_t>(x)];
    };

    // The plain sum, row by row in memory order, and the pixels' own variance.
    for (int row = top; row <= bottom; ++row) {
        const float* p = RowOf(rows, firstRow, width, row);
        for (int x = 0; x < width; ++x) {
            if (std::isfinite(p[x])) {
                values[static_cast<std::size_t>(x)] += p[x];
                variances[static_cast<std::size_t>(x)] += SampleVariance(p[x], method);
            }
        }
    }
    const double bandCentre = (top + bottom) / 2.0;
    for (int x = 0; x < width; ++x) {
        const ColumnSky& s = skyOf(x);
        // The sum of (r - centre) over the band rows.
        const double rowOffsets = n * (bandCentre - s.centre);
        const double skySum = n * s.offset + s.slope * rowOffsets;
        values[static_cast<std::size_t>(x)] -= skySum;
        // The same offset and slope enter every band row, so their errors add coherently: n^2
        // times the offset's variance, not n times.
        variances[static_cast<std::size_t>(x)] += static_cast<double>(n) * n * s.offsetVariance +
                                                  rowOffsets * rowOffsets * s.slopeVariance;
    }
    if (!method.optimal) {
        return;
    }

    // The band less its sky, for the weights.
    BandData band;
    band.rows = n;
    band.width = width;
    band.data.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(width));
    band.finite.resize(band.data.size());
    for (int row = top; row <= bottom; ++row) {
        const float* p = RowOf(rows, firstRow, width, row);
        for (int x = 0; x < width; ++x) {
            const std::size_t at =
                static_cast<std::size_t>(row - top) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x);
            const bool finite = std::isfinite(p[x]);
            band.finite[at] = finite ? 1 : 0;
            // Non-finite pixels are flagged and left out of the weights; every other pixel loses
            // its column's fitted sky at that row.
            band.data[at] = finite ? p[x] - skyOf(x).At(row) : 0.0;
        }
    }
    const std::vector<double> profiles = CrossProfiles(band);
    const double floor = VarianceFloor(method);
    for (int x = 0; x < width; ++x) {
        const ColumnSky& s = skyOf(x);
        const auto profile = [&](int r) {
            return profiles[static_cast<std::size_t>(r) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(x)];
        };
        double f = values[static_cast<std::size_t>(x)];
        double norm = 0.0; // sum of P^2 / V
        double w0 = 0.0;   // sum of P / V, and of P (r - centre) / V: the sky's weights
        double w1 = 0.0;
        // Runs kOptimalIterations + 1 passes, each taking variances from the previous f and
        // starting from the plain sky-subtracted sum.
        for (int pass = 0; pass <= kOptimalIterations; ++pass) {
            double weighted = 0.0;
            norm = 0.0;
            w0 = 0.0;
            w1 = 0.0;
            for (int r = 0; r < n; ++r) {
                const double p = profile(r);
                if (p <= 0.0 || !band.Finite(r, x)) {
                    continue;
                }
                const double model = f * p + s.At(top + r);
                // Uses the model's variance rather than the pixel's, floored at one electron's, so
                // a zero or negative model never gets infinite weight.
                const double v = std::max(SampleVariance(model, method), floor);
                weighted += p * band.At(r, x) / v;
                norm += p * p / v;
                w0 += p / v;
                w1 += p * (top + r - s.centre) / v;
            }
            if (!(norm > 0.0)) {
                break;
            }
            f = weighted / norm;
        }
        if (!(norm > 0.0)) {
            continue; // no light in the profile: the plain sum stays
        }
        // After this division, w0 and w1 are how much f changes per unit of sky offset and of sky
        // slope. The sky's variances therefore enter scaled by w0^2 and w1^2.
        w0 /= norm;
        w1 /= norm;
        values[static_cast<std::size_t>(x)] = f;
        variances[static_cast<std::size_t>(x)] =
            1.0 / norm + w0 * w0 * s.offsetVariance + w1 * w1 * s.slopeVariance;
    }
}
