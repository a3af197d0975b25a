/*
 * Finds a spectral line's sub-pixel centre in a one-row profile. FindLineCentre picks an extreme
 * column near the click against a median continuum and measures the feature's width.
 * RefineLineCentre fits around that column and refits with a window sized from the fitted width,
 * and FitLineCentre performs each single fit. The fit is Levenberg-Marquardt on a Gaussian plus a
 * sloping straight continuum, and its normal equations are solved by a small Gaussian elimination.
 * FindLineCentreInSeries runs the same search on a graph series whose x starts at an offset.
 */
#include "core/calibration/LineCentre.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

// A column is a candidate only when no column within this many on either side is lower
// (absorption) or higher (emission); equal neighbours do not disqualify it.
constexpr int kExtremeReach = 2; // a candidate is the extreme of the columns this close
// A line's fitted depth is this many times the scatter of the profile about the fit; a wiggle
// of the noise is not.
constexpr double kLineSignificance = 3.0;
// Narrowest line the fit accepts, pixels: no optics images a line sharper than this.
constexpr double kMinLineSigma = 0.7;
constexpr int kMinFitHalfWidth = 3;
constexpr int kMaxFitHalfWidth = 12;
// Example: a fitted sigma of 2.2 gives lround(5.5) = 6 columns on each side of the refit's centre.
constexpr double kFitSigmas = 2.5; // the fit's window reaches this many fitted sigmas

// Takes the vector by value because nth_element reorders it. For an even count it returns the
// upper middle value, e.g. {1, 5, 3, 2} gives 3.
double MedianOf(std::vector<double> v) {
    if (v.empty()) {
        return 0.0;
    }
    const auto middle = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), middle, v.end());
    return *middle;
}

// Solves the n x n system a x = b in place by Gaussian elimination with partial pivoting;
// false when it is singular.
template <std::size_t N>
bool Solve(std::array<std::array<double, N>, N> a, std::array<double, N>& b) {
    // `a` is a copy, so the caller's matrix survives a failed solve and can be damped again; `b`
    // returns the solution.
    for (std::size_t c = 0; c < N; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < N; ++r) {
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) {
                pivot = r;
            }
        }
        // The negated comparison also refuses a NaN pivot, so a NaN-filled matrix counts as
        // singular.
        if (!(std::fabs(a[pivot][c]) > 1e-300)) {
            return false;
        }
        std::swap(a[pivot], a[c]);
        std::swap(b[pivot], b[c]);
        for (std::size_t r = c + 1; r < N; ++r) {
            const double f = a[r][c] / a[c][c];
            for (std::size_t k = c; k < N; ++k) {
                a[r][k] -= f * a[c][k];
            }
            b[r] -= f * b[c];
        }
    }
    for (std::size_t c = N; c-- > 0;) {
        double v = b[c];
        for (std::size_t k = c + 1; k < N; ++k) {
            v -= a[c][k] * b[k];
        }
        b[c] = v / a[c][c];
    }
    return true;
}

// Model: p0 + p1 (x - x0) + p2 exp(-(x - p3)^2 / (2 p4^2)).
using Params = std::array<double, 5>;

// x0 centres the slope term on the start column, so p[0] is the continuum level there rather than
// at column 0.
double Model(const Params& p, double x, double x0) {
    const double u = (x - p[3]) / p[4];
    return p[0] + p[1] * (x - x0) + p[2] * std::exp(-0.5 * u * u);
}

double SquaredResiduals(const std::vector<double>& xs, const std::vector<double>& ys,
                        const Params& p, double x0) {
    double s = 0.0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const double r = ys[i] - Model(p, xs[i], x0);
        s += r * r;
    }
    return s;
}

