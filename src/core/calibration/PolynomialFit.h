#pragma once
// The polynomial (non-linear) calibration: a least-squares polynomial through up to five
// (pixel, wavelength) pairs, its residuals, and the coefficient text that the setting
// `nonLinearCoefficients` keeps between runs. The dialog and the command line share all of it.
//
// Coefficients are always in powers of the picture column p, constant term first:
// wavelength(p) = c[0] + c[1] p + c[2] p^2 + ... in angstrom.
#include <array>
#include <string>
#include <vector>

inline constexpr int kMaxFitOrder = 4;     // the orders the dialog offers: 1 ... 4
inline constexpr int kCalibrationRows = 5; // pairs the dialog holds

inline constexpr const char* kTooFewPointsMessage =
    "You haven't defined enough points for this Order!";
inline constexpr const char* kFitFirstMessage = "You must do curve fitting first!";
inline constexpr const char* kFitNotFiniteMessage =
    "These points give a polynomial beyond the range of numbers: check the pixels and "
    "wavelengths.";
inline constexpr const char* kNoPixelCellMessage =
    "Please select a cell in which to insert this pixel value.";

// Least-squares polynomial of `order` (1 ... 5) through the points (x[i], y[i]). The points
// are centred and scaled to [-1, 1] and the problem is solved by Householder QR, so pixels in
// the thousands lose no precision at orders 3 and 4; the result is converted back to powers of
// the unscaled x. Returns 0 with order + 1 coefficients, or -1 with `message` set (and
// `coefficients` untouched) when there are no more points than the order, or fewer distinct x
// values than order + 1 (the polynomial would not be defined), or when a coefficient or the
// residual at a point is not a finite number (kFitNotFiniteMessage).
int FitPolynomial(const std::vector<double>& x, const std::vector<double>& y, int order,
                  std::vector<double>& coefficients, std::string& message);

// c[0] + c[1] p + ... evaluated term by term in double precision, as the profile does.
double EvaluatePolynomial(const std::vector<double>& coefficients, double p);

// Pixels over which a stored coefficient text must give the fitted wavelengths back.
inline constexpr double kCoefficientTextPixels = 10000.0;
// Largest wavelength difference allowed there between the fit and its text read back, in A
// (half of the micro-angstrom the calibration keeps, leaving room for rounding).
inline constexpr double kCoefficientTextTolerance = 5e-7;
// Longest coefficient text the setting `nonLinearCoefficients` keeps whole.
inline constexpr std::size_t kCoefficientTextCapacity = 127;

// The coefficient text: each value with "%.6f" followed by one blank when that text reads back
// to the same polynomial (within kCoefficientTextTolerance at every pixel 0 ...
// kCoefficientTextPixels) and fits kCoefficientTextCapacity; otherwise each value with the
// fewest significant digits ("%.<n>g", up to 17, which always reads back exactly) that do,
// again each followed by one blank. Five values of 17 digits fit the capacity.
std::string FormatCoefficients(const std::vector<double>& coefficients);

// The numbers of a coefficient text split at blanks and tabs, each read like atof (a part that
// does not start with a number is 0). Empty when the text holds no part.
std::vector<double> ParseCoefficientText(const std::string& text);

// A stored coefficient text as a usable polynomial: 2 ... kMaxFitOrder + 1 finite values.
// Anything else (empty, a lone constant, more terms than the dialog offers, "inf" or "nan")
// gives an empty vector: there is no stored fit.
std::vector<double> StoredPolynomial(const std::string& text);

// One row of the dialog's grid as text: the check column ("1" use, "0" ignore), Pixel and
// Wavelength.
struct CalibrationRowText {
    std::string use = "1";
    std::string pixel;
    std::string wavelength;
};

// A row counts when its check column is "1" and both its Pixel and Wavelength are not empty.
bool RowCounts(const CalibrationRowText& row);

// The leading number of a cell, as atof reads it; "inf", "nan" and numbers beyond the double
// range read as 0 like any other text that is not a usable number.
double ReadCellNumber(const std::string& text);

// A residual in A with six decimals; one that rounds to zero is "0.000000", never "-0.000000".
std::string FormatResidual(double residual);

// Order of the dialog's order box: index 0 "First order" ... 3 "Fourth order"; anything else 4.
int OrderFromChoice(int index);

// "Fit" of the dialog: the pairs of the counting rows, in row order, fitted with `order`.
struct CalibrationFit {
    int status = -1;     // 0 fitted; -1 refused (message set, nothing else meaningful)
    std::string message; // why it was refused
    std::vector<double> coefficients;
    std::string text;                                   // FormatCoefficients of them
    std::array<std::string, kCalibrationRows> residual; // "%.6f" of y - P(x), or empty
    double rms = 0.0;    // root mean square of the residuals of the rows fitted, in A
    std::string rmsText; // "RMS residual: 4.714 A": how well the polynomial fits the points
};
CalibrationFit FitCalibrationRows(const std::array<CalibrationRowText, kCalibrationRows>& rows,
                                  int order);

// The row that takes a pixel picked on the graph: the current cell's row when it is in the
// Pixel column (column 1) of a row 0 ... 4, otherwise the first row whose Pixel is empty;
// -1 when there is none.
int ChoosePixelRow(int cursorRow, int cursorColumn,
                   const std::array<std::string, kCalibrationRows>& pixels);
