/*
 * Puts a calibrated spectrum on an evenly spaced grid. WalkOverlaps measures how much of each
 * input bin falls in each output bin and hands the overlaps to two callbacks, which
 * ResampleFluxConserving turns into weighted means and ResampleErrorsFluxConserving into their
 * uncertainties; ToLinearSpectrum checks the series and copies or resamples through them.
 */
#include "core/spectrum/LinearResample.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace {

// The overlaps of the input bins with the output bins: for each output bin j, `add(j, m,
// overlap)` for every input bin m that covers part of it, then `finish(j, covered)` with the
// length covered. 1 when x does not ascend strictly or fewer than 2 points are given.
template <typename Add, typename Finish>
int WalkOverlaps(const std::vector<double>& x, std::size_t values, double start, double step,
                 int count, Add add, Finish finish) {
    const std::size_t n = x.size();
    // Checked before any edge is built: edge[n] reads x[n - 2], so n must be 2 or more; a NaN step
    // fails !(step > 0).
    if (n < 2 || values != n || !(step > 0.0) || count < 0)
        return 1;
    for (std::size_t i = 1; i < n; ++i)
        if (!(x[i] > x[i - 1]))
            return 1;
    // Edges of the input bins: halfway between neighbours, the end bins mirrored outwards.
    std::vector<double> edge(n + 1);
    // x = 10, 12, 16 gives edges 9, 11, 14, 18.
    edge[0] = x[0] - (x[1] - x[0]) / 2.0;
    for (std::size_t i = 1; i < n; ++i)
        edge[i] = (x[i - 1] + x[i]) / 2.0;
    edge[n] = x[n - 1] + (x[n - 1] - x[n - 2]) / 2.0;

    std::size_t k = 0; // first input bin that may overlap the current output bin
    for (int j = 0; j < count; ++j) {
        // Output bin j spans one step around start + j step: start 10, step 3 gives bin 0 from 8.5
        // to 11.5.
        const double a = start + (j - 0.5) * step;
        const double b = start + (j + 0.5) * step;
        // k only moves forward: later output bins lie further right, so an input bin ending at or
        // before a cannot reach them either.
        while (k < n && edge[k + 1] <= a)
            ++k;
        double covered = 0.0;
        for (std::size_t m = k; m < n && edge[m] < b; ++m) {
            // With edges 9, 11, 14, 18 and bin 8.5 to 11.5: 2 from input bin 0, 0.5 from bin 1,
            // covered 2.5.
            const double overlap = std::min(b, edge[m + 1]) - std::max(a, edge[m]);
            if (overlap > 0.0) {
                add(j, m, overlap);
                covered += overlap;
            }
        }
        finish(j, covered);
    }
    return 0;
}

} // namespace

int ResampleFluxConserving(const std::vector<double>& x, const std::vector<double>& y, double start,
                           double step, int count, std::vector<double>& out) {
    // A negative count gives an empty vector; WalkOverlaps then returns 1 and out is left as it
    // was.
    std::vector<double> sums(static_cast<std::size_t>(std::max(count, 0)), 0.0);
    const int status = WalkOverlaps(
        x, y.size(), start, step, count,
        [&](int j, std::size_t m, double overlap) {
            sums[static_cast<std::size_t>(j)] += y[m] * overlap;
        },
        [&](int j, double covered) {
            double& v = sums[static_cast<std::size_t>(j)];
            // Dividing by covered, not step, makes a partly covered end bin the mean over its
            // covered part: y 5 and 7 over 2 and 0.5 give 13.5 / 2.5 = 5.4.
            v = covered > 0.0 ? v / covered : 0.0;
        });
    if (status == 0)
        out = std::move(sums);
    return status;
}

int ResampleErrorsFluxConserving(const std::vector<double>& x, const std::vector<double>& sigma,
                                 double start, double step, int count, std::vector<double>& out) {
    // Each output is sum(y overlap) / covered: its variance is sum((s overlap)^2) / covered^2.
    std::vector<double> sums(static_cast<std::size_t>(std::max(count, 0)), 0.0);
    const int status = WalkOverlaps(
        x, sigma.size(), start, step, count,
        [&](int j, std::size_t m, double overlap) {
            const double e = sigma[m] * overlap;
            sums[static_cast<std::size_t>(j)] += e * e;
        },
        [&](int j, double covered) {
            double& v = sums[static_cast<std::size_t>(j)];
            // Sigmas 1 and 2 over overlaps 2 and 0.5 give sqrt(4 + 1) / 2.5, about 0.894.
            v = covered > 0.0 ? std::sqrt(v) / covered : 0.0;
        });
    if (status == 0)
        out = std::move(sums);
    return status;
}

int ToLinearSpectrum(const Spectrum& series, bool linearCalibration, LinearSpectrum& out,
                     std::string& error) {
    const int n = series.count();
    if (n < 2) {
        error = "The spectrum holds fewer than two points.";
        return 1;
    }
    std::vector<double> x(static_cast<std::size_t>(n));
    std::vector<double> y(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        x[static_cast<std::size_t>(i)] = series.points()[i].x;
        y[static_cast<std::size_t>(i)] = series.points()[i].y;
        // Strict ascent is checked here, with n 2 or more, so the WalkOverlaps calls below cannot
        // fail.
        if (i > 0 && !(x[static_cast<std::size_t>(i)] > x[static_cast<std::size_t>(i) - 1])) {
            error = "The wavelengths of the spectrum do not increase from point to point: "
                    "check the calibration.";
            return 1;
        }
    }
    LinearSpectrum s;
    s.start = x.front();
    // Mean spacing: x 4000, 4002, 4010 gives step 5 and the grid 4000, 4005, 4010.
    s.step = (x.back() - x.front()) / (n - 1);
    if (linearCalibration) {
        s.values.assign(y.begin(), y.end());
    } else {
        std::vector<double> values;
        ResampleFluxConserving(x, y, s.start, s.step, n, values);
        s.values.assign(values.begin(), values.end());
        s.resampled = true;
    }
    if (series.HasErrors()) {
        std::vector<double> sigma(series.errors(), series.errors() + n);
        if (linearCalibration) {
            s.errors.assign(sigma.begin(), sigma.end());
        } else {
            std::vector<double> errors;
            ResampleErrorsFluxConserving(x, sigma, s.start, s.step, n, errors);
            s.errors.assign(errors.begin(), errors.end());
        }
    }
    out = std::move(s);
    return 0;
}
