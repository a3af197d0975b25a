/*
 * Builds a one-dimensional profile from a horizontal band of a picture by summing each column over
 * the band's rows, either from 8-bit RGB bytes (R + G + B per pixel) or from single-channel float
 * samples, and then attaches a wavelength to each sample. Both paths can subtract a sky level
 * measured in a small patch beside the band; the float path can also fit sky on both sides and
 * carries variances. A caller holding only part of the picture first asks NeededRows which rows to
 * supply, then passes that window and its first row to the FromRows or SampleRows methods. Each
 * extraction that gets past its checks clears the calibration, so CalibrateLinear,
 * CalibratePolynomial or AdoptCalibration must come after it.
 */
#include "core/calibration/SampleProfile.h"

#include "core/base/TextFiles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>

namespace {

constexpr int kSkyRowsAbove = 20; // the patch starts this far above the band's top row
constexpr int kSkyRows = 10;      // rows in the patch
// Ten pixels of three bytes each; the float path reuses kSkyRunBytes / 3 as its count of ten
// columns.
constexpr int kSkyRunBytes = 30;  // bytes taken from each row: 10 pixels of R, G, B

// Clamps to the int32 range instead of wrapping, so a huge column sum reads as the largest
// intensity.
int32_t SaturateToInt32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (v < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(v);
}

// trunc(level x fraction), the product taken in single precision. Out-of-range products (an
// absurd fraction in the settings) saturate instead of overflowing the conversion.
int64_t BackgroundPerRow(int level, float fraction) {
    const float product = static_cast<float>(level) * fraction;
    // Example: level 150 with fraction 0.5 gives 75 per band row; a NaN product gives 0, and the
    // clamp keeps the cast to int64 defined for infinities.
    if (std::isnan(product)) {
        return 0;
    }
    constexpr float kLimit = 1e12f;
    return static_cast<int64_t>(std::clamp(product, -kLimit, kLimit));
}

} // namespace

namespace {

// The rows of the sky patch for a band top ... bottom (inside a picture `height` rows high):
// first and last row, or first > last when there is no row outside the band.
void SkyRows(int height, int top, int bottom, int& first, int& last) {
    // Enough rows above the band: the patch ends before it. Top 25 gives rows 5 ... 14; top 15
    // gives 0 ... 9, still above the band because top is at least 10.
    if (top >= kSkyRows) {
        first = std::max(top - kSkyRowsAbove, 0);
        last = first + kSkyRows - 1;
        return;
    }
    const int below = height - 1 - bottom; // rows under the band
    if (below >= kSkyRows) {
        // Ten rows starting ten below the band, pulled up to stay inside the picture. Height 100
        // and bottom 50 give 61 ... 70; bottom 85 gives 90 ... 99.
        first = std::min(bottom + 1 + (kSkyRowsAbove - kSkyRows), height - kSkyRows);
        last = first + kSkyRows - 1;
        return;
    }
    // Fewer than ten rows on both sides: all rows of the larger side, above on a tie; with no row
    // on either side this gives 0 ... -1, an empty patch.
    if (top >= below) {
        first = 0;
        last = top - 1;
    } else {
        first = bottom + 1;
        last = height - 1;
    }
}

} // namespace

int SampleProfile::EstimateBackground(const unsigned char* rgb, int width, int height, int top,
                                      int bottom) {
    return EstimateBackgroundFromRows(rgb, 0, height, width, height, top, bottom);
}

