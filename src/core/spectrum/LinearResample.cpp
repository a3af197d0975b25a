#include "core/spectrum/LinearResample.h"

#include <algorithm>
#include <cstddef>
#include <utility>

int ResampleFluxConserving(const std::vector<double>& x, const std::vector<double>& y, double start,
                           double step, int count, std::vector<double>& out) {
    const std::size_t n = x.size();
    if (n < 2 || y.size() != n || !(step > 0.0) || count < 0)
        return 1;
    for (std::size_t i = 1; i < n; ++i)
        if (!(x[i] > x[i - 1]))
            return 1;
    // Edges of the input bins: halfway between neighbours, the end bins mirrored outwards.
    std::vector<double> edge(n + 1);
    edge[0] = x[0] - (x[1] - x[0]) / 2.0;
    for (std::size_t i = 1; i < n; ++i)
        edge[i] = (x[i - 1] + x[i]) / 2.0;
    edge[n] = x[n - 1] + (x[n - 1] - x[n - 2]) / 2.0;

    out.assign(static_cast<std::size_t>(count), 0.0);
    std::size_t k = 0; // first input bin that may overlap the current output bin
    for (int j = 0; j < count; ++j) {
        const double a = start + (j - 0.5) * step;
        const double b = start + (j + 0.5) * step;
        while (k < n && edge[k + 1] <= a)
            ++k;
        double sum = 0.0;
        double covered = 0.0;
        for (std::size_t m = k; m < n && edge[m] < b; ++m) {
            const double overlap = std::min(b, edge[m + 1]) - std::max(a, edge[m]);
            if (overlap > 0.0) {
                sum += y[m] * overlap;
                covered += overlap;
            }
        }
        out[static_cast<std::size_t>(j)] = covered > 0.0 ? sum / covered : 0.0;
    }
    return 0;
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
        if (i > 0 && !(x[static_cast<std::size_t>(i)] > x[static_cast<std::size_t>(i) - 1])) {
            error = "The wavelengths of the spectrum do not increase from point to point: "
                    "check the calibration.";
            return 1;
        }
    }
    LinearSpectrum s;
    s.start = x.front();
    s.step = (x.back() - x.front()) / (n - 1);
    if (linearCalibration) {
        s.values.assign(y.begin(), y.end());
    } else {
        std::vector<double> values;
        ResampleFluxConserving(x, y, s.start, s.step, n, values);
        s.values.assign(values.begin(), values.end());
        s.resampled = true;
    }
    out = std::move(s);
    return 0;
}
