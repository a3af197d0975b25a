/*
 * Builds the graph's axis scales and tick lists, lays out the plot rectangle from the margins, and
 * maps values to pixels and back. MapXExact and MapYExact hold the forward formulas. MapX and MapY
 * truncate them through TruncToPixel, and UnmapX and UnmapY invert them for a mouse position.
 * ZoomAbout reads the values under a screen point with Unmap, then solves the forward formula for
 * the pan that puts them back under that point at the new zoom. The wheel and key helpers only
 * choose the zoom and the point.
 */
#include "core/graph/GraphGeometry.h"

#include <cmath>

// The thresholds are inclusive: a span of exactly 1500 still gets 100, while 1500.5 gets 250. A
// NaN span fails every test and gets 1000.
int XTickStep(float span) {
    if (span <= 1500.0f)
        return 100;
    if (span <= 2500.0f)
        return 250;
    if (span <= 5000.0f)
        return 500;
    return 1000;
}

// A span of 8000 fails the first test and passes the second, giving 1000. A NaN span gets 5000.
int YTickStep(float span) {
    if (span <= 5000.0f)
        return 500;
    if (span <= 10000.0f)
        return 1000;
    if (span <= 25000.0f)
        return 2500;
    return 5000;
}

namespace {

// 0, or a little below the lowest value when the curve goes below 0 (a sky-subtracted
// profile), so that no sample falls below the plot and the lowest ones sit just above its
// bottom edge (which is outside the plot).
float YAxisStart(float smallestIntensity, float largestIntensity) {
    // A NaN or infinite smallest value, or any value at or above 0, keeps the axis at 0.
    if (!std::isfinite(smallestIntensity) || smallestIntensity >= 0.0f)
        return 0.0f;
    // Example: smallest -200 and largest 1800 give a span of 2000 and a start of -200 - 0.02 *
    // 2000 = -240. Without a finite largest value above the smallest, the span is the distance
    // from the smallest value up to 0.
    const float span = std::isfinite(largestIntensity) && largestIntensity > smallestIntensity
                           ? largestIntensity - smallestIntensity
                           : -smallestIntensity;
    return smallestIntensity - kYAxisMarginBelow * span;
}

} // namespace

AxisScale PixelAxisScale(float largestPixel, float largestIntensity, float smallestIntensity) {
    AxisScale s;
    s.xMin = 0.0f;
    s.xMax = largestPixel;
    s.xSpan = largestPixel;
    // yMin is set before ySpan is derived from it, so the span also covers the margin below 0.
    s.yMin = YAxisStart(smallestIntensity, largestIntensity);
    s.yMax = largestIntensity;
    s.ySpan = largestIntensity - s.yMin;
    s.xStep = XTickStep(s.xSpan);
    s.yStep = YTickStep(s.ySpan);
    return s;
}

AxisScale WavelengthAxisScale(float largestWavelength, float largestIntensity,
                              float smallestIntensity) {
    AxisScale s;
    s.xMin = kWavelengthAxisStart;
    s.xMax = largestWavelength;
    // The x span is measured from -250, so a largest wavelength of 7000 gives 7250 and a tick step
    // of 1000.
    s.xSpan = largestWavelength - kWavelengthAxisStart;
    s.yMin = YAxisStart(smallestIntensity, largestIntensity);
    s.yMax = largestIntensity;
    s.ySpan = largestIntensity - s.yMin;
    s.xStep = XTickStep(s.xSpan);
    s.yStep = YTickStep(s.ySpan);
    return s;
}

std::vector<int> TickValues(float min, float max, int step) {
    // More ticks than this cannot be told apart on any screen; the cap only guards against a
    // scale that would otherwise keep a paint busy for seconds.
    constexpr std::size_t kMaxTicks = 10000;
    std::vector<int> ticks;
    if (step <= 0 || !std::isfinite(min) || !std::isfinite(max))
        return ticks;
    // Ticks start at min truncated toward zero: -250.7 starts at -250 and 0.9 at 0. The counter is
    // long long, so adding the step cannot overflow int before the comparison with max ends the
    // loop.
    const int first = TruncToPixel(min);
    for (long long v = first; static_cast<float>(v) <= max && ticks.size() < kMaxTicks; v += step)
        ticks.push_back(static_cast<int>(v));
    return ticks;
}

GraphMargins MarginsForCharCell(int charWidth, int charHeight) {
    // Left 6 and right 5 character widths, top 5 and bottom 3 character heights. For example, an
    // 8x16 cell gives 48, 40, 80 and 48 pixels.
    return GraphMargins{6 * charWidth, 5 * charWidth, 5 * charHeight, 3 * charHeight};
}

PlotRect ComputePlotRect(int clientWidth, int clientHeight, const GraphMargins& margins,
                         bool wavelengthMode, int charHeight) {
    PlotRect r;
    r.x = margins.left;
    r.y = margins.top;
    // Nothing is clamped, so a client area smaller than the margins gives a negative width or
    // height.
    r.width = clientWidth - margins.left - margins.right;
    r.height = clientHeight - margins.top - margins.bottom;
    if (wavelengthMode)
        r.height -= 3 * charHeight;
    return r;
}