int SampleProfile::EstimateBackgroundFromRows(const unsigned char* rows, int windowFirst,
                                              int rowCount, int width, int height, int top,
                                              int bottom) {
    if (rows == nullptr || width <= 0 || height <= 0) {
        return 0;
    }
    // Clamping makes bottom at least top, so SkyRows always sees a band of one row or more.
    top = std::clamp(top, 0, height - 1);
    bottom = std::clamp(bottom, top, height - 1);
    int skyFirst = 0;
    int skyLast = -1;
    SkyRows(height, top, bottom, skyFirst, skyLast);
    // A patch outside the supplied window gives level 0 instead of reading rows that were not
    // passed.
    if (skyFirst > skyLast || skyFirst < windowFirst || skyLast >= windowFirst + rowCount) {
        return 0;
    }
    const int64_t rowBytes = 3 * static_cast<int64_t>(width);
    int64_t sum = 0;

    // The run starts at byte floor(3 x width / 2) of each row: the R byte of column width / 2
    // for an even width, the G byte of column (width - 1) / 2 for an odd one.
    const int64_t runStart = rowBytes / 2;
    // Width 20 gives rowBytes 60 and runStart 30, so the run ends exactly at byte 60; width 19
    // gives 28 + 30 > 57 and falls through to the pixel loop.
    if (runStart + kSkyRunBytes <= rowBytes) {
        // The return divides by bytes per row times rows and multiplies by 3, giving the mean R +
        // G + B per pixel for any patch height: bytes of 50 over ten rows sum to 15000, and 15000
        // x 3 / 300 = 150.
        for (int row = skyFirst; row <= skyLast; ++row) {
            const unsigned char* p = rows + (row - windowFirst) * rowBytes + runStart;
            for (int b = 0; b < kSkyRunBytes; ++b) {
                sum += p[b];
            }
        }
        // Mean of R + G + B per pixel: with ten rows, the sum of 300 bytes / 100.
        return static_cast<int>(sum * 3 / (kSkyRunBytes * (skyLast - skyFirst + 1)));
    }

    // Narrower than 20 columns: the run would leave the row, so average whole pixels, those of
    // the ten columns from width / 2 that exist.
    const int firstColumn = width / 2;
    const int lastColumn = std::min(firstColumn + kSkyRunBytes / 3 - 1, width - 1);
    for (int row = skyFirst; row <= skyLast; ++row) {
        const unsigned char* p = rows + (row - windowFirst) * rowBytes + 3 * firstColumn;
        for (int x = firstColumn; x <= lastColumn; ++x, p += 3) {
            sum += p[0] + p[1] + p[2];
        }
    }
    // The divisor is the number of pixels actually read, so a run cut short at the right edge is
    // not diluted.
    const int64_t pixels =
        static_cast<int64_t>(lastColumn - firstColumn + 1) * (skyLast - skyFirst + 1);
    return static_cast<int>(sum / pixels);
}

int SampleProfile::Extract(const unsigned char* rgb, int width, int height, int top, int bottom,
                           bool subtractBackground, float backgroundFraction) {
    return ExtractFromRows(rgb, 0, height, width, height, top, bottom, subtractBackground,
                           backgroundFraction);
}

void SampleProfile::NeededRows(int height, int top, int bottom, bool subtractBackground, int& first,
                               int& last) {
    // The band rows are clipped to the picture; first > last means the band misses the picture,
    // and no sky rows are added.
    first = std::max(top, 0);
    last = std::min(bottom, height - 1);
    if (first > last) {
        return;
    }
    if (subtractBackground) {
        int skyFirst = 0;
        int skyLast = -1;
        SkyRows(height, first, last, skyFirst, skyLast);
        if (skyFirst <= skyLast) {
            // The window is stretched to cover both the band and the patch, which may lie on
            // either side of it.
            first = std::min(first, skyFirst);
            last = std::max(last, skyLast);
        }
    }
}

