#include "core/analysis/LineMeasurement.h"

#include "core/base/TextFiles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

// Peak of the parabola through three points around an extreme; the middle value when the three
// do not bend towards a peak between the outer two.
double ParabolaPeak(double x0, double y0, double x1, double y1, double x2, double y2) {
    // Newton form: P(t) = y0 + d01 (t - x0) + c (t - x0)(t - x1).
    const double d01 = (y1 - y0) / (x1 - x0);
    const double d12 = (y2 - y1) / (x2 - x1);
    const double c = (d12 - d01) / (x2 - x0);
    if (!(c < 0.0))
        return y1;
    const double vertex = (x0 + x1) / 2.0 - d01 / (2.0 * c);
    if (vertex < x0 || vertex > x2)
        return y1;
    return y0 + d01 * (vertex - x0) + c * (vertex - x0) * (vertex - x1);
}

} // namespace

namespace {

// The figures of one set of points (ascending, distinct wavelengths), before their bounds are
// checked.
struct Figures {
    bool emission = false;
    double centroid = 0.0;
    double fwhm = 0.0;
    double ew = 0.0;
    double depth = 0.0;
    double snr = 0.0;
    double rms = 0.0; // the continuum ends' scatter about the continuum line
    double halfLeft = 0.0;
    double halfRight = 0.0;
};

// 0 with the figures, or 1 with the sentence why the points hold no measurable line.
int MeasureFigures(const std::vector<double>& x, const std::vector<double>& y, double lo, double hi,
                   Figures& f, std::string& error) {
    const int n = static_cast<int>(x.size());
    const auto at = [](const std::vector<double>& v, int i) { return v[static_cast<size_t>(i)]; };

    // The continuum through the means of both ends.
    const int k = kContinuumPoints;
    double xl = 0.0, yl = 0.0, xr = 0.0, yr = 0.0;
    for (int i = 0; i < k; ++i) {
        xl += at(x, i) / k;
        yl += at(y, i) / k;
        xr += at(x, n - 1 - i) / k;
        yr += at(y, n - 1 - i) / k;
    }
    const auto continuum = [&](double w) { return yl + (yr - yl) * (w - xl) / (xr - xl); };

    std::vector<double> depth(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double c = continuum(at(x, i));
        if (!(c > 0.0)) {
            error = "The continuum is not above zero between " + FormatFixed(lo, 2) + " and " +
                    FormatFixed(hi, 2) + " A: no line can be measured there.";
            return 1;
        }
        depth[static_cast<size_t>(i)] = 1.0 - at(y, i) / c;
    }

    // The extreme: the point farthest from the continuum.
    int peak = 0;
    for (int i = 1; i < n; ++i)
        if (std::fabs(at(depth, i)) > std::fabs(at(depth, peak)))
            peak = i;
    if (at(depth, peak) == 0.0) {
        error = "There is no line between " + FormatFixed(lo, 2) + " and " + FormatFixed(hi, 2) +
                " A: the spectrum follows its continuum.";
        return 1;
    }
    const bool emission = at(depth, peak) < 0.0;
    const double sign = emission ? -1.0 : 1.0;
    const auto p = [&](int i) { return sign * at(depth, i); }; // positive towards the extreme

    // The extreme between samples: through the logarithms when the three points around it lie
    // beyond the continuum (exact for a Gaussian line), else through the values.
    double extreme = p(peak);
    if (peak > 0 && peak < n - 1) {
        const double x0 = at(x, peak - 1), x1 = at(x, peak), x2 = at(x, peak + 1);
        const double p0 = p(peak - 1), p1 = p(peak), p2 = p(peak + 1);
        extreme = p0 > 0.0 && p2 > 0.0
                      ? std::exp(ParabolaPeak(x0, std::log(p0), x1, std::log(p1), x2, std::log(p2)))
                      : ParabolaPeak(x0, p0, x1, p1, x2, p2);
    }
    const double half = extreme / 2.0;

    int left = peak;
    while (left > 0 && p(left) > half)
        --left;
    int right = peak;
    while (right < n - 1 && p(right) > half)
        ++right;
    if (p(left) > half || p(right) > half) {
        error = "The line does not fall to half its " + std::string(emission ? "height" : "depth") +
                " between " + FormatFixed(lo, 2) + " and " + FormatFixed(hi, 2) +
                " A: widen the region.";
        return 1;
    }
    // Where the line crosses half its extreme between the neighbours i (at or below half) and j
    // (above): on the parabola through the logarithms of them and a third point (exact for a
    // Gaussian line), found by bisection inside the pair so a noisy third point cannot move it
    // out of the pair; linearly between the two when a value is not beyond the continuum.
    const auto crossing = [&](int i, int j, int third) {
        const double xi = at(x, i), xj = at(x, j);
        const auto linear = [&] { return xi + (half - p(i)) * (xj - xi) / (p(j) - p(i)); };
        if (third < 0 || third >= n || !(p(i) > 0.0) || !(p(third) > 0.0))
            return linear();
        const double xk = at(x, third);
        const double li = std::log(p(i)), lj = std::log(p(j)), lk = std::log(p(third));
        const double dij = (lj - li) / (xj - xi);
        const double c = ((lk - lj) / (xk - xj) - dij) / (xk - xi);
        const auto curve = [&](double t) { return li + dij * (t - xi) + c * (t - xi) * (t - xj); };
        const double level = std::log(half);
        double below = xi;
        double above = xj;
        for (int step = 0; step < 60; ++step) {
            const double mid = (below + above) / 2.0;
            (curve(mid) > level ? above : below) = mid;
        }
        return (below + above) / 2.0;
    };
    const double halfLeft = crossing(left, left + 1, left + 2 < n ? left + 2 : left - 1);
    const double halfRight = crossing(right, right - 1, right >= 2 ? right - 2 : right + 1);
    const double fwhm = halfRight - halfLeft;

    // Equivalent width over the whole region; centroid over the line itself, one FWHM beyond
    // each half-maximum point, where the continuum's noise weighs least.
    double ew = 0.0;
    double weight = 0.0;
    double moment = 0.0;
    const double coreLo = halfLeft - fwhm;
    const double coreHi = halfRight + fwhm;
    for (int i = 0; i + 1 < n; ++i) {
        const double dx = at(x, i + 1) - at(x, i);
        ew += dx * (at(depth, i) + at(depth, i + 1)) / 2.0;
        if (at(x, i) >= coreLo && at(x, i + 1) <= coreHi) {
            weight += dx * (p(i) + p(i + 1)) / 2.0;
            moment += dx * (at(x, i) * p(i) + at(x, i + 1) * p(i + 1)) / 2.0;
        }
    }

    // The scatter of the end points about the continuum.
    double squares = 0.0;
    for (int i = 0; i < k; ++i) {
        const double r1 = at(y, i) - continuum(at(x, i));
        const double r2 = at(y, n - 1 - i) - continuum(at(x, n - 1 - i));
        squares += r1 * r1 + r2 * r2;
    }
    f.rms = std::sqrt(squares / (2 * k - 2));
    const double level = (yl + yr) / 2.0;
    f.snr = f.rms > 0.0 ? level / f.rms : std::numeric_limits<double>::infinity();
    f.emission = emission;
    f.centroid = weight > 0.0 ? moment / weight : at(x, peak);
    f.fwhm = fwhm;
    f.ew = ew;
    f.depth = sign * extreme;
    f.halfLeft = halfLeft;
    f.halfRight = halfRight;
    return 0;
}

// A fixed sequence of standard normal numbers (xorshift64* through Box-Muller), so a line measures
// to the same uncertainties every time and everywhere.
class NormalSequence {
public:
    static constexpr double kTwoPi = 6.283185307179586;
    double Next() {
        if (hasSpare_) {
            hasSpare_ = false;
            return spare_;
        }
        const double u1 = (static_cast<double>(Bits() >> 11) + 0.5) / 9007199254740992.0;
        const double u2 = static_cast<double>(Bits() >> 11) / 9007199254740992.0;
        const double r = std::sqrt(-2.0 * std::log(u1));
        spare_ = r * std::sin(kTwoPi * u2);
        hasSpare_ = true;
        return r * std::cos(kTwoPi * u2);
    }

private:
    std::uint64_t Bits() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 2685821657736338717ULL;
    }
    std::uint64_t state_ = 0x9E3779B97F4A7C15ULL;
    double spare_ = 0.0;
    bool hasSpare_ = false;
};