// Each outer iteration builds J^T J and J^T r at the current parameters, then tries damped steps
// with rising lambda until one lowers the squared residuals. It stops on a negligible gain, a tiny
// centre step, no lowering step, or after 100 iterations, leaving the best parameters in p.
bool FitGaussian(const std::vector<double>& xs, const std::vector<double>& ys, double x0,
                 Params& p) {
    double lambda = 1e-3;
    double current = SquaredResiduals(xs, ys, p, x0);
    for (int iteration = 0; iteration < 100; ++iteration) {
        std::array<std::array<double, 5>, 5> jtj{};
        std::array<double, 5> jtr{};
        for (std::size_t i = 0; i < xs.size(); ++i) {
            const double u = (xs[i] - p[3]) / p[4];
            const double g = std::exp(-0.5 * u * u);
            // Partial derivatives of the model with respect to p0 ... p4; those of the centre and
            // the width come from exp(-u^2 / 2) with u = (x - p3) / p4.
            const std::array<double, 5> j = {1.0, xs[i] - x0, g, p[2] * g * u / p[4],
                                             p[2] * g * u * u / p[4]};
            const double r = ys[i] - Model(p, xs[i], x0);
            for (std::size_t a = 0; a < 5; ++a) {
                jtr[a] += j[a] * r;
                for (std::size_t b = 0; b < 5; ++b) {
                    jtj[a][b] += j[a] * j[b];
                }
            }
        }
        bool improved = false;
        while (lambda < 1e12) {
            std::array<std::array<double, 5>, 5> damped = jtj;
            for (std::size_t a = 0; a < 5; ++a) {
                // Scales each diagonal entry by 1 + lambda; a zero diagonal, meaning a parameter
                // no sample moves, gets lambda added instead so the system can become solvable.
                damped[a][a] += lambda * (jtj[a][a] > 0.0 ? jtj[a][a] : 1.0);
            }
            std::array<double, 5> step = jtr;
            if (!Solve(damped, step)) {
                lambda *= 10.0;
                continue;
            }
            Params trial = p;
            for (std::size_t a = 0; a < 5; ++a) {
                trial[a] += step[a];
            }
            // The model depends only on the width's square, so a negative width is folded back.
            trial[4] = std::fabs(trial[4]);
            // A width of 1e-3 pixel or less counts as worse than the current fit, so that step is
            // refused.
            const double s = trial[4] > 1e-3 ? SquaredResiduals(xs, ys, trial, x0) : current + 1;
            if (std::isfinite(s) && s < current) {
                // The step is accepted first, then the fit ends if the residuals fell by at most
                // 1e-12 of their value or the centre moved under 1e-7 pixel.
                const bool converged = current - s <= 1e-12 * current || std::fabs(step[3]) < 1e-7;
                p = trial;
                current = s;
                lambda = std::max(lambda / 10.0, 1e-12);
                improved = true;
                if (converged) {
                    return true;
                }
                break;
            }
            lambda *= 10.0;
        }
        if (!improved) {
            return true; // no step lowers the residuals: at the minimum
        }
    }
    return true;
}

} // namespace

LineCentre FitLineCentre(const std::vector<float>& profile, int column, bool absorption,
                         int halfWidth) {
    LineCentre result;
    const int n = static_cast<int>(profile.size());
    // The window is clipped to the profile, so it is one-sided near an edge. At least five samples
    // are needed for the five parameters.
    const int first = std::max(0, column - halfWidth);
    const int last = std::min(n - 1, column + halfWidth);
    if (column < 0 || column >= n || last - first < 4) {
        return result;
    }
    std::vector<double> xs;
    std::vector<double> ys;
    for (int x = first; x <= last; ++x) {
        xs.push_back(x);
        ys.push_back(std::isfinite(profile[static_cast<std::size_t>(x)])
                         ? profile[static_cast<std::size_t>(x)]
                         : 0.0);
    }
    // Start: the continuum through the window's ends, the extreme pixel's depth below it.
    const double x0 = column;
    // Example: window 95 ... 105 with end values 200 and 180 gives a slope of -2 per column and a
    // base of 190 at column 100.
    const double slope = (ys.back() - ys.front()) / (xs.back() - xs.front());
    const double base = ys.front() + slope * (x0 - xs.front());
    const double extreme = profile[static_cast<std::size_t>(column)];
    // The depth's centroid over the window: the fit's starting centre.
    double weight = 0.0;
    double moment = 0.0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const double continuum = base + slope * (xs[i] - x0);
        const double d = absorption ? continuum - ys[i] : ys[i] - continuum;
        if (d > 0.0) {
            weight += d;
            moment += d * xs[i];
        }
    }
    if (!(weight > 0.0)) {
        return result;
    }
    const double centroid = moment / weight;
    const double amplitude = extreme - base;
    // weight is the area between continuum and feature, and a Gaussian of amplitude A and width
    // sigma has area about 2.5066 A sigma. That gives the start width, never below 0.7 pixel.
    const double sigma = std::max(0.7, weight / std::fabs(amplitude) / 2.5066);
    Params p = {base, slope, amplitude, centroid, sigma};
    // Rejected when the centre drifts over two pixels from the start column, sigma is under
    // kMinLineSigma or above halfWidth, or the amplitude's sign contradicts the feature's kind.
    if (!FitGaussian(xs, ys, x0, p) || !std::isfinite(p[3]) || std::fabs(p[3] - column) > 2.0 ||
        p[4] < kMinLineSigma || p[4] > halfWidth || (absorption ? p[2] >= 0.0 : p[2] <= 0.0)) {
        return result;
    }
    // The rms residual about the fit; with the check below, a depth of 30 needs a scatter of 10 or
    // less.
    const double scatter = std::sqrt(SquaredResiduals(xs, ys, p, x0) / xs.size());
    if (!(std::fabs(p[2]) >= kLineSignificance * scatter)) {
        return result;
    }
    result.found = true;
    result.absorption = absorption;
    result.column = p[3];
    result.depth = std::fabs(p[2]);
    result.sigma = p[4];
    return result;
}

