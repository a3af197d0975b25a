#include "core/frames/Straighten.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCentroidReach = 5; // rows either side of the brightest one
constexpr double kMadToSigma = 1.4826;
constexpr int kMinColumns = 10;
constexpr int kMinSpread = 20;

double MedianOf(std::vector<double>& v) {
    if (v.empty()) {
        return 0.0;
    }
    const auto middle = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), middle, v.end());
    return *middle;
}

double Finite(float v) {
    return std::isfinite(v) ? static_cast<double>(v) : 0.0;
}

// The frame's quantisation step: the smallest gap between two different sample values, taken
// over up to kStepColumns columns spread across the frame; 0 when they hold a single value. An
// 8-bit picture's R + G + B samples give one grey level (3), 16-bit data 1 (x BSCALE), float
// data a gap far below its noise.
constexpr int kStepColumns = 64;

double QuantisationStep(const SampleFrame& frame) {
    double step = 0.0;
    std::vector<double> column(static_cast<std::size_t>(frame.height));
    const int stride = std::max(1, frame.width / kStepColumns);
    for (int x = 0; x < frame.width; x += stride) {
        for (int y = 0; y < frame.height; ++y) {
            column[static_cast<std::size_t>(y)] = Finite(frame.At(x, y));
        }
        std::sort(column.begin(), column.end());
        for (std::size_t i = 1; i < column.size(); ++i) {
            const double gap = column[i] - column[i - 1];
            if (gap > 0.0 && (step == 0.0 || gap < step)) {
                step = gap;
            }
        }
    }
    return step;
}

// Centroid of the samples above `sky` in rows around `about`; false when there is none.
bool ColumnCentroid(const SampleFrame& frame, int column, double sky, double about,
                    double& centre) {
    const int first = std::max(0, static_cast<int>(std::lround(about)) - kCentroidReach);
    const int last =
        std::min(frame.height - 1, static_cast<int>(std::lround(about)) + kCentroidReach);
    double weight = 0.0;
    double moment = 0.0;
    for (int row = first; row <= last; ++row) {
        const double above = Finite(frame.At(column, row)) - sky;
        if (above > 0.0) {
            weight += above;
            moment += above * row;
        }
    }
    if (!(weight > 0.0)) {
        return false;
    }
    centre = moment / weight;
    return true;
}

} // namespace

std::vector<StreakPoint> FindStreak(const SampleFrame& frame) {
    std::vector<StreakPoint> points;
    if (frame.IsEmpty() || frame.height < 3) {
        return points;
    }
    std::vector<double> column(static_cast<std::size_t>(frame.height));
    std::vector<double> deviations(column.size());
    const double step = QuantisationStep(frame);
    for (int x = 0; x < frame.width; ++x) {
        int brightest = 0;
        for (int y = 0; y < frame.height; ++y) {
            column[static_cast<std::size_t>(y)] = Finite(frame.At(x, y));
            if (column[static_cast<std::size_t>(y)] > column[static_cast<std::size_t>(brightest)]) {
                brightest = y;
            }
        }
        const double peak = column[static_cast<std::size_t>(brightest)];
        std::vector<double> sorted = column;
        const double sky = MedianOf(sorted);
        for (std::size_t i = 0; i < column.size(); ++i) {
            deviations[i] = std::fabs(column[i] - sky);
        }
        // Quantised or very clean data can have no spread at all: when most of the sky sits on
        // one level the deviations' median is 0, and one quantisation step (one grey level of
        // a picture) stands in for the noise; a millionth of the sky for data without steps.
        const double noise =
            std::max({kMadToSigma * MedianOf(deviations), step, 1e-6 * std::fabs(sky)});
        if (!(peak - sky > kStreakSignificance * std::max(noise, 1e-12))) {
            continue;
        }
        double centre = brightest;
        if (!ColumnCentroid(frame, x, sky, centre, centre) ||
            !ColumnCentroid(frame, x, sky, centre, centre)) {
            continue;
        }
        points.push_back({x, centre, peak - sky});
    }
    return points;
}