int SampleProfile::ExtractFromRows(const unsigned char* rows, int firstRow, int rowCount, int width,
                                   int height, int top, int bottom, bool subtractBackground,
                                   float backgroundFraction) {
    if (rows == nullptr || width <= 0 || height <= 0) {
        return 1;
    }
    top = std::max(top, 0);
    if (bottom >= height) {
        bottom = height - 1;
    }
    // Only the band has to lie in the window; when the sky patch does not,
    // EstimateBackgroundFromRows returns 0 and nothing is subtracted.
    if (top > bottom || top < firstRow || bottom >= firstRow + rowCount) {
        return 1;
    }
    // From here on the old samples and calibration are gone, even if the allocation below fails.
    samples_.clear();
    calibrated_ = 0;
    zeroOrderPixel_ = 0.0;
    dispersion_ = 0.f;

    std::vector<int64_t> sums;
    try {
        samples_.resize(static_cast<size_t>(width));
        sums.assign(static_cast<size_t>(width), 0);
    } catch (const std::bad_alloc&) {
        samples_.clear();
        samples_.shrink_to_fit();
        return 1;
    }

    // Row by row, so the picture is read in memory order whatever the band height.
    const size_t rowBytes = 3 * static_cast<size_t>(width);
    for (int row = top; row <= bottom; ++row) {
        const unsigned char* p = rows + static_cast<size_t>(row - firstRow) * rowBytes;
        for (size_t i = 0; i < sums.size(); ++i, p += 3) {
            sums[i] += p[0] + p[1] + p[2];
        }
    }

    int64_t delta = 0;
    if (subtractBackground) {
        const int level =
            EstimateBackgroundFromRows(rows, firstRow, rowCount, width, height, top, bottom);
        // The per-row level is multiplied by the band height because the sums cover that many
        // rows. Three rows of bytes (10, 20, 30) sum to 180; level 60 with fraction 0.5 removes 30
        // x 3 = 90, leaving 90.
        delta = BackgroundPerRow(level, backgroundFraction) * (bottom - top + 1);
    }
    for (size_t i = 0; i < samples_.size(); ++i) {
        ProfileSample& s = samples_[i];
        s.pixel = static_cast<int32_t>(i);
        s.wavelength = 0.f;
        // On this path a negative difference becomes 0, unlike the float path, which keeps it.
        s.intensity = SaturateToInt32(std::max<int64_t>(sums[i] - delta, 0));
        s.value = static_cast<float>(s.intensity);
    }
    // The float path sets both of these flags to true.
    fullDepth_ = false;
    hasVariance_ = false;
    return 0;
}

namespace {

// EstimateSampleBackground on a window of rows (see ExtractSampleRows); the window must hold
// the sky rows.
// `pixels`, when given, receives how many samples the mean is taken over.
double SampleBackgroundFromRows(const float* samples, int firstWindowRow, int width, int height,
                                int top, int bottom, double* pixels = nullptr) {
    // Unlike the RGB version, nothing here checks the window; the caller must have included the
    // patch rows.
    top = std::clamp(top, 0, height - 1);
    bottom = std::clamp(bottom, top, height - 1);
    int firstRow = 0;
    int lastRow = -1;
    SkyRows(height, top, bottom, firstRow, lastRow);
    if (firstRow > lastRow) {
        return 0.0;
    }
    // These are the same ten columns from width / 2 as in the narrow RGB case, cut at the right
    // edge; width > 0 keeps at least one column.
    const int firstColumn = width / 2;
    const int lastColumn = std::min(firstColumn + kSkyRunBytes / 3 - 1, width - 1);
    double sum = 0.0;
    for (int row = firstRow; row <= lastRow; ++row) {
        const float* p =
            samples + static_cast<size_t>(row - firstWindowRow) * static_cast<size_t>(width);
        for (int x = firstColumn; x <= lastColumn; ++x) {
            // Non-finite samples add nothing but stay in the divisor, so they weigh as zero in the
            // mean.
            if (std::isfinite(p[x])) {
                sum += p[x];
            }
        }
    }
    const double count =
        static_cast<double>(lastColumn - firstColumn + 1) * (lastRow - firstRow + 1);
    if (pixels != nullptr) {
        *pixels = count;
    }
    // count is at least 1 here, because both the patch rows and the column range are non-empty.
    return sum / count;
}

} // namespace

double SampleProfile::EstimateSampleBackground(const float* samples, int width, int height, int top,
                                               int bottom) {
    if (samples == nullptr || width <= 0 || height <= 0) {
        return 0.0;
    }
    return SampleBackgroundFromRows(samples, 0, width, height, top, bottom);
}

int SampleProfile::ExtractSamples(const float* samples, int width, int height, int top, int bottom,
                                  bool subtractBackground, float backgroundFraction) {
    return ExtractSampleRows(samples, 0, height, width, height, top, bottom, subtractBackground,
                             backgroundFraction);
}

