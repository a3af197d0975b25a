/*
 * Tests MakeAutoCalibrationGrid, which turns an AutoCalibration result into text rows for the
 * calibration dialog. Each row holds a use flag, a pixel and a "wavelength - name" text, with the
 * residuals kept as text alongside. The grid also carries the order, the coefficients, their text
 * and a one-line summary. Results are built by hand through the Line helper.
 */
#include "core/calibration/AutoCalibrationGrid.h"

#include <gtest/gtest.h>

namespace {

// Marks the line as a zero order exactly when its wavelength is 0.
IdentifiedLine Line(double pixel, double wavelength, const char* name, double residual) {
    IdentifiedLine line;
    line.pixel = pixel;
    line.wavelength = wavelength;
    line.name = name;
    line.residual = residual;
    line.zeroOrder = wavelength == 0.0;
    return line;
}

// Six lines go into five rows, and the unchosen H beta at 910.5 drops out.
TEST(AutoCalibrationGrid, FillsTheDialogsRowsWithTheSpreadPairsAndTheWholeFit) {
    AutoCalibration r;
    r.ok = true;
    r.order = 2;
    r.coefficients = {-2400.5, 8.0, 0.00025};
    r.rmsAngstrom = 0.412;
    r.rmsPixels = 0.0412;
    r.maxRmsPixels = 0.5;
    r.lines = {
        Line(300.004, 0.0, "Zero order", 0.0),           Line(790.256, 3933.663, "Ca II K", 0.25),
        Line(795.0, 3968.468, "Ca II H", -0.1),          Line(910.5, 4861.33, "H beta", 0.0),
        Line(1000.0, 5892.9366, "Na D1 + Na D2", -1e-9), Line(1210.0, 6562.8, "H alpha", -0.3)};
    const AutoCalibrationGrid grid = MakeAutoCalibrationGrid(r);
    // Pixels get two decimals (790.256 gives "790.26"). Wavelengths get at most three decimals
    // without trailing zeros (5892.9366 gives "5892.937", 6562.8 stays "6562.8"). Residuals get
    // six decimals, and -1e-9 prints as "0.000000" with no sign.
    const char* const expected[kCalibrationRows][3] = {
        {"300.00", "0 - Zero order", "0.000000"},
        {"790.26", "3933.663 - Ca II K", "0.250000"},
        {"795.00", "3968.468 - Ca II H", "-0.100000"},
        {"1000.00", "5892.937 - Na D1 + Na D2", "0.000000"},
        {"1210.00", "6562.8 - H alpha", "-0.300000"},
    };
    for (int row = 0; row < kCalibrationRows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(grid.rows[row].use, "1");
        EXPECT_EQ(grid.rows[row].pixel, expected[row][0]);
        EXPECT_EQ(grid.rows[row].wavelength, expected[row][1]);
        EXPECT_EQ(grid.residuals[row], expected[row][2]);
    }
    EXPECT_EQ(grid.order, 2);
    EXPECT_EQ(grid.coefficients, r.coefficients);
    EXPECT_EQ(grid.coefficientText, FormatCoefficients(r.coefficients));
    // The count is 5 because the zero order is not counted. RMS figures get three decimals, and
    // the limit gets two.
    EXPECT_EQ(grid.summary, "5 lines identified, RMS 0.412 A (0.041 px), limit 0.50 px.");
}

// With two pairs, rows 2 onward keep empty strings, and 5400.0 is written as "5400".
TEST(AutoCalibrationGrid, LeavesTheRowsBeyondThePairsEmpty) {
    AutoCalibration r;
    r.ok = true;
    r.order = 1;
    r.coefficients = {5000.0, 1.0};
    r.lines = {Line(100.0, 5100.0, "", 0.0), Line(400.0, 5400.0, "", 0.0)};
    const AutoCalibrationGrid grid = MakeAutoCalibrationGrid(r);
    EXPECT_EQ(grid.rows[1].wavelength, "5400");
    for (int row = 2; row < kCalibrationRows; ++row) {
        EXPECT_EQ(grid.rows[row].pixel, "");
        EXPECT_EQ(grid.rows[row].wavelength, "");
        EXPECT_EQ(grid.residuals[row], "");
    }
}

} // namespace