// The uncertainties of the figures from each point's noise `sigma`: the standard deviation of
// the figures over kNoiseDraws copies of the points, each point moved by Gaussian noise of its
// own sigma. Drawn copies, not derivatives: the deepest point and the half-depth crossings are
// chosen among noisy points, which a linear propagation overstates. Copies that hold no
// measurable line, or turn it from absorption to emission, are left out.
void PropagateErrors(const std::vector<double>& x, const std::vector<double>& y,
                     const std::vector<double>& sigma, double lo, double hi,
                     LineMeasurement& result) {
    constexpr int kNoiseDraws = 200;
    NormalSequence normal;
    std::vector<double> drawn(y.size());
    double sums[4] = {};
    double squares[4] = {};
    int good = 0;
    std::string ignored;
    for (int draw = 0; draw < kNoiseDraws; ++draw) {
        for (size_t i = 0; i < y.size(); ++i) {
            drawn[i] = y[i] + sigma[i] * normal.Next();
        }
        Figures f;
        if (MeasureFigures(x, drawn, lo, hi, f, ignored) != 0 || f.emission != result.emission) {
            continue;
        }
        // Taken from the measured figures, so the sums stay small beside a centroid's thousands.
        const double offsets[4] = {f.centroid - result.centroid, f.fwhm - result.fwhm,
                                   f.ew - result.ew, f.depth - result.depth};
        for (int k = 0; k < 4; ++k) {
            sums[k] += offsets[k];
            squares[k] += offsets[k] * offsets[k];
        }
        ++good;
    }
    double errors[4] = {};
    if (good >= 2) {
        for (int k = 0; k < 4; ++k) {
            const double mean = sums[k] / good;
            errors[k] =
                std::sqrt(std::max(squares[k] / good - mean * mean, 0.0) * good / (good - 1));
        }
    }
    result.centroidError = errors[0];
    result.fwhmError = errors[1];
    result.ewError = errors[2];
    result.depthError = errors[3];
    result.hasErrors = true;
}

} // namespace

