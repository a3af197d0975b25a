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
        if (end - i <= 4) {
            out.insert(out.end(), points.begin() + static_cast<std::ptrdiff_t>(i),
                       points.begin() + static_cast<std::ptrdiff_t>(end));
        } else {
            std::size_t lo = i;
            std::size_t hi = i;
            for (std::size_t k = i + 1; k < end; ++k) {
                if (points[k].y < points[lo].y)
                    lo = k;
                if (points[k].y > points[hi].y)
                    hi = k;
            }
            const std::size_t first = lo < hi ? lo : hi;
            const std::size_t second = lo < hi ? hi : lo;
            const std::size_t last = end - 1;
            out.push_back(points[i]);
            if (first != i)
                out.push_back(points[first]);
            if (second != first && second != last)
                out.push_back(points[second]);
            if (last != first)
                out.push_back(points[last]);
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
