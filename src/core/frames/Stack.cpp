#include "core/frames/Stack.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace {

// The sample, or 0 for an infinity or a NaN (exponent bits all ones). Without a branch, so the
// loops that call it can become vector instructions.
double Finite(float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= (bits & 0x7f800000u) == 0x7f800000u ? 0u : ~0u;
    float kept = 0.f;
    std::memcpy(&kept, &bits, sizeof kept);
    return static_cast<double>(kept);
}

// profile at the fractional position x, Catmull-Rom between its samples, ends held.
double CubicAt(const std::vector<double>& p, double x) {
    const int n = static_cast<int>(p.size());
    const int i = static_cast<int>(std::floor(x));
    const double t = x - i;
    auto at = [&](int k) { return p[static_cast<std::size_t>(std::clamp(k, 0, n - 1))]; };
    const double p0 = at(i - 1);
    const double p1 = at(i);
    const double p2 = at(i + 1);
    const double p3 = at(i + 2);
    return p1 + 0.5 * t *
                    (p2 - p0 +
                     t * (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3 + t * (3.0 * (p1 - p2) + p3 - p0)));
}

// Mean squared difference of reference[x] and profile[x - s] over the columns both cover
// away from the ends (`margin` columns, the largest lag searched, left out at each end).
double Difference(const std::vector<double>& reference, const std::vector<double>& profile,
                  double s, int margin) {
    const int n = static_cast<int>(reference.size());
    double sum = 0.0;
    int count = 0;
    if (s == std::floor(s) && std::fabs(s) < n) {
        // A whole lag: the cubic gives the samples themselves, so they are read directly.
        const int lag = static_cast<int>(s);
        for (int x = margin; x < n - margin; ++x) {
            const double d = reference[static_cast<std::size_t>(x)] -
                             profile[static_cast<std::size_t>(std::clamp(x - lag, 0, n - 1))];
            sum += d * d;
            ++count;
        }
        return count > 0 ? sum / count : 0.0;
    }
    for (int x = margin; x < n - margin; ++x) {
        const double d = reference[static_cast<std::size_t>(x)] - CubicAt(profile, x - s);
        sum += d * d;
        ++count;
    }
    return count > 0 ? sum / count : 0.0;
}

// The profile less its median: the sky's level and the frames' differing brightness matter
// less than the features.
std::vector<double> Centred(std::vector<double> p) {
    std::vector<double> sorted = p;
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    for (double& v : p) {
        v -= *middle;
    }
    return p;
}

} // namespace

double MeasureProfileShift(const std::vector<double>& referenceIn,
                           const std::vector<double>& profileIn) {
    const int n = static_cast<int>(referenceIn.size());
    if (n < 8 || profileIn.size() != referenceIn.size()) {
        return 0.0;
    }
    const std::vector<double> reference = Centred(referenceIn);
    const std::vector<double> profile = Centred(profileIn);
    const int maxLag = std::min(kMaxStackShift, n / 4);
    int best = 0;
    double bestDifference = std::numeric_limits<double>::infinity();
    for (int lag = -maxLag; lag <= maxLag; ++lag) {
        const double d = Difference(reference, profile, lag, maxLag + 2);
        if (d < bestDifference) {
            bestDifference = d;
            best = lag;
        }
    }
    // Golden-section search for the least difference within a pixel of the best lag.
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double a = best - 1.0;
    double b = best + 1.0;
    double c = b - ratio * (b - a);
    double d = a + ratio * (b - a);
    double fc = Difference(reference, profile, c, maxLag + 2);
    double fd = Difference(reference, profile, d, maxLag + 2);
    while (b - a > 1e-4) {
        if (fc < fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - ratio * (b - a);
            fc = Difference(reference, profile, c, maxLag + 2);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + ratio * (b - a);
            fd = Difference(reference, profile, d, maxLag + 2);
        }
    }
    return 0.5 * (a + b);
}

