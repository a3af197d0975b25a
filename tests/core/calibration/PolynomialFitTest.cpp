// The polynomial calibration: the least-squares fit against an independent solver, the
// coefficient text that must give the same polynomial back, and the dialog's row rules.
#include "core/calibration/PolynomialFit.h"
#include "support/LeastSquaresReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using lsq::Abs;
using lsq::ReferenceFit;
using lsq::ReferenceLeastSquares;
using lsq::Wide;

// Largest difference over the pixels 0 ... 4000 between the program's polynomial (evaluated
// as the profile does) and the reference.
double LargestDifference(const std::vector<double>& coefficients, const ReferenceFit& reference) {
    double largest = 0;
    for (int p = 0; p <= 4000; ++p) {
        const Wide d = EvaluatePolynomial(coefficients, p) - reference(p);
        largest = std::max(largest, static_cast<double>(Abs(d)));
    }
    return largest;
}

std::vector<double> Fit(const std::vector<double>& x, const std::vector<double>& y, int order) {
    std::vector<double> c;
    std::string message;
    EXPECT_EQ(FitPolynomial(x, y, order, c, message), 0) << message;
    return c;
}

// The laws the tables draw from: a grating's smooth pixel-to-wavelength curve per order.
double Law(int order, double p) {
    const double c[] = {3600.0, 1.9, 4e-5, -3e-9, 2e-13};
    double w = 0;
    for (int k = order; k >= 0; --k) {
        w = w * p + c[k];
    }
    return w;
}

TEST(PolynomialFit, AgreesWithAnIndependentSolver) {
    // Pairs anywhere in 0 ... 4000 (distinct pixels), two to five of them, lines measured
    // with a few angstrom of error; plus hand-picked clusters that are hard for any solver.
    struct Case {
        int order;
        std::vector<double> x;
    };
    std::vector<Case> cases = {
        {4, {3800, 422, 433, 3761, 432}},
        {4, {3321, 3228, 3185, 3579, 3334}},
        {4, {0, 20, 40, 60, 4000}},
        {3, {3940, 3960, 3980, 4000}},
        {2, {0, 4000, 2000}},
        {1, {1999, 2000}},
        {4, {0, 1000, 2000, 3000, 4000}},
        {3, {10, 20, 3990, 4000, 2000}},
    };
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> pixel(0, 4000);
    for (int trial = 0; trial < 400; ++trial) {
        Case c{1 + trial % kMaxFitOrder, {}};
        const int count = c.order + 1 + (trial / kMaxFitOrder) % (kCalibrationRows - c.order);
        while (static_cast<int>(c.x.size()) < count) {
            const double p = pixel(random);
            if (std::find(c.x.begin(), c.x.end(), p) == c.x.end()) {
                c.x.push_back(p);
            }
        }
        cases.push_back(c);
    }
    std::uniform_real_distribution<double> error(-3.0, 3.0);
    for (const Case& c : cases) {
        std::vector<double> y;
        for (double p : c.x) {
            y.push_back(Law(3, p) + error(random));
        }
        const std::vector<double> fitted = Fit(c.x, y, c.order);
        ASSERT_EQ(fitted.size(), static_cast<size_t>(c.order + 1));
        EXPECT_LE(LargestDifference(fitted, ReferenceLeastSquares(c.x, y, c.order)), 1e-6)
            << "order " << c.order << ", first pixel " << c.x[0];
    }
}

TEST(PolynomialFit, RecoversExactPolynomials) {
    // Noiseless pairs of each order's law, at the fewest pixels and at five, up to 4000.
    const std::vector<double> pixels[] = {
        {150, 4000}, {0, 1333, 4000}, {90, 1200, 2600, 3990}, {10, 800, 1900, 3100, 4000}};
    for (int order = 1; order <= kMaxFitOrder; ++order) {
        for (const std::vector<double>& x :
             {pixels[order - 1], std::vector<double>{0, 1000, 2000, 3000, 4000}}) {
            SCOPED_TRACE(order);
            std::vector<double> y;
            for (double p : x) {
                y.push_back(Law(order, p));
            }
            const std::vector<double> c = Fit(x, y, order);
            for (int p = 0; p <= 4000; p += 50) {
                EXPECT_NEAR(EvaluatePolynomial(c, p), Law(order, p), 1e-6) << "pixel " << p;
            }
            const double leading[] = {0, 1.9, 4e-5, -3e-9, 2e-13};
            EXPECT_NEAR(c[order], leading[order], 1e-9 * std::fabs(leading[order]));
        }
    }
}

TEST(PolynomialFit, TheDialogsExample) {
    const std::vector<double> c = Fit({100, 200, 300}, {4210, 4440, 4690}, 2);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_NEAR(c[0], 4000.0, 1e-9);
    EXPECT_NEAR(c[1], 2.0, 1e-12);
    EXPECT_NEAR(c[2], 0.001, 1e-15);
    EXPECT_NEAR(EvaluatePolynomial(c, 150), 4322.5, 1e-9);
    EXPECT_EQ(FormatCoefficients(c), "4000.000000 2.000000 0.001000 ");
}

