#include "core/calibration/PolynomialFit.h"

#include "core/base/TextFiles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace {

inline constexpr int kMaxOrder = 5; // largest order FitPolynomial accepts

// Extended precision where the platform has it: pairs a few pixels apart at order 4 make the
// scaled Vandermonde matrix ill-conditioned, and the spare bits keep the fitted wavelengths
// exact to far below a micro-angstrom across the picture.
using Real = long double;

// Solves the least-squares problem min |V a - y| for the n x cols matrix V (row-major) by
// Householder QR. False when a column is (numerically) dependent on the earlier ones.
bool SolveLeastSquares(std::vector<Real> v, int n, int cols, std::vector<Real> y,
                       std::vector<Real>& a) {
    auto at = [&v, cols](int r, int c) -> Real& { return v[r * cols + c]; };
    Real largest = 0.0L;
    for (int k = 0; k < cols; ++k) {
        // Reflect column k below the diagonal onto its diagonal entry.
        Real norm = 0.0L;
        for (int r = k; r < n; ++r) {
            norm = std::hypot(norm, at(r, k));
        }
        largest = std::max(largest, norm);
        if (norm == 0.0 || norm <= 1e-12 * largest) {
            return false;
        }
        const Real alpha = at(k, k) > 0.0L ? -norm : norm;
        std::vector<Real> u(n, 0.0L);
        for (int r = k; r < n; ++r) {
            u[r] = at(r, k);
        }
        u[k] -= alpha;
        Real uu = 0.0L;
        for (int r = k; r < n; ++r) {
            uu += u[r] * u[r];
        }
        // Apply I - 2 u u^T / (u^T u) to the remaining columns and to y.
        for (int c = k; c < cols; ++c) {
            Real dot = 0.0L;
            for (int r = k; r < n; ++r) {
                dot += u[r] * at(r, c);
            }
            const Real f = 2.0L * dot / uu;
            for (int r = k; r < n; ++r) {
                at(r, c) -= f * u[r];
            }
        }
        Real dot = 0.0L;
        for (int r = k; r < n; ++r) {
            dot += u[r] * y[r];
        }
        const Real f = 2.0L * dot / uu;
        for (int r = k; r < n; ++r) {
            y[r] -= f * u[r];
        }
    }
    // Back substitution with the upper triangle R.
    a.assign(cols, 0.0L);
    for (int k = cols - 1; k >= 0; --k) {
        Real sum = y[k];
        for (int c = k + 1; c < cols; ++c) {
            sum -= at(k, c) * a[c];
        }
        a[k] = sum / at(k, k);
    }
    return true;
}

// Largest difference over pixels 0 ... kCoefficientTextPixels between two polynomials of the
// same length, bounded term by term: sum of |a[k] - b[k]| x P^k.
double DifferenceBound(const std::vector<double>& a, const std::vector<double>& b) {
    double bound = 0.0;
    double power = 1.0;
    for (size_t k = 0; k < a.size(); ++k) {
        bound += std::fabs(a[k] - b[k]) * power;
        power *= kCoefficientTextPixels;
    }
    return bound;
}

std::string FormatSignificant(double value, int digits) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    if (result.ec != std::errc()) {
        return "0";
    }
    return std::string(buffer, result.ptr);
}

} // namespace

int FitPolynomial(const std::vector<double>& x, const std::vector<double>& y, int order,
                  std::vector<double>& coefficients, std::string& message) {
    const int n = static_cast<int>(std::min(x.size(), y.size()));
    if (order < 1 || order > kMaxOrder || n <= order) {
        message = kTooFewPointsMessage;
        return -1;
    }
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) {
            message = "The points must be numbers.";
            return -1;
        }
    }
    std::vector<double> distinct(x.begin(), x.begin() + n);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (static_cast<int>(distinct.size()) < order + 1) {
        message = "You need at least " + std::to_string(order + 1) +
                  " points at different pixels for this Order!";
        return -1;
    }

    // t = (x - centre) / scale lies in [-1, 1]: the columns 1, t, t^2, ... stay comparable.
    const Real centre = 0.5L * (static_cast<Real>(distinct.front()) + distinct.back());
    const Real scale = 0.5L * (static_cast<Real>(distinct.back()) - distinct.front());
    const int cols = order + 1;
    std::vector<Real> v(static_cast<size_t>(n) * cols);
    for (int i = 0; i < n; ++i) {
        const Real t = (x[i] - centre) / scale;
        Real power = 1.0L;
        for (int k = 0; k < cols; ++k) {
            v[i * cols + k] = power;
            power *= t;
        }
    }
    std::vector<Real> a;
    if (!SolveLeastSquares(std::move(v), n, cols, std::vector<Real>(y.begin(), y.begin() + n), a)) {
        message = "You need at least " + std::to_string(order + 1) +
                  " points at different pixels for this Order!";
        return -1;
    }

    // Back to powers of x: P(x) = sum a[k] ((x - centre) / scale)^k, expanded by Horner's rule
    // on polynomials (multiply by (x - centre) / scale, add a[k]).
    std::vector<Real> p(1, a[order]);
    for (int k = order - 1; k >= 0; --k) {
        std::vector<Real> next(p.size() + 1, 0.0L);
        for (size_t j = 0; j < p.size(); ++j) {
            next[j + 1] += p[j] / scale;
            next[j] -= p[j] * centre / scale;
        }
        next[0] += a[k];
        p = std::move(next);
    }
    // Points of extreme size or spacing overflow the arithmetic: a fit whose coefficients, or
    // whose wavelengths at the given pixels, are not finite numbers is refused, never shown.
    std::vector<double> fitted(p.begin(), p.end());
    bool finite =
        std::all_of(fitted.begin(), fitted.end(), [](double c) { return std::isfinite(c); });
    for (int i = 0; i < n && finite; ++i) {
        finite = std::isfinite(y[i] - EvaluatePolynomial(fitted, x[i]));
    }
    if (!finite) {
        message = kFitNotFiniteMessage;
        return -1;
    }
    coefficients = std::move(fitted);
    return 0;
}

