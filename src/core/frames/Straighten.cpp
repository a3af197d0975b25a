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

// Lowers `step` to the smallest gap between two different values of `column` (sorted here).
void NarrowStep(std::vector<double>& column, double& step) {
    std::sort(column.begin(), column.end());
    for (std::size_t i = 1; i < column.size(); ++i) {
        const double gap = column[i] - column[i - 1];
        if (gap > 0.0 && (step == 0.0 || gap < step)) {
            step = gap;
        }
    }
}

double QuantisationStep(const SampleFrame& frame) {
    double step = 0.0;
    std::vector<double> column(static_cast<std::size_t>(frame.height));
    const int stride = std::max(1, frame.width / kStepColumns);
    for (int x = 0; x < frame.width; x += stride) {
        for (int y = 0; y < frame.height; ++y) {
            column[static_cast<std::size_t>(y)] = Finite(frame.At(x, y));
        }
        NarrowStep(column, step);
    }
    return step;
}

// The same over the gathered columns (all of a narrow frame's, so then the same step).
double QuantisationStep(const StreakColumns& columns) {
    double step = 0.0;
    const std::size_t height = static_cast<std::size_t>(columns.height);
    std::vector<double> column(height);
    const std::size_t count = columns.columns.size();
    const std::size_t stride = std::max<std::size_t>(1, count / kStepColumns);
    for (std::size_t k = 0; k < count; k += stride) {
        const float* values = columns.Column(k);
        for (std::size_t y = 0; y < height; ++y) {
            column[y] = Finite(values[y]);
        }
        NarrowStep(column, step);
    }
    return step;
}