int SampleProfile::ExtractSampleRows(const float* samples, int firstRow, int rowCount, int width,
                                     int height, int top, int bottom, bool subtractBackground,
                                     float backgroundFraction) {
    // The plain sum by the method's arithmetic, which gives the same values, without variances.
    const int status =
        ExtractSampleRows(samples, firstRow, rowCount, width, height, top, bottom,
                          subtractBackground, backgroundFraction, ExtractionMethod{});
    // The default method fills variances; they are zeroed so this overload reports none, while
    // fullDepth_ stays true.
    if (status == 0) {
        for (ProfileSample& sample : samples_) {
            sample.variance = 0.f;
        }
        hasVariance_ = false;
    }
    return status;
}

int SampleProfile::ExtractSamples(const float* samples, int width, int height, int top, int bottom,
                                  bool subtractBackground, float backgroundFraction,
                                  const ExtractionMethod& method) {
    return ExtractSampleRows(samples, 0, height, width, height, top, bottom, subtractBackground,
                             backgroundFraction, method);
}

namespace {

// The one-sided patch's sky as every column's: fraction x level on every band row, with the
// noise of the patch's mean.
std::vector<ColumnSky> OneSidedSky(const float* samples, int firstRow, int width, int height,
                                   int top, int bottom, float backgroundFraction,
                                   const ExtractionMethod& method) {
    double pixels = 0.0;
    const double level =
        SampleBackgroundFromRows(samples, firstRow, width, height, top, bottom, &pixels);
    ColumnSky sky;
    // The per-row sky is the patch mean scaled by the fraction, and the same ColumnSky is copied
    // to every column.
    sky.offset = level * static_cast<double>(backgroundFraction);
    // The offset is tested at the band's height: an offset whose product with the row count is not
    // finite is set to 0.
    if (!std::isfinite(sky.offset * (bottom - top + 1))) {
        sky.offset = 0.0;
    } else if (pixels > 0.0) {
        const double fraction = backgroundFraction;
        // This is the variance of a mean over `pixels` samples, scaled by the square of the
        // fraction. Fraction 0.5 over 100 samples whose SampleVariance is 40 gives 0.25 x 40 / 100
        // = 0.1.
        sky.offsetVariance = fraction * fraction * SampleVariance(level, method) / pixels;
    }
    return std::vector<ColumnSky>(static_cast<std::size_t>(width), sky);
}

} // namespace

int SampleProfile::ExtractSampleRows(const float* samples, int firstRow, int rowCount, int width,
                                     int height, int top, int bottom, bool subtractBackground,
                                     float backgroundFraction, const ExtractionMethod& method) {
    if (samples == nullptr || width <= 0 || height <= 0) {
        return 1;
    }
    int first = 0;
    int last = -1;
    // The needed rows are worked out from the unclamped band, before top and bottom are clipped
    // below.
    NeededRows(height, top, bottom, subtractBackground, method, first, last);
    top = std::max(top, 0);
    if (bottom >= height) {
        bottom = height - 1;
    }
    // Unlike the RGB path, every needed row, the sky rows included, must lie in the window,
    // otherwise 1 is returned.
    if (top > bottom || first < firstRow || last >= firstRow + rowCount) {
        return 1;
    }
    samples_.clear();
    calibrated_ = 0;
    zeroOrderPixel_ = 0.0;
    dispersion_ = 0.f;

    std::vector<double> values;
    std::vector<double> variances;
    try {
        // A two-sided sky is fitted whenever the method asks for one, even when subtractBackground
        // is false; an empty vector means no sky.
        const std::vector<ColumnSky> sky =
            method.twoSidedSky
                ? FitTwoSidedSky(samples, firstRow, width, height, top, bottom, method)
            : subtractBackground ? OneSidedSky(samples, firstRow, width, height, top, bottom,
                                               backgroundFraction, method)
                                 : std::vector<ColumnSky>();
        ExtractColumns(samples, firstRow, width, top, bottom, sky, method, values, variances);
        samples_.resize(static_cast<size_t>(width));
    } catch (const std::bad_alloc&) {
        samples_.clear();
        samples_.shrink_to_fit();
        return 1;
    }
    for (size_t i = 0; i < samples_.size(); ++i) {
        ProfileSample& s = samples_[i];
        s.pixel = static_cast<int32_t>(i);
        s.wavelength = 0.f;
        // Sky- or bias-subtracted data sum below zero where there is no light: kept as they are.
        const double v = values[i];
        s.value = NarrowToFloat(v);
        constexpr double kMaxIntensity = std::numeric_limits<int32_t>::max();
        constexpr double kMinIntensity = std::numeric_limits<int32_t>::min();
        // Intensity is the sum rounded to the nearest integer and saturated at the int32 limits,
        // which are exactly representable as doubles.
        s.intensity = v >= kMaxIntensity   ? std::numeric_limits<int32_t>::max()
                      : v <= kMinIntensity ? std::numeric_limits<int32_t>::min()
                                           : static_cast<int32_t>(std::lround(v));
        s.variance = NarrowToFloat(variances[i]);
    }
    fullDepth_ = true;
    hasVariance_ = true;
    return 0;
}