double EvaluatePolynomial(const std::vector<double>& coefficients, double p) {
    double w = 0.0;
    for (size_t k = 0; k < coefficients.size(); ++k) {
        w += coefficients[k] * std::pow(p, static_cast<double>(k));
    }
    return w;
}

std::string FormatCoefficients(const std::vector<double>& coefficients) {
    auto compose = [&coefficients](auto format) {
        std::string text;
        std::vector<double> readBack;
        for (double c : coefficients) {
            const std::string number = format(c);
            readBack.push_back(ParseLeadingDouble(number.c_str()));
            text += number;
            text += ' ';
        }
        return std::make_pair(text, readBack);
    };
    auto good = [&coefficients](const std::pair<std::string, std::vector<double>>& form) {
        return form.first.size() <= kCoefficientTextCapacity &&
               DifferenceBound(coefficients, form.second) <= kCoefficientTextTolerance;
    };
    const auto fixed = compose([](double c) { return FormatFixed(c, 6); });
    if (good(fixed)) {
        return fixed.first;
    }
    for (int digits = 7;; ++digits) {
        const auto significant =
            compose([digits](double c) { return FormatSignificant(c, digits); });
        if (digits >= std::numeric_limits<double>::max_digits10 || good(significant)) {
            return significant.first;
        }
    }
}

std::vector<double> ParseCoefficientText(const std::string& text) {
    std::vector<double> values;
    size_t at = 0;
    for (;;) {
        at = text.find_first_not_of(" \t", at);
        if (at == std::string::npos) {
            return values;
        }
        const size_t end = text.find_first_of(" \t", at);
        const std::string part = text.substr(at, end == std::string::npos ? end : end - at);
        values.push_back(ParseLeadingDouble(part.c_str()));
        if (end == std::string::npos) {
            return values;
        }
        at = end;
    }
}

std::vector<double> StoredPolynomial(const std::string& text) {
    std::vector<double> values = ParseCoefficientText(text);
    const bool usable =
        values.size() >= 2 && values.size() <= kMaxFitOrder + 1 &&
        std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
    return usable ? values : std::vector<double>();
}

bool RowCounts(const CalibrationRowText& row) {
    return row.use == "1" && !row.pixel.empty() && !row.wavelength.empty();
}

double ReadCellNumber(const std::string& text) {
    const double value = ParseLeadingDouble(text.c_str());
    return std::isfinite(value) ? value : 0.0;
}

std::string FormatResidual(double residual) {
    const std::string text = FormatFixed(residual, 6);
    return text == "-0.000000" ? text.substr(1) : text;
}

int OrderFromChoice(int index) {
    return index >= 0 && index < kMaxFitOrder ? index + 1 : kMaxFitOrder;
}

CalibrationFit FitCalibrationRows(const std::array<CalibrationRowText, kCalibrationRows>& rows,
                                  int order) {
    CalibrationFit fit;
    std::vector<double> x;
    std::vector<double> y;
    for (const CalibrationRowText& row : rows) {
        if (RowCounts(row)) {
            x.push_back(ReadCellNumber(row.pixel));
            y.push_back(ReadCellNumber(row.wavelength));
        }
    }
    fit.status = FitPolynomial(x, y, order, fit.coefficients, fit.message);
    if (fit.status != 0) {
        return fit;
    }
    fit.text = FormatCoefficients(fit.coefficients);
    double squares = 0.0;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (RowCounts(rows[r])) {
            const double residual =
                ReadCellNumber(rows[r].wavelength) -
                EvaluatePolynomial(fit.coefficients, ReadCellNumber(rows[r].pixel));
            fit.residual[r] = FormatResidual(residual);
            squares += residual * residual;
        }
    }
    // FitPolynomial refuses an empty set of points, so x holds one point at least.
    fit.rms = std::sqrt(squares / static_cast<double>(x.size()));
    const std::string rms = FormatFixed(fit.rms, 3);
    fit.rmsText = "RMS residual: " + (rms == "-0.000" ? rms.substr(1) : rms) + " A";
    return fit;
}

int ChoosePixelRow(int cursorRow, int cursorColumn,
                   const std::array<std::string, kCalibrationRows>& pixels) {
    if (cursorColumn == 1 && cursorRow >= 0 && cursorRow < kCalibrationRows) {
        return cursorRow;
    }
    for (int r = 0; r < kCalibrationRows; ++r) {
        if (pixels[r].empty()) {
            return r;
        }
    }
    return -1;
}