int TruncToPixel(float value) {
    // Far beyond any window, yet small enough for the drawing back end's fixed-point
    // coordinates.
    constexpr float kLimit = 4000000.0f;
    // NaN goes to the negative limit, far left of or far above the plot.
    if (std::isnan(value))
        return -static_cast<int>(kLimit);
    if (value > kLimit)
        return static_cast<int>(kLimit);
    if (value < -kLimit)
        return -static_cast<int>(kLimit);
    // The cast truncates toward zero, so every value between -1 and 1 becomes pixel 0.
    return static_cast<int>(value);
}

int NearestPixel(float value) {
    // Halves are taken away from zero before truncation: 12.5 gives 13 and -12.5 gives -13.
    return TruncToPixel(std::round(value));
}

float MapXExact(const AxisScale& scale, const GraphView& view, const PlotRect& rect, float x) {
    // The zoom multiplies the value before xMin is taken off, and the pan is multiplied by the
    // zoom. Example: xMin 0, xSpan 1000, width 500, plot at x 40, zoom 1, pan 0 and a value of 200
    // give 200 / 1000 * 500 + 40 = 140.
    return (view.zoom * x - scale.xMin) / scale.xSpan * static_cast<float>(rect.width) +
           static_cast<float>(rect.x) + static_cast<float>(view.panX) * view.zoom;
}

float MapYExact(const AxisScale& scale, const GraphView& view, const PlotRect& rect, float y) {
    // y is flipped: at zoom 1 without pan, yMin maps to the bottom edge rect.y + rect.height and
    // yMax maps to rect.y.
    return (1.0f - (view.zoom * y - scale.yMin) / scale.ySpan) * static_cast<float>(rect.height) +
           static_cast<float>(rect.y) + static_cast<float>(view.panY) * view.zoom;
}

int MapX(const AxisScale& scale, const GraphView& view, const PlotRect& rect, float x) {
    return TruncToPixel(MapXExact(scale, view, rect, x));
}

int MapY(const AxisScale& scale, const GraphView& view, const PlotRect& rect, float y) {
    return TruncToPixel(MapYExact(scale, view, rect, y));
}

float UnmapX(const AxisScale& scale, const GraphView& view, const PlotRect& rect, int mx) {
    // Solves MapXExact for x in reverse order. It removes the plot origin and the zoomed pan,
    // rescales to value units, adds xMin, then divides by the zoom. With the numbers above, pixel
    // 140 maps back to 200.
    return ((static_cast<float>(mx - rect.x) - static_cast<float>(view.panX) * view.zoom) *
                scale.xSpan / static_cast<float>(rect.width) +
            scale.xMin) /
           view.zoom;
}

float UnmapY(const AxisScale& scale, const GraphView& view, const PlotRect& rect, int my) {
    return ((1.0f - (static_cast<float>(my - rect.y) - static_cast<float>(view.panY) * view.zoom) /
                        static_cast<float>(rect.height)) *
                scale.ySpan +
            scale.yMin) /
           view.zoom;
}

namespace {

// The pan that puts the value at `fraction` of the scale (0 at the start, 1 at the end) at
// `offset` pixels into a plot `length` pixels long, at zoom z; `current` when the value is
// undefined (a zero span).
float PanFor(double offset, double fraction, double length, double z, float current) {
    // The forward formula gives offset = fraction * length + pan * z, so the pan is (offset -
    // fraction * length) / z. A zero span makes the fraction infinite or NaN, and then the current
    // pan is kept.
    const double pan = (offset - fraction * length) / z;
    return std::isfinite(pan) ? static_cast<float>(pan) : current;
}

} // namespace

void ZoomAbout(GraphView& view, float zoom, const AxisScale& scale, const PlotRect& rect, int px,
               int py) {
    // Zooms at or below 0.1, including 0 and negative values, are raised to kMinZoom, so z below
    // is never zero or negative.
    if (static_cast<double>(zoom) <= 0.1)
        zoom = kMinZoom;
    // The values under the point are read with the old view, before any of its fields change.
    const double x = UnmapX(scale, view, rect, px);
    const double y = UnmapY(scale, view, rect, py);
    const double z = zoom;
    // The fraction uses the new zoom z, as MapXExact does, so mapping x with the new view lands on
    // px again.
    view.panX = PanFor(px - rect.x, (z * x - scale.xMin) / scale.xSpan, rect.width, z, view.panX);
    view.panY =
        PanFor(py - rect.y, 1.0 - (z * y - scale.yMin) / scale.ySpan, rect.height, z, view.panY);
    view.zoom = zoom;
}

void ApplyWheelZoom(GraphView& view, int wheelRotation, const AxisScale& scale,
                    const PlotRect& rect, int px, int py) {
    // A rotation of 0 counts as zooming out.
    ZoomAbout(view, wheelRotation > 0 ? view.zoom + kZoomStep : view.zoom - kZoomStep, scale,
              rect, px, py);
}

void ApplyKeyZoomIn(GraphView& view, const AxisScale& scale, const PlotRect& rect) {
    // The centre is found by integer division: a width of 501 puts the point at rect.x + 250.
    ZoomAbout(view, view.zoom + kZoomStep, scale, rect, rect.x + rect.width / 2,
              rect.y + rect.height / 2);
}

void ApplyKeyZoomOut(GraphView& view, const AxisScale& scale, const PlotRect& rect) {
    ZoomAbout(view, view.zoom - kZoomStep, scale, rect, rect.x + rect.width / 2,
              rect.y + rect.height / 2);
}