void ProfilesOf(const float* values, int width, int height, FrameProfiles& profiles) {
    profiles.columns.assign(static_cast<std::size_t>(std::max(width, 0)), 0.0);
    profiles.rows.assign(static_cast<std::size_t>(std::max(height, 0)), 0.0);
    double* columns = profiles.columns.data();
    const std::size_t stride = static_cast<std::size_t>(std::max(width, 0));
    int y = 0;
    // Four rows at a time: each row's sum is still added up column after column, and each
    // column still gains the rows in their order, so the sums are those of a row at a time;
    // but the four running row sums no longer wait for one another.
    for (; y + 4 <= height; y += 4) {
        const float* r0 = values + static_cast<std::size_t>(y) * stride;
        const float* r1 = r0 + stride;
        const float* r2 = r1 + stride;
        const float* r3 = r2 + stride;
        double across[4] = {0.0, 0.0, 0.0, 0.0};
        for (int x = 0; x < width; ++x) {
            const double v0 = Finite(r0[x]);
            const double v1 = Finite(r1[x]);
            const double v2 = Finite(r2[x]);
            const double v3 = Finite(r3[x]);
            columns[x] = columns[x] + v0 + v1 + v2 + v3;
            across[0] += v0;
            across[1] += v1;
            across[2] += v2;
            across[3] += v3;
        }
        for (int k = 0; k < 4; ++k) {
            profiles.rows[static_cast<std::size_t>(y + k)] = across[k];
        }
    }
    for (; y < height; ++y) {
        const float* row = values + static_cast<std::size_t>(y) * stride;
        double across = 0.0;
        for (int x = 0; x < width; ++x) {
            const double v = Finite(row[x]);
            columns[x] += v;
            across += v;
        }
        profiles.rows[static_cast<std::size_t>(y)] = across;
    }
}

FrameShift MeasureShift(const FrameProfiles& reference, const FrameProfiles& frame) {
    FrameShift shift;
    if (reference.columns.size() != frame.columns.size() ||
        reference.rows.size() != frame.rows.size()) {
        return shift;
    }
    // MeasureProfileShift gives s with reference[x] ~ frame[x - s]: the frame's content moves
    // by +s to lie on the reference.
    shift.dx = MeasureProfileShift(reference.columns, frame.columns);
    shift.dy = MeasureProfileShift(reference.rows, frame.rows);
    return shift;
}

FrameShift MeasureShift(const SampleFrame& reference, const SampleFrame& frame) {
    if (reference.IsEmpty() || frame.IsEmpty() || reference.width != frame.width ||
        reference.height != frame.height) {
        return FrameShift{};
    }
    FrameProfiles a;
    FrameProfiles b;
    ProfilesOf(reference.values.data(), reference.width, reference.height, a);
    ProfilesOf(frame.values.data(), frame.width, frame.height, b);
    return MeasureShift(a, b);
}

SampleFrame ShiftFrame(const SampleFrame& frame, FrameShift shift,
                       std::vector<unsigned char>* covered) {
    SampleFrame moved = MakeSampleFrame(frame.width, frame.height);
    if (covered != nullptr) {
        covered->assign(moved.values.size(), 0);
    }
    if (moved.IsEmpty()) {
        return moved;
    }
    const int lastX = frame.width - 1;
    const int lastY = frame.height - 1;
    for (int y = 0; y < frame.height; ++y) {
        // A point counts when it falls on a pixel of the frame (half a pixel beyond the outer
        // centres); the edge pixels stand for it there.
        const double sy = std::clamp(y - shift.dy, -1.0, lastY + 1.0);
        if (sy < -0.5 || sy > lastY + 0.5) {
            continue;
        }
        const double syInside = std::clamp(sy, 0.0, static_cast<double>(lastY));
        const int y0 = std::min(static_cast<int>(syInside), std::max(lastY - 1, 0));
        const int y1 = std::min(y0 + 1, lastY);
        const double fy = syInside - y0;
        for (int x = 0; x < frame.width; ++x) {
            double sx = std::clamp(x - shift.dx, -1.0, lastX + 1.0);
            if (sx < -0.5 || sx > lastX + 0.5) {
                continue;
            }
            sx = std::clamp(sx, 0.0, static_cast<double>(lastX));
            const int x0 = std::min(static_cast<int>(sx), std::max(lastX - 1, 0));
            const int x1 = std::min(x0 + 1, lastX);
            const double fx = sx - x0;
            const double top =
                Finite(frame.At(x0, y0)) * (1.0 - fx) + Finite(frame.At(x1, y0)) * fx;
            const double bottom =
                Finite(frame.At(x0, y1)) * (1.0 - fx) + Finite(frame.At(x1, y1)) * fx;
            const std::size_t i =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                static_cast<std::size_t>(x);
            moved.values[i] = static_cast<float>(top * (1.0 - fy) + bottom * fy);
            if (covered != nullptr) {
                (*covered)[i] = 1;
            }
        }
    }
    return moved;
}