StreakLine FitStreak(const std::vector<StreakPoint>& points) {
    StreakLine line;
    std::vector<bool> kept(points.size(), true);
    for (int round = 0; round < 20; ++round) {
        double n = 0.0;
        double sx = 0.0;
        double sy = 0.0;
        int firstColumn = 0;
        int lastColumn = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!kept[i]) {
                continue;
            }
            if (n == 0.0) {
                firstColumn = lastColumn = points[i].column;
            }
            firstColumn = std::min(firstColumn, points[i].column);
            lastColumn = std::max(lastColumn, points[i].column);
            n += 1.0;
            sx += points[i].column;
            sy += points[i].row;
        }
        if (n < kMinColumns || lastColumn - firstColumn < kMinSpread) {
            return StreakLine{};
        }
        // Centred sums keep the fit exact for wide frames.
        const double mx = sx / n;
        const double my = sy / n;
        double sxx = 0.0;
        double sxy = 0.0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (kept[i]) {
                const double dx = points[i].column - mx;
                sxx += dx * dx;
                sxy += dx * (points[i].row - my);
            }
        }
        line.slope = sxy / sxx;
        line.rowAtZero = my - line.slope * mx;
        double squares = 0.0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (kept[i]) {
                const double r = points[i].row - (line.rowAtZero + line.slope * points[i].column);
                squares += r * r;
            }
        }
        line.rms = std::sqrt(squares / n);
        line.columns = static_cast<int>(n);
        bool dropped = false;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double r = points[i].row - (line.rowAtZero + line.slope * points[i].column);
            if (kept[i] && std::fabs(r) > 3.0 * line.rms && line.rms > 0.0) {
                kept[i] = false;
                dropped = true;
            }
        }
        if (!dropped) {
            break;
        }
    }
    line.found = true;
    line.degrees = std::atan(line.slope) / kRotationRadiansPerDegree;
    return line;
}

StreakBand BandAcrossStreak(const SampleFrame& frame) {
    StreakBand result;
    const std::vector<StreakPoint> points = FindStreak(frame);
    if (points.empty()) {
        return result;
    }
    // Rows' profile over the streak's columns, each column's sky (its median) removed.
    std::vector<double> profile(static_cast<std::size_t>(frame.height), 0.0);
    std::vector<double> column(profile.size());
    for (const StreakPoint& p : points) {
        for (int y = 0; y < frame.height; ++y) {
            column[static_cast<std::size_t>(y)] = Finite(frame.At(p.column, y));
        }
        std::vector<double> sorted = column;
        const double sky = MedianOf(sorted);
        for (std::size_t y = 0; y < column.size(); ++y) {
            profile[y] += column[y] - sky;
        }
    }
    double centre =
        static_cast<double>(std::max_element(profile.begin(), profile.end()) - profile.begin());
    double sigma = 3.0;
    for (int round = 0; round < 4; ++round) {
        const double reach = round == 0 ? 10.0 : std::max(4.0 * sigma, 2.0);
        const int first = std::max(0, static_cast<int>(std::floor(centre - reach)));
        const int last = std::min(frame.height - 1, static_cast<int>(std::ceil(centre + reach)));
        double w = 0.0;
        double m1 = 0.0;
        for (int y = first; y <= last; ++y) {
            const double v = std::max(profile[static_cast<std::size_t>(y)], 0.0);
            w += v;
            m1 += v * y;
        }
        if (!(w > 0.0)) {
            return result;
        }
        const double mean = m1 / w;
        double m2 = 0.0;
        for (int y = first; y <= last; ++y) {
            const double v = std::max(profile[static_cast<std::size_t>(y)], 0.0);
            m2 += v * (y - mean) * (y - mean);
        }
        centre = mean;
        sigma = std::sqrt(m2 / w);
    }
    result.found = true;
    result.centre = centre;
    result.sigma = sigma;
    const double reach = kStreakBandSigmas * sigma;
    result.band.top = std::max(0, static_cast<int>(std::floor(centre - reach)));
    result.band.bottom = std::min(frame.height - 1, static_cast<int>(std::ceil(centre + reach)));
    return result;
}

StraightenResult Straighten(const SampleFrame& frame) {
    StraightenResult result;
    result.line = FitStreak(FindStreak(frame));
    if (!result.line.found) {
        return result;
    }
    result.degrees = result.line.degrees;
    result.band = BandAcrossStreak(TurnFrame(frame, result.degrees));
    result.found = result.band.found;
    return result;
}
