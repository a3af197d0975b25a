/*
 * Turns an auto-calibration result into the polynomial dialog's grid. SpreadPairs picks at most
 * kCalibrationRows pairs, and each one fills a row's pixel and wavelength text plus its residual.
 * The whole fit's order, coefficients, coefficient text and summary are copied over unchanged.
 */
#include "core/calibration/AutoCalibrationGrid.h"

#include "core/base/TextFiles.h"

#include <cstddef>

namespace {

// At most three decimals without trailing zeros: "6402.248", "5892.937", "0".
std::string WavelengthText(double wavelength) {
    std::string text = FormatFixed(wavelength, 3);
    // Example: "5892.900" drops its zeros to "5892.9", while "0.000" becomes "0." and then loses
    // the point to give "0".
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

} // namespace

AutoCalibrationGrid MakeAutoCalibrationGrid(const AutoCalibration& result) {
    AutoCalibrationGrid grid;
    const std::vector<IdentifiedLine> pairs = SpreadPairs(result, kCalibrationRows);
    // Both bounds keep indexing inside the fixed arrays, and rows past the pairs keep their
    // default empty texts.
    for (std::size_t r = 0; r < pairs.size() && r < grid.rows.size(); ++r) {
        const IdentifiedLine& line = pairs[r];
        CalibrationRowText& row = grid.rows[r];
        row.pixel = FormatFixed(line.pixel, 2);
        row.wavelength = WavelengthText(line.wavelength);
        // A nameless user wavelength shows only the number, while the anchor reads "0 - Zero
        // order".
        if (!line.name.empty()) {
            row.wavelength += " - " + line.name;
        }
        grid.residuals[r] = FormatResidual(line.residual);
    }
    grid.order = result.order;
    grid.coefficients = result.coefficients;
    grid.coefficientText = FormatCoefficients(result.coefficients);
    grid.summary = AutoCalibrationSummary(result);
    return grid;
}
