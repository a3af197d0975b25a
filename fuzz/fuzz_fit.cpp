// Polynomial fit: any pairs and order give a status; a fit that succeeds has order + 1 finite
// coefficients, a finite residual at every pair and a coefficient text of numbers. Input: one order
// byte, then float64 (pixel, wavelength) pairs, little-endian, at most five.
#include "FuzzTarget.h"

#include "core/calibration/PolynomialFit.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

STARLUME_FUZZ_TARGET(fit) {
    if (size < 1) {
        return 0;
    }
    const int order = 1 + data[0] % 5;
    std::vector<double> x;
    std::vector<double> y;
    for (std::size_t at = 1; at + 16 <= size && x.size() < 5; at += 16) {
        double pixel = 0.0;
        double wavelength = 0.0;
        std::memcpy(&pixel, data + at, 8);
        std::memcpy(&wavelength, data + at + 8, 8);
        x.push_back(pixel);
        y.push_back(wavelength);
    }
    std::vector<double> coefficients;
    std::string message;
    if (FitPolynomial(x, y, order, coefficients, message) != 0) {
        if (message.empty()) {
            FuzzFailure("fit", "a refusal without a sentence");
        }
        return 0;
    }
    if (coefficients.size() != static_cast<std::size_t>(order) + 1) {
        FuzzFailure("fit", "a fit with the wrong number of coefficients");
    }
    for (double c : coefficients) {
        if (!std::isfinite(c)) {
            FuzzFailure("fit", "a coefficient that is no finite number");
        }
    }
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!std::isfinite(y[i] - EvaluatePolynomial(coefficients, x[i]))) {
            FuzzFailure("fit", "a residual that is no finite number");
        }
    }
    const std::string text = FormatCoefficients(coefficients);
    if (text.find("nan") != std::string::npos || text.find("inf") != std::string::npos) {
        FuzzFailure("fit", "a coefficient text that is no number");
    }
    return 0;
}
