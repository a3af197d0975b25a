#pragma once
// How a band of a frame's samples becomes one value per column beyond the plain band sum: the
// sky fitted on both sides of the band, the streak's cross-profile weighting of optimal
// extraction (Horne 1986), and the camera's noise model that gives every value its variance.
//
// The noise model: a sample of v ADU above the bias holds v x gain photo-electrons, whose
// Poisson noise adds to the read noise, so its variance in ADU^2 is
//   max(v, 0) / gain + (readNoise / gain)^2,
// divided by framesAveraged when the sample is the mean of that many aligned frames.
// Samples are taken as bias-free (a reduced frame, or a camera whose offset is negligible).
//
// Optimal extraction, per column x, with the sky-subtracted band rows D(r, x):
//  - the cross-profile P(r, x) is the data's share of each row, D(r) / sum over rows of D,
//    averaged along kProfileHalfWindow columns on either side (numerator and denominator
//    separately, so faint columns borrow the shape of their neighbours), negative shares set to
//    0 and the rest normalised to 1 per column;
//  - the value is f = sum(P D / V) / sum(P^2 / V), its variance 1 / sum(P^2 / V), where V is
//    the noise model's variance of the model f P + sky (so a low pixel does not weigh more
//    because it happens to be low), refined kOptimalIterations times from the plain sum.
// A column whose profile holds no light (every share 0) keeps the plain sum and its variance.
#include <cstddef>
#include <vector>

struct ExtractionMethod {
    bool optimal = false;     // profile-weighted extraction instead of the plain band sum
    bool twoSidedSky = false; // the sky from patches above and below the band, a straight line
                              // across rows per column; implies that the sky is subtracted
    double gain = 1.0;        // e- per ADU, above 0
    double readNoise = 0.0;   // e- rms per pixel and read, 0 or more
    int framesAveraged = 1;   // the samples are the mean of this many frames (1 or more)

    // Neither optimal weighting nor the two-sided sky: the plain band sum (with its variance).
    bool IsPlainSum() const { return !optimal && !twoSidedSky; }
};

// Columns on either side whose data shape a column's cross-profile.
inline constexpr int kProfileHalfWindow = 20;
// Times the variances are recomputed from the model before the final weights.
inline constexpr int kOptimalIterations = 3;
// Rows in each sky patch of the two-sided sky, and how far each patch starts from the band
// (the same distances as the one-sided patch: rows top - 20 ... top - 11 above, bottom + 11
// ... bottom + 20 below, each clipped to the frame and never overlapping the band).
inline constexpr int kTwoSidedSkyRows = 10;
inline constexpr int kTwoSidedSkyGap = 10;

// The variance in ADU^2 of one sample holding `value` ADU under the method's noise model.
double SampleVariance(double value, const ExtractionMethod& method);

// The rows of the two-sided sky's patches for a band top ... bottom inside a frame `height`
// rows high: [aboveFirst, aboveLast] and [belowFirst, belowLast], each empty (first > last)
// when there is no room on that side.
struct TwoSidedSkyRows {
    int aboveFirst = 0;
    int aboveLast = -1;
    int belowFirst = 0;
    int belowLast = -1;
};
TwoSidedSkyRows SkyRowsBothSides(int height, int top, int bottom);

// The sky removed from one column's band rows: level(r) = offset + slope x (r - centre), with
// the variances of offset and slope its estimate carries (independent, the centre being the
// mean row of the fit).
struct ColumnSky {
    double offset = 0.0;
    double slope = 0.0;
    double centre = 0.0;
    double offsetVariance = 0.0;
    double slopeVariance = 0.0;
    double At(int row) const { return offset + slope * (row - centre); }
};

// The straight line fitted per column to the finite samples of the two-sided sky's rows
// (`rows` holds rows firstRow ... of a frame `width` samples wide and must hold those rows),
// one ColumnSky per column; a column with samples on one row only gets their mean and no
// slope, one with none no sky. The offset's variance is the noise model's variance of the
// mean sky over the samples fitted, the slope's that over the rows' spread.
std::vector<ColumnSky> FitTwoSidedSky(const float* rows, int firstRow, int width, int height,
                                      int top, int bottom, const ExtractionMethod& method);

// The band rows top ... bottom of `rows` (rows firstRow ... , `width` samples each, holding the
// band) extracted column by column after removing sky[x] from every row: the plain sum or the
// optimal one by `method`, into values[x] and variances[x] (ADU^2, the sky's included). An
// empty `sky` is no sky at all.
// Samples that are not numbers count as 0 in the sum and are left out of the weights.
void ExtractColumns(const float* rows, int firstRow, int width, int top, int bottom,
                    const std::vector<ColumnSky>& sky, const ExtractionMethod& method,
                    std::vector<double>& values, std::vector<double>& variances);