TEST(PolynomialFit, Refusals) {
    const struct {
        std::vector<double> x;
        int order;
        const char* message;
    } cases[] = {
        {{100, 600}, 2, "You haven't defined enough points for this Order!"},
        {{100}, 1, "You haven't defined enough points for this Order!"},
        {{}, 1, "You haven't defined enough points for this Order!"},
        {{100, 100, 100}, 1, "You need at least 2 points at different pixels for this Order!"},
        {{100, 200, 100, 200}, 2, "You need at least 3 points at different pixels for this Order!"},
        {{5, 9, 9, 5, 7}, 3, "You need at least 4 points at different pixels for this Order!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<double> y(c.x.size(), 5000.0);
        std::vector<double> coefficients = {1.0, 2.0};
        std::string message;
        EXPECT_EQ(FitPolynomial(c.x, y, c.order, coefficients, message), -1);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(coefficients, (std::vector<double>{1.0, 2.0})); // untouched
    }
}

// Points at the ends of the number range, or pixels a hair apart: the polynomial through them
// is beyond the range, and the fit says so instead of giving "inf" or "nan" figures.
TEST(PolynomialFit, PointsBeyondTheNumberRangeAreRefused) {
    const struct {
        const char* what;
        std::vector<double> x;
        std::vector<double> y;
        int order;
    } cases[] = {
        {"wavelengths at the ends of the range", {100, 200}, {-1e308, 1e308}, 1},
        {"pixels 1e-300 apart", {1e-300, 2e-300, 3e-300}, {4000, 5000, 4000}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> coefficients = {1.0, 2.0};
        std::string message;
        EXPECT_EQ(FitPolynomial(c.x, c.y, c.order, coefficients, message), -1);
        EXPECT_EQ(message, "These points give a polynomial beyond the range of numbers: check "
                           "the pixels and wavelengths.");
        EXPECT_EQ(coefficients, (std::vector<double>{1.0, 2.0})); // untouched
    }
    std::array<CalibrationRowText, kCalibrationRows> rows;
    rows[0] = {"1", "1e-300", "4000"};
    rows[1] = {"1", "2e-300", "5000"};
    rows[2] = {"1", "3e-300", "4000"};
    const CalibrationFit fit = FitCalibrationRows(rows, 2);
    EXPECT_EQ(fit.status, -1);
    EXPECT_EQ(fit.message, kFitNotFiniteMessage);
    EXPECT_EQ(fit.residual[0], "");
}

TEST(PolynomialFit, SolvableSystemsThatEliminationWithoutPivotingRefuses) {
    // Two pixels a micro-pixel apart: the normal equations' second pivot cancels to exactly 0,
    // yet the line through the two points is well defined.
    const std::vector<double> c = Fit({4000, 4000.000001}, {6000, 6000.000002}, 1);
    EXPECT_NEAR(c[1], 2.0, 1e-6);
    EXPECT_NEAR(EvaluatePolynomial(c, 4000), 6000.0, 1e-6);
    // Repeated pixels with more distinct ones than the order: least squares through the means.
    const std::vector<double> line = Fit({100, 100, 300}, {4000, 4010, 4405}, 1);
    EXPECT_NEAR(EvaluatePolynomial(line, 100), 4005.0, 1e-9);
    EXPECT_NEAR(EvaluatePolynomial(line, 300), 4405.0, 1e-9);
}

TEST(CoefficientText, ReadsBackToTheSamePolynomial) {
    // A real order-4 fit: with six decimals its text would put pixel 4000 about 150 A off.
    std::vector<double> x = {120, 900, 1800, 2900, 3950};
    std::vector<double> y;
    const double error[] = {0.4, -0.7, 0.2, 0.9, -0.3};
    for (size_t i = 0; i < x.size(); ++i) {
        y.push_back(Law(4, x[i]) + error[i]);
    }
    const std::vector<double> c = Fit(x, y, 4);
    std::vector<double> sixDecimals;
    for (double v : c) {
        sixDecimals.push_back(std::round(v * 1e6) / 1e6);
    }
    EXPECT_GT(std::fabs(EvaluatePolynomial(sixDecimals, 4000) - EvaluatePolynomial(c, 4000)), 100);

    const std::string text = FormatCoefficients(c);
    ASSERT_LT(text.size(), 128u); // fits the setting `nonLinearCoefficients`
    EXPECT_EQ(text.back(), ' ');
    const std::vector<double> stored = StoredPolynomial(text);
    ASSERT_EQ(stored.size(), c.size()) << text;
    for (int p = 0; p <= 4000; ++p) {
        ASSERT_NEAR(EvaluatePolynomial(stored, p), EvaluatePolynomial(c, p), 1e-6) << text;
    }
}

TEST(CoefficientText, LongestTextFitsTheSetting) {
    // Six decimals of 1e300 would take 300 characters: significant digits instead.
    const std::vector<double> c = {-1.2345678901234567e300, -9.8765432109876543e-200,
                                   -1.1111111111111111e-111, -2.2222222222222222e-222,
                                   -3.3333333333333333e-133};
    const std::string text = FormatCoefficients(c);
    EXPECT_LT(text.size(), 128u) << text;
    EXPECT_EQ(ParseCoefficientText(text), c);
}

TEST(CoefficientText, Parsing) {
    const struct {
        const char* text;
        std::vector<double> values;
        std::vector<double> stored;
    } cases[] = {
        {"4000 2 0.001", {4000, 2, 0.001}, {4000, 2, 0.001}},
        {"4000.000000 2.000000 0.001000 ", {4000, 2, 0.001}, {4000, 2, 0.001}},
        {"\t 4000\t\t2  ", {4000, 2}, {4000, 2}},
        {"", {}, {}},
        {"   ", {}, {}},
        {"4000", {4000}, {}},                                   // a constant is no calibration
        {"1 2 3 4 5 6", {1, 2, 3, 4, 5, 6}, {}},                // more terms than the dialog offers
        {"4000 abc 0.001", {4000, 0, 0.001}, {4000, 0, 0.001}}, // like atof
        {"4000 2x 1e-3", {4000, 2, 0.001}, {4000, 2, 0.001}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseCoefficientText(c.text), c.values);
        EXPECT_EQ(StoredPolynomial(c.text), c.stored);
    }
    EXPECT_TRUE(StoredPolynomial("4000 nan 1").empty());
    EXPECT_TRUE(StoredPolynomial("inf 2").empty());
}

TEST(CalibrationRows, FitShowsCoefficientsAndResiduals) {
    std::array<CalibrationRowText, kCalibrationRows> rows;
    rows[0] = {"1", "100", "4210"};
    rows[1] = {"1", "200", "4440 - somewhere"};
    rows[2] = {"0", "250", "9999"}; // unticked: ignored
    rows[3] = {"1", "300", "4690"};
    rows[4] = {"1", "400", ""}; // no wavelength: ignored
    const CalibrationFit fit = FitCalibrationRows(rows, OrderFromChoice(1));
    ASSERT_EQ(fit.status, 0) << fit.message;
    EXPECT_EQ(fit.text, "4000.000000 2.000000 0.001000 ");
    for (int r : {0, 1, 3}) {
        EXPECT_EQ(fit.residual[r], "0.000000");
    }
    EXPECT_EQ(fit.residual[2], "");
    EXPECT_EQ(fit.residual[4], "");

    // The zero-order row: "0 - Zero order" is the pair (pixel, 0); residuals with six decimals.
    rows = {};
    rows[0] = {"1", "50", "0 - Zero order"};
    rows[1] = {"1", "550", "5000"};
    rows[2] = {"1", "1050", "10020"};
    const CalibrationFit line = FitCalibrationRows(rows, OrderFromChoice(0));
    ASSERT_EQ(line.status, 0);
    EXPECT_EQ(line.text, "-504.333333 10.020000 ");
    EXPECT_EQ(line.residual[0], "3.333333");
    EXPECT_EQ(line.residual[1], "-6.666667");
    EXPECT_EQ(line.residual[2], "3.333333");
    // sqrt((3.333^2 + 6.667^2 + 3.333^2) / 3)
    EXPECT_NEAR(line.rms, std::sqrt(200.0 / 9.0), 1e-9);
    EXPECT_EQ(line.rmsText, "RMS residual: 4.714 A");
    EXPECT_EQ(fit.rmsText, "RMS residual: 0.000 A");

    const CalibrationFit refused = FitCalibrationRows(rows, OrderFromChoice(3));
    EXPECT_EQ(refused.status, -1);
    EXPECT_EQ(refused.message, "You haven't defined enough points for this Order!");
}

TEST(CalibrationRows, ResidualTexts) {
    EXPECT_EQ(FormatResidual(-1e-12), "0.000000");
    EXPECT_EQ(FormatResidual(1e-12), "0.000000");
    EXPECT_EQ(FormatResidual(-0.0000006), "-0.000001");
    EXPECT_EQ(FormatResidual(-6.6666666), "-6.666667");
}

TEST(CalibrationRows, OrderAndPixelTargets) {
    EXPECT_EQ(OrderFromChoice(0), 1);
    EXPECT_EQ(OrderFromChoice(3), 4);
    EXPECT_EQ(OrderFromChoice(-1), 4);
    EXPECT_EQ(OrderFromChoice(7), 4);

    const std::array<std::string, kCalibrationRows> someFull = {"100", "", "300", "", ""};
    const std::array<std::string, kCalibrationRows> allFull = {"1", "2", "3", "4", "5"};
    const struct {
        int row, column;
        const std::array<std::string, kCalibrationRows>& pixels;
        int target;
    } cases[] = {
        {2, 1, someFull, 2}, // the selected Pixel cell, even when full
        {2, 2, someFull, 1}, // another column: the first empty Pixel
        {0, 0, someFull, 1}, {-1, -1, someFull, 1},
        {4, 1, allFull, 4},  {4, 3, allFull, -1}, // nothing selected, nothing empty
        {5, 1, someFull, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChoosePixelRow(c.row, c.column, c.pixels), c.target) << c.row << "," << c.column;
    }
}

} // namespace