LineCentre RefineLineCentre(const std::vector<float>& profile, int column, bool absorption,
                            int halfWidth) {
    // Example: a first fit at column 100 with centre 101.4 and sigma 1.6 refits at column 101 with
    // half window lround(4.0) = 4. Another round follows only if that fit moves the column or
    // window again.
    halfWidth = std::clamp(halfWidth, kMinFitHalfWidth, kMaxFitHalfWidth);
    LineCentre result = FitLineCentre(profile, column, absorption, halfWidth);
    // Once more around the fitted centre with the window the fitted width asks for, so the
    // window lies symmetric about the line.
    for (int round = 0; round < 2 && result.found; ++round) {
        const int nextColumn = static_cast<int>(std::lround(result.column));
        const int nextHalfWidth =
            std::clamp(static_cast<int>(std::lround(kFitSigmas * result.sigma)), kMinFitHalfWidth,
                       kMaxFitHalfWidth);
        // Stops when nothing would change. A failed refit also ends the loop, and the last
        // successful fit is kept.
        if (nextColumn == column && nextHalfWidth == halfWidth) {
            break;
        }
        const LineCentre refined = FitLineCentre(profile, nextColumn, absorption, nextHalfWidth);
        if (!refined.found) {
            break;
        }
        column = nextColumn;
        halfWidth = nextHalfWidth;
        result = refined;
    }
    return result;
}

LineCentre FindLineCentre(const std::vector<float>& profile, double picked, int reach) {
    const int n = static_cast<int>(profile.size());
    if (n < 5 || !std::isfinite(picked) || reach < 0) {
        return LineCentre{};
    }
    auto at = [&](int i) {
        const float v = profile[static_cast<std::size_t>(i)];
        return std::isfinite(v) ? static_cast<double>(v) : 0.0;
    };
    // The pick is clamped into the profile and rounded to a column, e.g. 100.6 gives 101.
    const int centre = static_cast<int>(std::lround(std::clamp(picked, 0.0, n - 1.0)));
    std::vector<double> around;
    for (int i = std::max(0, centre - 3 * reach); i <= std::min(n - 1, centre + 3 * reach); ++i) {
        around.push_back(at(i));
    }
    // With reach 5 the continuum is the median of up to 31 columns, centre - 15 ... centre + 15,
    // so a narrow line barely moves it.
    const double continuum = MedianOf(around);

    struct Candidate {
        int column;
        bool absorption;
        double depth;
    };
    std::vector<Candidate> candidates;
    for (int i = std::max(0, centre - reach); i <= std::min(n - 1, centre + reach); ++i) {
        bool lowest = true;
        bool highest = true;
        for (int k = std::max(0, i - kExtremeReach); k <= std::min(n - 1, i + kExtremeReach); ++k) {
            lowest = lowest && at(k) >= at(i);
            highest = highest && at(k) <= at(i);
        }
        // A flat stretch at the continuum level yields no candidate, since a candidate must lie
        // strictly below or above it.
        if (lowest && at(i) < continuum) {
            candidates.push_back({i, true, continuum - at(i)});
        } else if (highest && at(i) > continuum) {
            candidates.push_back({i, false, at(i) - continuum});
        }
    }
    double deepest = 0.0;
    for (const Candidate& c : candidates) {
        deepest = std::max(deepest, c.depth);
    }
    const Candidate* chosen = nullptr;
    for (const Candidate& c : candidates) {
        // Example: picked 100.3 with candidates at 98 (depth 40) and 103 (depth 100). 98 is under
        // half the deepest and drops out, so 103 wins though farther.
        if (c.depth < 0.5 * deepest) {
            continue;
        }
        if (chosen == nullptr ||
            std::fabs(c.column - picked) < std::fabs(chosen->column - picked) ||
            (std::fabs(c.column - picked) == std::fabs(chosen->column - picked) &&
             c.depth > chosen->depth)) {
            chosen = &c;
        }
    }
    if (chosen == nullptr) {
        return LineCentre{};
    }
    // The fit covers the feature out to twice its half width at half depth.
    const double half = 0.5 * chosen->depth;
    auto inside = [&](int i) {
        return chosen->absorption ? continuum - at(i) > half : at(i) - continuum > half;
    };
    int left = chosen->column;
    // Walks outward while the neighbour lies beyond half the chosen depth, at most
    // kMaxFitHalfWidth columns each way.
    while (left > 0 && inside(left - 1) && chosen->column - left < kMaxFitHalfWidth) {
        --left;
    }
    int right = chosen->column;
    while (right < n - 1 && inside(right + 1) && right - chosen->column < kMaxFitHalfWidth) {
        ++right;
    }
    // The full width at half depth becomes the half window, e.g. columns 101 ... 105 give 5;
    // RefineLineCentre clamps it to 3 ... 12.
    return RefineLineCentre(profile, chosen->column, chosen->absorption, right - left + 1);
}

LineCentre FindLineCentreInSeries(const Spectrum& series, double pickedX, int reach) {
    const SpectrumPoint* points = series.points();
    const int count = series.count();
    if (points == nullptr || count <= 0) {
        return LineCentre{};
    }
    std::vector<float> values(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        values[static_cast<std::size_t>(i)] = points[i].y;
    }
    const double first = points[0].x;
    // The search runs in indices from the first point. The column is shifted back into the curve's
    // x even when nothing is found, and then equals the first x.
    LineCentre centre = FindLineCentre(values, pickedX - first, reach);
    centre.column += first;
    return centre;
}

std::string PixelCentreText(double column) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", column);
    return text;
}