int MeasureLine(const Spectrum& series, double a, double b, LineMeasurement& result,
                std::string& error) {
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    const std::string region = FormatFixed(lo, 2) + " and " + FormatFixed(hi, 2) + " A";
    // The region's points in ascending wavelength; points sharing a wavelength count as one
    // point with their mean value (and the uncertainty of that mean), so a repeated wavelength
    // neither divides by a zero step nor weighs twice.
    struct Point {
        double x, y, sigma;
    };
    const float* errors = series.errors();
    std::vector<Point> inRegion;
    for (int i = 0; i < series.count(); ++i) {
        const SpectrumPoint& p = series.points()[i];
        if (p.x >= lo && p.x <= hi && std::isfinite(p.x) && std::isfinite(p.y)) {
            inRegion.push_back({p.x, p.y, errors != nullptr ? errors[i] : 0.0});
        }
    }
    std::stable_sort(inRegion.begin(), inRegion.end(),
                     [](const Point& l, const Point& r) { return l.x < r.x; });
    std::vector<double> x;
    std::vector<double> y;
    std::vector<double> sigma;
    for (std::size_t i = 0; i < inRegion.size();) {
        std::size_t j = i;
        double sum = 0.0;
        double squares = 0.0;
        for (; j < inRegion.size() && inRegion[j].x == inRegion[i].x; ++j) {
            sum += inRegion[j].y;
            squares += inRegion[j].sigma * inRegion[j].sigma;
        }
        const double m = static_cast<double>(j - i);
        x.push_back(inRegion[i].x);
        y.push_back(sum / m);
        sigma.push_back(std::sqrt(squares) / m);
        i = j;
    }
    const int n = static_cast<int>(x.size());
    if (n < kMinMeasuredPoints) {
        error = "The region from " + FormatFixed(lo, 2) + " to " + FormatFixed(hi, 2) +
                " A holds " + std::to_string(n) + (n == 1 ? " point" : " points") +
                "; a line needs at least " + std::to_string(kMinMeasuredPoints) +
                ": widen the region.";
        return 1;
    }
    Figures f;
    if (MeasureFigures(x, y, lo, hi, f, error) != 0) {
        return 1;
    }

    // Figures that break their own bounds come from a line the region does not hold whole, or
    // from values beyond what the arithmetic carries: they are refused, never shown.
    const double from = x.front();
    const double to = x.back();
    if (!std::isfinite(f.centroid) || !std::isfinite(f.fwhm) || !std::isfinite(f.ew) ||
        !std::isfinite(f.depth) || std::isnan(f.snr)) {
        error = "The line between " + region +
                " cannot be measured: its figures are not finite numbers (values too large or "
                "too close together).";
        return 1;
    }
    if (!(f.fwhm > 0.0) || f.fwhm > to - from || f.halfLeft < from || f.halfRight > to) {
        error = "The line between " + region +
                " has no width inside the region: pick a region around one line with "
                "continuum on both sides.";
        return 1;
    }
    if (f.centroid < from || f.centroid > to) {
        error = "The line's centre falls outside the region between " + region +
                ": pick a region around one line with continuum on both sides.";
        return 1;
    }

    LineMeasurement m;
    m.from = from;
    m.to = to;
    m.points = n;
    m.emission = f.emission;
    m.centroid = f.centroid;
    m.fwhm = f.fwhm;
    m.ew = f.ew;
    m.depth = f.depth;
    m.snr = f.snr;
    // The points' noise: the series' own uncertainties, else the continuum's scatter at every
    // point.
    m.errorsFromSeries = errors != nullptr;
    if (!m.errorsFromSeries) {
        sigma.assign(sigma.size(), f.rms);
    }
    PropagateErrors(x, y, sigma, lo, hi, m);
    // Noise or values beyond what the arithmetic carries give uncertainties that are no numbers:
    // refused like such figures, never printed.
    if (!std::isfinite(m.centroidError) || !std::isfinite(m.fwhmError) ||
        !std::isfinite(m.ewError) || !std::isfinite(m.depthError)) {
        error = "The line between " + region +
                " cannot be measured: its uncertainties are not finite numbers (values too large "
                "or too close together).";
        return 1;
    }
    result = m;
    return 0;
}

std::string FormatLineMeasurement(const LineMeasurement& m) {
    const std::string snr = std::isfinite(m.snr) ? FormatFixed(m.snr, 1) : "inf";
    // A figure, and with uncertainties " ± " and its own with as many decimals.
    const auto figure = [&](double value, double error, int decimals) {
        std::string text = FormatFixed(value, decimals);
        if (m.hasErrors) {
            text += " \u00b1 " + FormatFixed(error, decimals);
        }
        return text;
    };
    return "centroid " + figure(m.centroid, m.centroidError, 3) + "\nfwhm " +
           figure(m.fwhm, m.fwhmError, 3) + "\new " + figure(m.ew, m.ewError, 4) + "\ndepth " +
           figure(m.depth, m.depthError, 4) + "\nsnr " + snr + "\n";
}