namespace {

// Where row y of a frame moved by dy comes from: false when it lies beyond the frame, else the
// two source rows and the weight of the second (ShiftFrame's arithmetic).
bool SourceRow(int y, double dy, int height, int& y0, int& y1, double& fy) {
    const int lastY = height - 1;
    const double sy = std::clamp(y - dy, -1.0, lastY + 1.0);
    if (sy < -0.5 || sy > lastY + 0.5) {
        return false;
    }
    const double syInside = std::clamp(sy, 0.0, static_cast<double>(lastY));
    y0 = std::min(static_cast<int>(syInside), std::max(lastY - 1, 0));
    y1 = std::min(y0 + 1, lastY);
    fy = syInside - y0;
    return true;
}

} // namespace

void ShiftedSourceRows(int height, FrameShift shift, int firstRow, int lastRow, int& first,
                       int& last) {
    first = height;
    last = -1;
    for (int y = firstRow; y <= lastRow; ++y) {
        int y0 = 0;
        int y1 = 0;
        double fy = 0.0;
        if (SourceRow(y, shift.dy, height, y0, y1, fy)) {
            first = std::min(first, y0);
            last = std::max(last, y1);
        }
    }
}

void ShiftedRows(const float* window, int windowFirst, int width, int height, FrameShift shift,
                 int firstRow, int rowCount, float* out) {
    const int lastX = width - 1;
    const std::size_t stride = static_cast<std::size_t>(width);
    for (int y = firstRow; y < firstRow + rowCount; ++y, out += stride) {
        int y0 = 0;
        int y1 = 0;
        double fy = 0.0;
        if (!SourceRow(y, shift.dy, height, y0, y1, fy)) {
            std::fill(out, out + stride, std::numeric_limits<float>::quiet_NaN());
            continue;
        }
        const float* r0 = window + static_cast<std::size_t>(y0 - windowFirst) * stride;
        const float* r1 = window + static_cast<std::size_t>(y1 - windowFirst) * stride;
        for (int x = 0; x < width; ++x) {
            double sx = std::clamp(x - shift.dx, -1.0, lastX + 1.0);
            if (sx < -0.5 || sx > lastX + 0.5) {
                out[x] = std::numeric_limits<float>::quiet_NaN();
                continue;
            }
            sx = std::clamp(sx, 0.0, static_cast<double>(lastX));
            const int x0 = std::min(static_cast<int>(sx), std::max(lastX - 1, 0));
            const int x1 = std::min(x0 + 1, lastX);
            const double fx = sx - x0;
            const double top = Finite(r0[x0]) * (1.0 - fx) + Finite(r0[x1]) * fx;
            const double bottom = Finite(r1[x0]) * (1.0 - fx) + Finite(r1[x1]) * fx;
            out[x] = static_cast<float>(top * (1.0 - fy) + bottom * fy);
        }
    }
}

