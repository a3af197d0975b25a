#pragma once
// What "Auto calibrate" puts in the polynomial calibration dialog: the rows of its grid (the
// pairs SpreadPairs picks, in the dialog's own cell texts), their residuals against the whole
// fit, and the fit itself as the dialog's coefficient text, so Calibrate applies the fit of every
// identified line while the user can still untick or edit rows and fit again.
#include "core/calibration/AutoCalibration.h"
#include "core/calibration/PolynomialFit.h"

#include <array>
#include <string>
#include <vector>

struct AutoCalibrationGrid {
    // Pixel with two decimals (as a picked line centre), wavelength as the drop-down writes it
    // ("6402.248 - Ne I", "0 - Zero order"), every row ticked; rows beyond the pairs empty.
    std::array<CalibrationRowText, kCalibrationRows> rows;
    std::array<std::string, kCalibrationRows> residuals; // FormatResidual; empty beyond the pairs
    int order = 0;
    std::vector<double> coefficients;
    std::string coefficientText; // FormatCoefficients
    std::string summary;         // AutoCalibrationSummary
};

// The grid of a usable result (result.ok); the pairs of SpreadPairs(result, kCalibrationRows).
AutoCalibrationGrid MakeAutoCalibrationGrid(const AutoCalibration& result);
