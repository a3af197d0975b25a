/*
 * Reproduces the toolkit's rotation in steps that share one PictureTurn: PictureTurnGeometry fixes
 * cosine, sine and the bounding box of the turned corners, TurnPictureRows fills any run of result
 * rows by mapping each pixel back into the source, and SourceRowsOfPictureTurn names the source
 * rows such a run reads, so callers can load only that window. TurnPicture chains them over a
 * whole picture.
 */
#include "pictures/PictureRotation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

struct Point {
    double x;
    double y;
};

// p turned about p0 (cosine and sine of the angle given), in screen-mirrored coordinates.
Point TurnPoint(double x, double y, double cosAngle, double sinAngle, const Point& p0) {
    // With the sine negated this is the inverse turn, which finds a result pixel's source point.
    return {p0.x + (x - p0.x) * cosAngle - (y - p0.y) * sinAngle,
            p0.y + (y - p0.y) * cosAngle + (x - p0.x) * sinAngle};
}

// Rounds half away from zero, as the toolkit's rounding does.
int Round(double v) {
    // e.g. 2.5 gives 3 and -2.5 gives -3, where std::floor(v + 0.5) alone would give -2 for -2.5.
    return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

constexpr double kOnGridPoint = 1e-10; // squared distance below which a source pixel is copied

} // namespace

PictureTurn PictureTurnGeometry(int width, int height, double radians, int centreX, int centreY) {
    PictureTurn turn;
    turn.sourceWidth = width;
    turn.sourceHeight = height;
    // Screen rows run downwards: a counter-clockwise turn on screen is a clockwise one in
    // these coordinates.
    const double angle = -radians;
    turn.cosAngle = std::cos(angle);
    turn.sinAngle = std::sin(angle);
    turn.centreX = centreX;
    turn.centreY = centreY;
    const Point p0{turn.centreX, turn.centreY};
    const double w = width;
    const double h = height;
    const Point p1 = TurnPoint(0, 0, turn.cosAngle, turn.sinAngle, p0);
    const Point p2 = TurnPoint(0, h, turn.cosAngle, turn.sinAngle, p0);
    const Point p3 = TurnPoint(w, 0, turn.cosAngle, turn.sinAngle, p0);
    const Point p4 = TurnPoint(w, h, turn.cosAngle, turn.sinAngle, p0);
    // The four turned corners are boxed with floor and ceil, so corners spanning x from -3.2 to
    // 7.6 give offsetX -4 and x2a 8, and a width of 13 columns below.
    const int x1a =
        static_cast<int>(std::floor(std::min(std::min(p1.x, p2.x), std::min(p3.x, p4.x))));
    const int y1a =
        static_cast<int>(std::floor(std::min(std::min(p1.y, p2.y), std::min(p3.y, p4.y))));
    const int x2a =
        static_cast<int>(std::ceil(std::max(std::max(p1.x, p2.x), std::max(p3.x, p4.x))));
    const int y2a =
        static_cast<int>(std::ceil(std::max(std::max(p1.y, p2.y), std::max(p3.y, p4.y))));
    turn.offsetX = x1a;
    turn.offsetY = y1a;
    turn.width = x2a - x1a + 1;
    turn.height = y2a - y1a + 1;
    return turn;
}