SampleFrame StackFrames(const std::vector<SampleFrame>& frames,
                        const std::vector<FrameShift>& shifts) {
    if (frames.empty() || frames.front().IsEmpty()) {
        return SampleFrame{};
    }
    const int width = frames.front().width;
    const int height = frames.front().height;
    FrameStacker stacker;
    if (!stacker.Start(width, height)) {
        return SampleFrame{};
    }
    for (std::size_t k = 0; k < frames.size(); ++k) {
        if (frames[k].width != width || frames[k].height != height || frames[k].IsEmpty()) {
            continue;
        }
        stacker.Add(frames[k].values.data(), k < shifts.size() ? shifts[k] : FrameShift{});
    }
    return stacker.Mean();
}

bool FrameStacker::Start(int width, int height) {
    Clear();
    if (width <= 0 || height <= 0) {
        return false;
    }
    try {
        const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        sums_.assign(n, 0.0);
        x0_.resize(static_cast<std::size_t>(width));
        x1_.resize(static_cast<std::size_t>(width));
        fx_.resize(static_cast<std::size_t>(width));
        for (Interpolated& row : rows_) {
            row.values.resize(static_cast<std::size_t>(width));
        }
    } catch (const std::bad_alloc&) {
        Clear();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void FrameStacker::Clear() {
    width_ = height_ = 0;
    std::vector<double>().swap(sums_);
    std::vector<Covered>().swap(covered_);
    std::vector<int>().swap(x0_);
    std::vector<int>().swap(x1_);
    std::vector<double>().swap(fx_);
    for (Interpolated& row : rows_) {
        std::vector<double>().swap(row.values);
        row.source = -1;
    }
}

// Source row `y` of the frame being added, interpolated along the columns firstColumn ...
// endColumn - 1 as the x tables say: kept for the next output row, which reads it again.
const double* FrameStacker::Interpolate(const float* values, int y, int firstColumn,
                                        int endColumn) {
    for (const Interpolated& row : rows_) {
        if (row.source == y) {
            return row.values.data();
        }
    }
    // The older of the two rows gives way.
    Interpolated& row = rows_[rows_[0].age <= rows_[1].age ? 0 : 1];
    row.source = y;
    row.age = ++age_;
    const float* r = values + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    const int* x0 = x0_.data();
    const int* x1 = x1_.data();
    const double* fx = fx_.data();
    double* out = row.values.data();
    auto gathered = [&](int from, int to) {
        for (int x = from; x < to; ++x) {
            out[x] = Finite(r[x0[x]]) * (1.0 - fx[x]) + Finite(r[x1[x]]) * fx[x];
        }
    };
    gathered(firstColumn, run_.first);
    // The same arithmetic where the two samples are neighbours at a fixed offset: read in
    // order, which the compiler can turn into vector instructions.
    const float* __restrict from = r + run_.offset;
    const double* __restrict weight = fx;
    double* __restrict to = out;
    for (int x = run_.first; x < run_.end; ++x) {
        to[x] = Finite(from[x]) * (1.0 - weight[x]) + Finite(from[x + 1]) * weight[x];
    }
    gathered(std::max(run_.end, firstColumn), endColumn);
    return row.values.data();
}

// The columns firstColumn ... endColumn - 1 (or none) that read source columns x + offset and
// x + offset + 1: all but the few clamped at the frame's edges.
FrameStacker::Run FrameStacker::NeighbourRun(int firstColumn, int endColumn) const {
    Run run{firstColumn, firstColumn, 0};
    if (endColumn - firstColumn < 3) {
        return run;
    }
    const int middle = (firstColumn + endColumn) / 2;
    const int offset = x0_[static_cast<std::size_t>(middle)] - middle;
    auto neighbours = [&](int x) {
        return x0_[static_cast<std::size_t>(x)] == x + offset &&
               x1_[static_cast<std::size_t>(x)] == x + offset + 1;
    };
    int first = middle;
    while (first > firstColumn && neighbours(first - 1)) {
        --first;
    }
    int end = middle;
    while (end < endColumn && neighbours(end)) {
        ++end;
    }
    return first < end ? Run{first, end, offset} : run;
}

void FrameStacker::Add(const float* values, FrameShift shift) {
    if (width_ <= 0 || values == nullptr) {
        return;
    }
    // The arithmetic is ShiftFrame's, step for step, with what depends only on the column
    // worked out once per frame, and each source row interpolated along the columns once
    // (the two output rows that read it share it).
    const int lastX = width_ - 1;
    int firstColumn = width_;
    int endColumn = 0;
    for (int x = 0; x < width_; ++x) {
        double sx = std::clamp(x - shift.dx, -1.0, lastX + 1.0);
        if (sx < -0.5 || sx > lastX + 0.5) {
            continue;
        }
        sx = std::clamp(sx, 0.0, static_cast<double>(lastX));
        const int x0 = std::min(static_cast<int>(sx), std::max(lastX - 1, 0));
        x0_[static_cast<std::size_t>(x)] = x0;
        x1_[static_cast<std::size_t>(x)] = std::min(x0 + 1, lastX);
        fx_[static_cast<std::size_t>(x)] = sx - x0;
        firstColumn = std::min(firstColumn, x);
        endColumn = x + 1; // covered columns are one run: x - dx grows with x
    }
    for (Interpolated& row : rows_) {
        row.source = -1; // another frame
    }
    run_ = NeighbourRun(firstColumn, endColumn);
    const std::size_t stride = static_cast<std::size_t>(width_);
    int firstRow = height_;
    int endRow = 0;
    for (int y = 0; y < height_ && firstColumn < endColumn; ++y) {
        int y0 = 0;
        int y1 = 0;
        double fy = 0.0;
        if (!SourceRow(y, shift.dy, height_, y0, y1, fy)) {
            continue;
        }
        const double* top = Interpolate(values, y0, firstColumn, endColumn);
        const double* bottom = Interpolate(values, y1, firstColumn, endColumn);
        double* sums = sums_.data() + static_cast<std::size_t>(y) * stride;
        for (int x = firstColumn; x < endColumn; ++x) {
            // Rounded to a float as the moved frame holds it, then summed.
            sums[x] += static_cast<float>(top[x] * (1.0 - fy) + bottom[x] * fy);
        }
        firstRow = std::min(firstRow, y);
        endRow = y + 1; // covered rows are one run too
    }
    if (firstRow < endRow) {
        // Every pixel of the rectangle gained a sample: its count comes from the rectangles.
        covered_.push_back({firstColumn, endColumn, firstRow, endRow});
    }
}

SampleFrame FrameStacker::Mean() const {
    SampleFrame mean = MakeSampleFrame(width_, height_);
    if (mean.IsEmpty()) {
        return mean;
    }
    // How many frames cover each pixel, a row at a time: a rectangle adds 1 to its columns
    // from its first row on and takes it back at its end row.
    std::vector<int> change(static_cast<std::size_t>(width_) + 1, 0);
    std::vector<int> counts(static_cast<std::size_t>(width_), 0);
    const std::size_t stride = static_cast<std::size_t>(width_);
    for (int y = 0; y < height_; ++y) {
        bool changed = y == 0;
        for (const Covered& c : covered_) {
            const int step = (c.firstRow == y ? 1 : 0) - (c.endRow == y ? 1 : 0);
            if (step != 0) {
                change[static_cast<std::size_t>(c.firstColumn)] += step;
                change[static_cast<std::size_t>(c.endColumn)] -= step;
                changed = true;
            }
        }
        if (changed) {
            int running = 0;
            for (int x = 0; x < width_; ++x) {
                running += change[static_cast<std::size_t>(x)];
                counts[static_cast<std::size_t>(x)] = running;
            }
        }
        const double* sums = sums_.data() + static_cast<std::size_t>(y) * stride;
        float* out = mean.values.data() + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width_; ++x) {
            const int n = counts[static_cast<std::size_t>(x)];
            out[x] = n > 0 ? static_cast<float>(sums[x] / n) : 0.f;
        }
    }
    return mean;
}