void SampleProfile::NeededRows(int height, int top, int bottom, bool subtractBackground,
                               const ExtractionMethod& method, int& first, int& last) {
    // Without a two-sided sky the one-sided rule applies, subtractBackground included.
    if (!method.twoSidedSky) {
        NeededRows(height, top, bottom, subtractBackground, first, last);
        return;
    }
    // Two-sided: the band alone first, then widened up to the top of the sky above and down to the
    // bottom of the sky below, each only where it exists; subtractBackground plays no part.
    NeededRows(height, top, bottom, false, first, last);
    if (first > last) {
        return;
    }
    const TwoSidedSkyRows sky = SkyRowsBothSides(height, first, last);
    if (sky.aboveFirst <= sky.aboveLast) {
        first = sky.aboveFirst;
    }
    if (sky.belowFirst <= sky.belowLast) {
        last = sky.belowLast;
    }
}

void SampleProfile::ResetCalibration() {
    // Only the calibration fields are reset; the sample wavelengths keep their old values.
    zeroOrderPixel_ = -1.0;
    dispersion_ = 0.f;
    calibrated_ = 0;
}

void SampleProfile::CalibrateLinear(double zeroOrderPixel, float dispersion) {
    zeroOrderPixel_ = zeroOrderPixel;
    dispersion_ = dispersion;
    calibrated_ = 1;
    for (size_t i = 0; i < samples_.size(); ++i) {
        // Wavelength is (index - zeroOrderPixel) x dispersion in double, then narrowed: zero order
        // 100.5 and dispersion 10 put index 110 at 95.
        const double offset = static_cast<double>(i) - zeroOrderPixel;
        samples_[i].wavelength = NarrowToFloat(offset * static_cast<double>(dispersion));
    }
}

void SampleProfile::AdoptCalibration(const SampleProfile& other) {
    // Nothing changes when the other profile is this one, uncalibrated, or of a different length;
    // otherwise the wavelengths are copied sample by sample, not recomputed.
    if (&other == this || !other.IsCalibrated() || other.Count() != Count()) {
        return;
    }
    zeroOrderPixel_ = other.zeroOrderPixel_;
    dispersion_ = other.dispersion_;
    calibrated_ = 1;
    for (size_t i = 0; i < samples_.size(); ++i) {
        samples_[i].wavelength = other.samples_[i].wavelength;
    }
}

void SampleProfile::CalibratePolynomial(int n, const double* coefficients) {
    zeroOrderPixel_ = 0.0;
    dispersion_ = 0.f;
    calibrated_ = 1;
    // Null coefficients leave every wavelength at 0, while the profile still counts as calibrated.
    if (coefficients == nullptr) {
        n = 0;
    }
    for (ProfileSample& s : samples_) {
        const double p = static_cast<double>(s.pixel);
        double w = 0.0;
        // This is the same term-by-term pow sum as EvaluatePolynomial, constant term first: {4000,
        // 2} at pixel 100 gives 4200.
        for (int k = 0; k < n; ++k) {
            w += coefficients[k] * std::pow(p, k);
        }
        s.wavelength = NarrowToFloat(w); // beyond float range: +-infinity, not undefined
    }
}