void TurnPictureRows(const PictureTurn& turn, const std::uint8_t* window, int windowFirst,
                     int firstRow, int rowCount, std::uint8_t* out) {
    const int w = turn.sourceWidth;
    const int h = turn.sourceHeight;
    const double cosAngle = turn.cosAngle;
    const double sinAngle = turn.sinAngle;
    const Point p0{turn.centreX, turn.centreY};
    const int x1a = turn.offsetX;
    const int y1a = turn.offsetY;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(w);
    auto at = [&](int x, int y) {
        return window + static_cast<std::size_t>(y - windowFirst) * rowBytes +
               3 * static_cast<std::size_t>(x);
    };
    std::uint8_t* dst = out;
    for (int y = firstRow; y < firstRow + rowCount; ++y) {
        for (int x = 0; x < turn.width; ++x, dst += 3) {
            // Result pixel (x, y) sits at (x + offsetX, y + offsetY) in source coordinates;
            // turning that back gives the source point it shows.
            const Point src = TurnPoint(x + x1a, y + y1a, cosAngle, -sinAngle, p0);
            // Points are accepted from a quarter pixel before row and column 0 to just under a
            // quarter pixel past the last ones; any other point is black.
            if (!(-0.25 < src.x && src.x < w - 0.75 && -0.25 < src.y && src.y < h - 0.75)) {
                dst[0] = dst[1] = dst[2] = 0;
                continue;
            }
            // The four enclosing grid points; one only near the picture's edges.
            int x1 = 0;
            int x2 = 0;
            int y1 = 0;
            int y2 = 0;
            // Inside the grid the two neighbouring columns are used; at or past the first or last
            // column only the nearest, which Round keeps within 0 ... w - 1.
            if (0 < src.x && src.x < w - 1) {
                x1 = Round(std::floor(src.x));
                x2 = Round(std::ceil(src.x));
            } else {
                x1 = x2 = Round(src.x);
            }
            if (0 < src.y && src.y < h - 1) {
                y1 = Round(std::floor(src.y));
                y2 = Round(std::ceil(src.y));
            } else {
                y1 = y2 = Round(src.y);
            }
            // Squared distances to (x1,y1), (x2,y1), (x2,y2) and (x1,y2); when x1 equals x2 or y1
            // equals y2 some coincide.
            const double d1 = (src.x - x1) * (src.x - x1) + (src.y - y1) * (src.y - y1);
            const double d2 = (src.x - x2) * (src.x - x2) + (src.y - y1) * (src.y - y1);
            const double d3 = (src.x - x2) * (src.x - x2) + (src.y - y2) * (src.y - y2);
            const double d4 = (src.x - x1) * (src.x - x1) + (src.y - y2) * (src.y - y2);
            const std::uint8_t* copy = nullptr;
            // A point within 1e-5 pixel of a grid point is copied from it, which also keeps the
            // weights below from dividing by zero.
            if (d1 < kOnGridPoint) {
                copy = at(x1, y1);
            } else if (d2 < kOnGridPoint) {
                copy = at(x2, y1);
            } else if (d3 < kOnGridPoint) {
                copy = at(x2, y2);
            } else if (d4 < kOnGridPoint) {
                copy = at(x1, y2);
            }
            if (copy != nullptr) {
                std::memcpy(dst, copy, 3);
                continue;
            }
            const std::uint8_t* v1 = at(x1, y1);
            const std::uint8_t* v2 = at(x2, y1);
            const std::uint8_t* v3 = at(x2, y2);
            const std::uint8_t* v4 = at(x1, y2);
            // e.g. a point on a row, 0.25 from x1 and 0.75 from x2, has d1 = d4 = 0.0625 and d2 =
            // d3 = 0.5625, weights 16 and about 1.78, so about 90% of the result comes from the x1
            // pixel.
            const double w1 = 1 / d1;
            const double w2 = 1 / d2;
            const double w3 = 1 / d3;
            const double w4 = 1 / d4;
            for (int c = 0; c < 3; ++c) {
                dst[c] = static_cast<std::uint8_t>(
                    (w1 * v1[c] + w2 * v2[c] + w3 * v3[c] + w4 * v4[c]) / (w1 + w2 + w3 + w4));
            }
        }
    }
}

void SourceRowsOfPictureTurn(const PictureTurn& turn, int firstRow, int lastRow, int& first,
                             int& last) {
    first = 0;
    last = -1;
    const int h = turn.sourceHeight;
    // An empty source or row range leaves first 0 and last -1, which callers take as reading
    // nothing.
    if (h <= 0 || turn.sourceWidth <= 0 || firstRow > lastRow) {
        return;
    }
    // The source row of a turned pixel is linear in its column and row: its extremes over the
    // rows lie at their corners, computed as TurnPictureRows computes them.
    const Point p0{turn.centreX, turn.centreY};
    double low = 0.0;
    double high = 0.0;
    bool seen = false;
    for (const int y : {firstRow, lastRow}) {
        for (const int x : {0, turn.width - 1}) {
            const Point src =
                TurnPoint(x + turn.offsetX, y + turn.offsetY, turn.cosAngle, -turn.sinAngle, p0);
            low = seen ? std::min(low, src.y) : src.y;
            high = seen ? std::max(high, src.y) : src.y;
            seen = true;
        }
    }
    // Pixels read rows only for -0.25 < y < h - 0.75, the rows on either side of y (or the
    // nearest one at the edges); a row to spare each way for rounding.
    if (high <= -1.0 || low >= h) {
        return;
    }
    // One row of margin each way, clamped: e.g. low 10.3 and high 20.6 in a 100-row picture give
    // rows 9 to 22.
    first = std::clamp(static_cast<int>(std::floor(low)) - 1, 0, h - 1);
    last = std::clamp(static_cast<int>(std::ceil(high)) + 1, 0, h - 1);
}

bool TurnPicture(PictureView source, double radians, int centreX, int centreY, Picture& turned,
                 int& offsetX, int& offsetY) {
    // Emptied first so every failure leaves `turned` empty; the offsets are only written on
    // success.
    turned = Picture();
    if (source.Empty()) {
        return false;
    }
    const PictureTurn turn =
        PictureTurnGeometry(source.width, source.height, radians, centreX, centreY);
    if (!turned.Allocate(turn.width, turn.height)) {
        return false;
    }
    offsetX = turn.offsetX;
    offsetY = turn.offsetY;
    // The whole source is the window, from row 0, and every result row is made in one call.
    TurnPictureRows(turn, source.rgb, 0, 0, turn.height, turned.Data());
    return true;
}
