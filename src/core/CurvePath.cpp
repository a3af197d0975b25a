#include "core/CurvePath.h"

#include <cstddef>

std::vector<PixelPoint> ReduceToColumnExtremes(const std::vector<PixelPoint>& points) {
    std::vector<PixelPoint> out;
    out.reserve(points.size());
    std::size_t i = 0;
    while (i < points.size()) {
        std::size_t end = i + 1;
        while (end < points.size() && points[end].x == points[i].x)
            ++end;
        if (end - i <= 2) {
            out.insert(out.end(), points.begin() + static_cast<std::ptrdiff_t>(i),
                       points.begin() + static_cast<std::ptrdiff_t>(end));
        } else {
            // Lowest and highest point of the column, in their original order; the first of
            // equal values wins. A flat column keeps its two ends.
            std::size_t lo = i;
            std::size_t hi = i;
            for (std::size_t k = i + 1; k < end; ++k) {
                if (points[k].y < points[lo].y)
                    lo = k;
                if (points[k].y > points[hi].y)
                    hi = k;
            }
            if (lo == hi) {
                out.push_back(points[i]);
                out.push_back(points[end - 1]);
            } else {
                out.push_back(points[lo < hi ? lo : hi]);
                out.push_back(points[lo < hi ? hi : lo]);
            }
        }
        i = end;
    }
    return out;
}

std::vector<std::vector<PixelPoint>> SplitAtPointsAboveTop(const std::vector<PixelPoint>& points) {
    std::vector<std::vector<PixelPoint>> lines;
    std::vector<PixelPoint> current;
    for (const PixelPoint& p : points) {
        if (!current.empty() && current.back().y <= 0) {
            if (current.size() >= 2)
                lines.push_back(std::move(current));
            current.clear();
        }
        current.push_back(p);
    }
    if (current.size() >= 2)
        lines.push_back(std::move(current));
    return lines;
}