// Centroid of the samples above `sky` in rows around `about`; false when there is none.
bool ColumnCentroid(const std::vector<double>& column, double sky, double about, double& centre) {
    const int height = static_cast<int>(column.size());
    const int first = std::max(0, static_cast<int>(std::lround(about)) - kCentroidReach);
    const int last = std::min(height - 1, static_cast<int>(std::lround(about)) + kCentroidReach);
    double weight = 0.0;
    double moment = 0.0;
    for (int row = first; row <= last; ++row) {
        const double above = column[static_cast<std::size_t>(row)] - sky;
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

namespace {

// The streak in one column (`column`, its samples made finite, top to bottom): false when its
// brightest row does not stand out of the sky; else `point` (column left to the caller) and the
// column's sky. `sorted` and `deviations` are scratch space of the column's size.
bool StreakInColumn(const std::vector<double>& column, double step, std::vector<double>& sorted,
                    std::vector<double>& deviations, StreakPoint& point, double& sky) {
    const std::size_t brightest =
        static_cast<std::size_t>(std::max_element(column.begin(), column.end()) - column.begin());
    const double peak = column[brightest];
    sorted = column;
    sky = MedianOf(sorted);
    for (std::size_t i = 0; i < column.size(); ++i) {
        deviations[i] = std::fabs(column[i] - sky);
    }
    // Quantised or very clean data can have no spread at all: when most of the sky sits on
    // one level the deviations' median is 0, and one quantisation step (one grey level of
    // a picture) stands in for the noise; a millionth of the sky for data without steps.
    const double noise =
        std::max({kMadToSigma * MedianOf(deviations), step, 1e-6 * std::fabs(sky)});
    if (!(peak - sky > kStreakSignificance * std::max(noise, 1e-12))) {
        return false;
    }
    double centre = static_cast<double>(brightest);
    if (!ColumnCentroid(column, sky, centre, centre) ||
        !ColumnCentroid(column, sky, centre, centre)) {
        return false;
    }
    point.row = centre;
    point.signal = peak - sky;
    return true;
}

// A streak point with the column's sky and where the column lies among those searched.
struct ColumnStreak {
    StreakPoint point;
    std::size_t index = 0;
    double sky = 0.0;
};

std::vector<ColumnStreak> StreakOfColumns(const StreakColumns& columns) {
    std::vector<ColumnStreak> found;
    if (columns.columns.empty() || columns.height < 3) {
        return found;
    }
    const std::size_t height = static_cast<std::size_t>(columns.height);
    std::vector<double> column(height);
    std::vector<double> sorted(height);
    std::vector<double> deviations(height);
    const double step = QuantisationStep(columns);
    for (std::size_t k = 0; k < columns.columns.size(); ++k) {
        const float* values = columns.Column(k);
        for (std::size_t y = 0; y < height; ++y) {
            column[y] = Finite(values[y]);
        }
        ColumnStreak streak;
        if (StreakInColumn(column, step, sorted, deviations, streak.point, streak.sky)) {
            streak.point.column = columns.columns[k];
            streak.index = k;
            found.push_back(streak);
        }
    }
    return found;
}

} // namespace

std::vector<StreakPoint> FindStreak(const SampleFrame& frame) {
    std::vector<StreakPoint> points;
    if (frame.IsEmpty() || frame.height < 3) {
        return points;
    }
    const std::size_t height = static_cast<std::size_t>(frame.height);
    std::vector<double> column(height);
    std::vector<double> sorted(height);
    std::vector<double> deviations(height);
    const double step = QuantisationStep(frame);
    for (int x = 0; x < frame.width; ++x) {
        for (int y = 0; y < frame.height; ++y) {
            column[static_cast<std::size_t>(y)] = Finite(frame.At(x, y));
        }
        StreakPoint point;
        double sky = 0.0;
        if (StreakInColumn(column, step, sorted, deviations, point, sky)) {
            point.column = x;
            points.push_back(point);
        }
    }
    return points;
}

std::vector<StreakPoint> FindStreak(const StreakColumns& columns) {
    std::vector<StreakPoint> points;
    for (const ColumnStreak& s : StreakOfColumns(columns)) {
        points.push_back(s.point);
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

namespace {

// The band over the rows' profile across a level streak (sky removed): its centroid and second
// moment within four sigmas of the centre, refined three times from the brightest row.
StreakBand BandOfProfile(const std::vector<double>& profile) {
    StreakBand result;
    double centre =
        static_cast<double>(std::max_element(profile.begin(), profile.end()) - profile.begin());
    double sigma = 3.0;
    for (int round = 0; round < 4; ++round) {
        const double reach = round == 0 ? 10.0 : std::max(4.0 * sigma, 2.0);
        const int first = std::max(0, static_cast<int>(std::floor(centre - reach)));
        const int last = std::min(static_cast<int>(profile.size()) - 1,
                                  static_cast<int>(std::ceil(centre + reach)));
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
    result.band.bottom =
        std::min(static_cast<int>(profile.size()) - 1, static_cast<int>(std::ceil(centre + reach)));
    return result;
}

} // namespace

StreakBand BandAcrossStreak(const SampleFrame& frame) {
    const std::vector<StreakPoint> points = FindStreak(frame);
    if (points.empty()) {
        return StreakBand{};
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
    return BandOfProfile(profile);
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

const float* StreakColumns::Column(std::size_t k) const {
    return values.data() + k * static_cast<std::size_t>(height);
}

StreakColumns ChooseStreakColumns(int width, int height) {
    StreakColumns chosen;
    if (width <= 0 || height <= 0) {
        return chosen;
    }
    chosen.width = width;
    chosen.height = height;
    const int count = std::min(width, kStreakColumnLimit);
    chosen.columns.resize(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        // Evenly spread, first and last column included.
        chosen.columns[static_cast<std::size_t>(k)] =
            count == 1 ? 0
                       : static_cast<int>(static_cast<long long>(k) * (width - 1) / (count - 1));
    }
    chosen.values.assign(static_cast<std::size_t>(count) * static_cast<std::size_t>(height), 0.f);
    return chosen;
}

void GatherStreakColumns(const float* rows, int firstRow, int rowCount, StreakColumns& columns) {
    const std::size_t width = static_cast<std::size_t>(columns.width);
    const std::size_t height = static_cast<std::size_t>(columns.height);
    for (int r = 0; r < rowCount; ++r) {
        const float* row = rows + static_cast<std::size_t>(r) * width;
        float* out = columns.values.data() + static_cast<std::size_t>(firstRow + r);
        for (const int x : columns.columns) {
            *out = row[x];
            out += height;
        }
    }
}

StraightenResult Straighten(const StreakColumns& columns) {
    StraightenResult result;
    const std::vector<ColumnStreak> streak = StreakOfColumns(columns);
    std::vector<StreakPoint> points;
    for (const ColumnStreak& s : streak) {
        points.push_back(s.point);
    }
    result.line = FitStreak(points);
    if (!result.line.found || streak.empty()) {
        return result;
    }
    result.degrees = result.line.degrees;
    // Each streak column's samples, sky removed, laid on the rows of the turned frame they turn
    // to (linear between samples; 0, the turned frame's fill, beyond the frame): the cross
    // profile of the level streak, without turning the frame.
    const FrameTurn turn = TurnGeometry(columns.width, columns.height, result.degrees);
    std::vector<double> profile(static_cast<std::size_t>(turn.height), 0.0);
    const double lastRow = columns.height - 1;
    for (const ColumnStreak& s : streak) {
        const float* values = columns.Column(s.index);
        const double dx = s.point.column - turn.centreX;
        for (int ty = 0; ty < turn.height; ++ty) {
            const double y =
                turn.centreY + (ty + turn.originY - turn.centreY + dx * turn.sine) / turn.cosine;
            double v = 0.0;
            if (y >= -0.5 && y <= lastRow + 0.5) {
                const double at = std::clamp(y, 0.0, lastRow);
                const int y0 = std::min(static_cast<int>(at), std::max(columns.height - 2, 0));
                const int y1 = std::min(y0 + 1, columns.height - 1);
                const double f = at - y0;
                v = (1.0 - f) * Finite(values[static_cast<std::size_t>(y0)]) +
                    f * Finite(values[static_cast<std::size_t>(y1)]);
            }
            profile[static_cast<std::size_t>(ty)] += v - s.sky;
        }
    }
    result.band = BandOfProfile(profile);
    result.found = result.band.found;
    return result;
}
