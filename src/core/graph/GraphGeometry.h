#pragma once
// Axis scales, tick steps, the plot rectangle and the value <-> pixel mapping of the spectrum
// graph, plus its zoom steps. Display-free so the arithmetic can be checked without a window.
//
// The mapping is done in single precision and truncated toward zero on purpose: picked pixels
// and wavelengths must come out exactly as the user sees them on the axis.
#include <vector>

// The graph's five curves. Slot 0 is drawn with the pixel scale, all others with the
// wavelength scale.
enum SeriesSlot : unsigned {
    SLOT_RAW = 0,
    SLOT_CALIBRATED = 1,
    SLOT_REFERENCE = 2,
    SLOT_IR_CURVE = 3,
    SLOT_CORRECTED = 4,
    SERIES_SLOT_COUNT = 5
};

// Which AxisScale a paint uses: 0 while the profile is uncalibrated, 1 once it is calibrated.
enum AxisMode : int { AXIS_PIXEL = 0, AXIS_WAVELENGTH = 1 };

// One axis state. xSpan and ySpan are the divisors of the mapping (max - min).
struct AxisScale {
    float xMin = 0.0f;
    float xMax = 0.0f;
    float xSpan = 0.0f;
    int xStep = 100;
    float yMin = 0.0f;
    float yMax = 0.0f;
    float ySpan = 0.0f;
    int yStep = 500;
};

// Tick distances chosen from the spans: x 100/250/500/1000, y 500/1000/2500/5000.
int XTickStep(float span);
int YTickStep(float span);

// Pixel mode: both axes from 0 to the largest value of the raw curve. When the smallest
// intensity is below 0, y starts below it by kYAxisMarginBelow of the curve's span.
AxisScale PixelAxisScale(float largestPixel, float largestIntensity,
                         float smallestIntensity = 0.0f);
// Wavelength mode: x from -250 A (room left of the zero order) to the largest wavelength,
// y from 0 (or below the smallest intensity, as above) to the largest calibrated intensity.
AxisScale WavelengthAxisScale(float largestWavelength, float largestIntensity,
                              float smallestIntensity = 0.0f);
inline constexpr float kWavelengthAxisStart = -250.0f;
inline constexpr float kYAxisMarginBelow = 0.02f;

// Tick values: from trunc(min) while the value (as float) is at most max, in steps of `step`.
// Bounded so a degenerate scale cannot hang a paint.
std::vector<int> TickValues(float min, float max, int step);

struct PlotRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Left and top edges are inside, right and bottom edges outside.
    bool Contains(int px, int py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
};

// Margins around the plot in pixels, from the character cell.
struct GraphMargins {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};
GraphMargins MarginsForCharCell(int charWidth, int charHeight);

// Client area minus the margins; in wavelength mode another 3 character heights are kept free
// at the bottom for the colour band.
PlotRect ComputePlotRect(int clientWidth, int clientHeight, const GraphMargins& margins,
                         bool wavelengthMode, int charHeight);

// The view state every mapping needs: magnification about value 0, pan in screen pixels.
// The pan is in pixels before the zoom (the mapping multiplies it by the zoom). It is not
// whole: a zoom about a point keeps that point where it was, step after step.
struct GraphView {
    float zoom = 1.0f;
    float panX = 0.0f;
    float panY = 0.0f;
};

// Float to pixel by truncation toward zero. Out-of-range and NaN results (a zero span, an
// extreme zoom) are clamped far outside any window so drawing stays defined.
int TruncToPixel(float value);
// The pixel column under an x value of the pixel scale: the nearest whole column (halves away
// from zero), clamped as TruncToPixel. The readout prints it and the calibration pick takes it,
// so the column the user reads is the column the boxes get.
int NearestPixel(float value);

int MapX(const AxisScale& scale, const GraphView& view, const PlotRect& rect, float x);
int MapY(const AxisScale& scale, const GraphView& view, const PlotRect& rect, float y);
// The same mapping before truncation, for clipping a curve to the plot first.
float MapXExact(const AxisScale& scale, const GraphView& view, const PlotRect& rect, float x);
float MapYExact(const AxisScale& scale, const GraphView& view, const PlotRect& rect, float y);
// The inverse mapping for a mouse position.
float UnmapX(const AxisScale& scale, const GraphView& view, const PlotRect& rect, int mx);
float UnmapY(const AxisScale& scale, const GraphView& view, const PlotRect& rect, int my);

// Zoom limits and steps of the wheel and the "+"/"-" keys.
inline constexpr float kZoomStep = 0.1f;
inline constexpr float kMinZoom = 0.1f;
// Sets the zoom (clamped at 0.1) and moves the pan so that the values under the screen point
// (px, py) stay under it: the region being studied stays in view. A scale of zero span keeps
// the pan.
void ZoomAbout(GraphView& view, float zoom, const AxisScale& scale, const PlotRect& rect, int px,
               int py);
// One wheel notch about the pointer: in for a positive rotation, out otherwise.
void ApplyWheelZoom(GraphView& view, int wheelRotation, const AxisScale& scale,
                    const PlotRect& rect, int px, int py);
// "+" zooms in without limit, "-" out; both about the plot's centre.
void ApplyKeyZoomIn(GraphView& view, const AxisScale& scale, const PlotRect& rect);
void ApplyKeyZoomOut(GraphView& view, const AxisScale& scale, const PlotRect& rect);
