#pragma once
// The one-dimensional profile of the picture on show: the sum of the sample band's rows, one
// value per picture column, together with the pixel-to-wavelength calibration attached to it.
//
// Pictures are passed as a tightly packed 24-bit RGB buffer (3 bytes per pixel, rows one after
// another, no padding) with its width and height, which is the layout of a wxImage's data and of
// the buffers the frame readers fill.
#include "core/calibration/OptimalExtraction.h"

#include <cstdint>
#include <vector>

struct ProfileSample {
    int32_t pixel = 0;      // picture column, 0 ... count - 1
    float wavelength = 0.f; // angstrom; meaningful only while the profile is calibrated
    int32_t intensity = 0;  // band sum of R + G + B over the band rows, after any background
                            // subtraction; never negative from the 8-bit picture
    float value = 0.f;      // the curve's value: the intensity, or with full depth the band
                            // sum of the frame's own samples, negative where the data are
    float variance = 0.f;   // ADU^2 of `value` under the camera's noise model, sky and weights
                            // included; 0 when the extraction gave none (HasVariance)
};

class SampleProfile {
public:
    // Fraction of the background level removed per row when none is configured.
    static constexpr float kDefaultBackgroundFraction = 0.85f;

    // Sums rows top ... bottom (inclusive, clamped to the picture) column by column.
    // With subtractBackground, trunc(EstimateBackground x backgroundFraction) is removed once
    // per band row from every column (results below 0 become 0).
    // Returns 0 on success. Returns 1, leaving the profile untouched, when the clamped rows are
    // empty or there is no picture; returns 1 with an empty profile when memory runs out.
    // A successful extraction drops any calibration (zero-order pixel 0, dispersion 0).
    int Extract(const unsigned char* rgb, int width, int height, int top, int bottom,
                bool subtractBackground, float backgroundFraction = kDefaultBackgroundFraction);

    // Full depth: the same band sum and background rule over the frame's own samples (one float
    // per pixel, rows one after another), summed in double precision into each sample's `value`
    // (intensity holds it rounded and saturated). The sky level is the mean sample of the same
    // patch EstimateBackground uses; fraction x level x band rows is removed without truncation.
    // Sums below zero stay negative. Samples that are not numbers (blank FITS pixels) count as 0.
    int ExtractSamples(const float* samples, int width, int height, int top, int bottom,
                       bool subtractBackground,
                       float backgroundFraction = kDefaultBackgroundFraction);
    // The same frame's samples extracted by `method` (see OptimalExtraction.h), every sample's
    // variance filled in (HasVariance). The sky: with method.twoSidedSky a straight line per
    // column fitted across the rows of both patches (SkyRowsBothSides) and removed whole from
    // every band row (the fraction does not apply); otherwise, with subtractBackground, the
    // one-sided patch's level x backgroundFraction as ExtractSamples removes it. A plain method
    // without sky gives ExtractSamples' values exactly. 1, the profile untouched, as
    // ExtractSamples.
    int ExtractSamples(const float* samples, int width, int height, int top, int bottom,
                       bool subtractBackground, float backgroundFraction,
                       const ExtractionMethod& method);
    // Mean sample over EstimateBackground's patch (pixels width / 2 ... width / 2 + 9 of its
    // rows that lie inside the frame); 0 when the band fills the frame.
    static double EstimateSampleBackground(const float* samples, int width, int height, int top,
                                           int bottom);

    // Mean of R + G + B (0 ... 765) over a patch of sky 10 pixels wide from the middle column,
    // never overlapping the band rows top ... bottom (both inside the picture):
    // - 10 rows from max(top - 20, 0) when the band leaves 10 rows above it (top >= 10);
    // - else 10 rows from min(bottom + 11, height - 10) when it leaves 10 rows below it;
    // - else the larger of the strips above and below the band (rows 0 ... top - 1 or
    //   bottom + 1 ... height - 1), the one above on a tie; 0 when the band fills the picture.
    // Only pixels inside the picture are averaged.
    static int EstimateBackground(const unsigned char* rgb, int width, int height, int top,
                                  int bottom);

