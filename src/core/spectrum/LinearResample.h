#pragma once
// A calibrated spectrum on a linear wavelength grid, as 1-D spectrum files store it: the first
// sample's wavelength, the step between samples and one value per sample.
//
// A linear calibration already gives such a grid. A polynomial one does not: its samples are
// resampled onto the grid that spans the same wavelengths with as many samples, conserving
// flux. Each input sample stands for a bin reaching halfway to its neighbours (the end bins as
// wide on the outside as on the inside) over which its value holds; an output value is the mean
// of that step function over the output bin, so the integral of value over wavelength is kept
// bin by bin. An output bin only partly covered by the input (at the two ends) is the mean over
// the covered part.
#include "core/spectrum/Spectrum.h"

#include <string>
#include <vector>

struct LinearSpectrum {
    double start = 0.0; // wavelength of the first sample, angstrom
    double step = 0.0;  // angstrom between samples, > 0
    std::vector<float> values;
    bool resampled = false; // the values were resampled from a non-linear grid
    // 1-sigma per value (empty: none), resampled with them: an output value being a weighted
    // mean of input values, its variance is the same weights squared over their variances.
    std::vector<float> errors;
};

// Wavelength of sample i (from 0).
inline double LinearWavelength(const LinearSpectrum& s, int i) {
    return s.start + s.step * i;
}

// Mean-conserving resampling of (x, y) onto `count` samples from `start` by `step`. x must
// ascend strictly. Returns 0, or 1 when x does not ascend or fewer than 2 points are given.
int ResampleFluxConserving(const std::vector<double>& x, const std::vector<double>& y, double start,
                           double step, int count, std::vector<double>& out);

// The uncertainties of ResampleFluxConserving's outputs from those of its inputs (`sigma`, one
// per x). Same conditions and status.
int ResampleErrorsFluxConserving(const std::vector<double>& x, const std::vector<double>& sigma,
                                 double start, double step, int count, std::vector<double>& out);

// The series on a linear grid (its uncertainties too, when it has them). With `linearCalibration`
// the points are taken as they are (start = first x, step = mean spacing); otherwise they are
// resampled (see above) onto the grid from the first to the last x with as many points. Returns 0,
// or 1 with the reason in `error` when the series has fewer than 2 points or its wavelengths do not
// ascend.
int ToLinearSpectrum(const Spectrum& series, bool linearCalibration, LinearSpectrum& out,
                     std::string& error);