    // The same two steps on a window of the picture's rows: `rows` holds rows firstRow ...
    // firstRow + rowCount - 1 of a picture `width` x `height`. The window must hold every row
    // the full-picture form would read: NeededRows tells which. Results are identical.
    int ExtractFromRows(const unsigned char* rows, int firstRow, int rowCount, int width,
                        int height, int top, int bottom, bool subtractBackground,
                        float backgroundFraction = kDefaultBackgroundFraction);
    static int EstimateBackgroundFromRows(const unsigned char* rows, int firstRow, int rowCount,
                                          int width, int height, int top, int bottom);
    // Full depth on a window of the frame's rows (`samples` holds rows firstRow ... firstRow +
    // rowCount - 1, each `width` floats): ExtractSamples' result, reading only the rows
    // NeededRows names. 1, the profile untouched, when the window lacks a row the band needs.
    int ExtractSampleRows(const float* samples, int firstRow, int rowCount, int width, int height,
                          int top, int bottom, bool subtractBackground,
                          float backgroundFraction = kDefaultBackgroundFraction);
    // The same by `method` on a window of the frame's rows (NeededRows with the method names
    // them).
    int ExtractSampleRows(const float* samples, int firstRow, int rowCount, int width, int height,
                          int top, int bottom, bool subtractBackground, float backgroundFraction,
                          const ExtractionMethod& method);
    // The rows first ... last (one range) that Extract reads for the band top ... bottom of a
    // picture `height` rows high: the clamped band, and the sky patch when subtracting the
    // background. first > last when the band holds no row of the picture.
    static void NeededRows(int height, int top, int bottom, bool subtractBackground, int& first,
                           int& last);
    // The rows an extraction by `method` reads: with the two-sided sky both of its patches.
    static void NeededRows(int height, int top, int bottom, bool subtractBackground,
                           const ExtractionMethod& method, int& first, int& last);

    // Zero-order pixel -1, dispersion 0, not calibrated; the wavelengths are left as they are.
    void ResetCalibration();
    // wavelength(i) = (i - zeroOrderPixel) x dispersion, computed in double precision and stored
    // as float. The zero-order pixel may lie between two columns (a two-point calibration passes
    // exactly through both of its points).
    void CalibrateLinear(double zeroOrderPixel, float dispersion);
    // wavelength(p) = sum of c[k] x p^k for k = 0 ... n - 1 (constant term first), evaluated in
    // double precision and stored as float. Zero-order pixel and dispersion become 0.
    void CalibratePolynomial(int n, const double* coefficients);

    // Takes over the calibration of `other` (zero-order pixel, dispersion, flag and every
    // sample's wavelength) when `other` is calibrated and has as many samples; otherwise changes
    // nothing. Another frame of the same video keeps the user's calibration this way.
    void AdoptCalibration(const SampleProfile& other);

    // Whether the last successful extraction summed the frame's own samples.
    bool IsFullDepth() const { return fullDepth_; }
    // Whether the samples carry a variance: the last extraction was by an ExtractionMethod.
    bool HasVariance() const { return hasVariance_; }
    int Count() const { return static_cast<int>(samples_.size()); }
    const std::vector<ProfileSample>& Samples() const { return samples_; }
    double ZeroOrderPixel() const { return zeroOrderPixel_; }
    float Dispersion() const { return dispersion_; }
    bool IsCalibrated() const { return calibrated_ != 0; }

private:
    std::vector<ProfileSample> samples_;
    double zeroOrderPixel_ = 0.0;
    float dispersion_ = 0.f;
    uint8_t calibrated_ = 0;
    bool fullDepth_ = false;
    bool hasVariance_ = false;
};
