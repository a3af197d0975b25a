#pragma once
// The arithmetic of the graph's overlays, free of any display so it can be checked headless:
// element-line labels and rows, where an element's arrow sits on the calibrated curve, the
// Doppler bracket's text, the legend's entries, and the colour band under the plot (its
// gradient stops and the light and dark feature lines of the calibrated spectrum).
//
// All pixel positions come from the graph's own mapping (core/GraphGeometry.h); the painter in
// views/ only strokes what is computed here.
#include "core/base/Colour.h"
#include "core/graph/GraphGeometry.h"
#include "core/graph/GraphOverlays.h"
#include "core/graph/GraphTicks.h"
#include "core/spectrum/Spectrum.h"

#include <cstddef>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Element lines and bands

// How single lines are marked, from the `referenceLineDisplay` setting. Any other text marks
// no single line and draws no label (bands are drawn in every style).
enum class ElementLineStyle { VerticalLine, Arrow, None };
inline constexpr const char* kVerticalLineStyle = "Vertical line";
inline constexpr const char* kArrowStyle = "Arrow";
ElementLineStyle ParseElementLineStyle(const std::string& text);

// "name : 6563" or "name : 4000-4100" (wavelengths "%.0f"); without a name only the numbers.
std::string ElementLabel(const ElementLine& line);

// Labels are staggered over ten rows, one character height apart, the first 100 pixels below
// the top of the window; the record at index i takes row i mod 10.
inline constexpr int kElementLabelRows = 10;
inline constexpr int kElementTopOffset = 100;
int ElementMarkerTop(std::size_t index, int charHeight);

// Where an element's arrow points: the calibrated point nearest to the wavelength, found by a
// walk from the middle of the series toward the wavelength (the end point of the walk is not
// examined), and whether the curve there stands above its surroundings.
struct ArrowTarget {
    bool valid = false; // false for an empty series: no arrow, no label
    int index = -1;     // the nearest point, -1 when none lay within 1000 A
    float y = 0.0f;     // its y, or that of the last point read when index is -1
    bool peak = false;  // the mean of the points 5, 10 and 15 either side is not above y
};
ArrowTarget FindArrowTarget(const SpectrumPoint* points, int count, float wavelength);

// The triangle and the label of an arrow at pixel row yPixel of the curve: above a peak
// pointing down, below a dip pointing up.
struct ArrowShape {
    int tipY = 0;
    int baseY = 0;
    int labelY = 0;
};
ArrowShape ArrowShapeAt(int yPixel, bool peak);

// Element labels never overlap each other, nor the axes' tick labels: each is placed at the
// first of its candidate positions where it lies inside `bounds` (the plot and the room right
// of it, above the x tick labels) and clear of the labels placed before it, in record order.
// A label with no such position is left out; its marker stays.
struct LabelSpot {
    int x = 0; // left edge
    int y = 0; // top edge
};
struct ElementLabelRequest {
    int width = 0;
    int height = 0;
    std::vector<LabelSpot> candidates; // in order of preference
};
struct PlacedLabel {
    bool shown = false;
    LabelSpot at;
};
std::vector<PlacedLabel> PlaceElementLabels(const std::vector<ElementLabelRequest>& requests,
                                            const LabelBox& bounds);

// Candidates beside a vertical marker at pixel column x for record `index`: right of the
// marker on the record's own row (ElementMarkerTop), then on the rows below it while they end
// above `bottom`, then on the rows above it; then the same rows left of the marker.
std::vector<LabelSpot> MarkerLabelCandidates(std::size_t index, int x, int width, int charHeight,
                                             int bottom);

// Candidates beside an arrow at column x: the arrow's own label row, then rows one text height
// further from the curve (up above a peak, down below a dip) while they stay between `top` and
// `bottom`; right of the arrow first, then left of it.
std::vector<LabelSpot> ArrowLabelCandidates(const ArrowShape& shape, bool peak, int x, int width,
                                            int height, int top, int bottom);

// ---------------------------------------------------------------------------------------------
// Plotted Doppler shifts

// "label +7" for a bracket drawn to the right (xb >= xa in pixels), "label  -8" otherwise: the
// sign character, then the shift in A "%.0f" (single precision).
std::string DopplerShiftText(const PlottedDopplerShift& shift, int xa, int xb);

// ---------------------------------------------------------------------------------------------
// Legend

struct LegendState {
    bool hasCalibrated = false;
    bool showCalibrated = true;
    bool hasCorrected = false;
    bool showCorrected = true;
    bool hasReference = false;
    bool hasIRCurve = false;
    bool showIRCurve = true;
};

struct LegendEntry {
    const char* text;
    SeriesSlot slot; // whose curve colour fills the square
};

// "Calibrated", "Corrected", "Reference", "IR curve", each when its curve has data and is
// switched on (the reference has no switch). The raw curve has no entry.
std::vector<LegendEntry> LegendEntries(const LegendState& state);

// ---------------------------------------------------------------------------------------------
// Colour band

struct ColourStop {
    float wavelength; // A
    ColourBytes colour;
};

// 3500 A to 7000 A in seven stops, violet to red.
const std::vector<ColourStop>& ColourBandStops();

// The band's features: the calibrated series cropped to 3500 ... 7000 A minus its own moving
// average over `window` points (the departures from the local continuum), one point per
// calibrated point in the range. Empty when the series holds nothing in the range.
Spectrum ColourBandFeatures(const Spectrum& calibrated, int window);

// The lightness change of a feature of residual r when the strongest expected feature is m
// (the largest calibrated y times `yMaxReduction`): trunc(r / m x 100 + 100), or 100 (no change)
// when |r| <= 100 or m is not a positive finite number.
int FeatureLightness(float residual, float m);

// The toolkit's lightness change: g clamped to 0 ... 200; below 100 toward black (c x g / 100),
// above toward white (255 + (200 - g) / 100 x (c - 255)). Alpha is kept.
ColourBytes ChangeLightness(const ColourBytes& colour, int g);

// The colour a left-to-right gradient from x0 (colour a) to x1 (colour b) has at the centre of
// pixel column x, x0 <= x < x1.
ColourBytes GradientColourAt(const ColourBytes& a, const ColourBytes& b, int x0, int x1, int x);

// One line of the colour band: pixel column and its colour after the change.
struct ColourBandLine {
    int x = 0;
    ColourBytes colour;
};

// Everything the colour band draws over its strip `strip` (x and width as the plot's), given
// the wavelength scale and view: the gradient segments as (x0, x1, colour a, colour b) and the
// feature lines in drawing order. A line changes the colour already painted in its column,
// so several features in one column compound as they would on the screen; a column outside the
// gradient starts from `outside` (the margin colour). Segments and lines stay within the
// strip's columns (and 0 ... clientWidth - 1): the band never runs into the margins.
struct ColourBandSegment {
    int x0 = 0;
    int x1 = 0;
    ColourBytes from;
    ColourBytes to;
};
struct ColourBandLayout {
    std::vector<ColourBandSegment> segments;
    std::vector<ColourBandLine> lines;
};
ColourBandLayout LayoutColourBand(const Spectrum& features, float largestCalibratedY,
                                  float yMaxReduction, const AxisScale& scale,
                                  const GraphView& view, const PlotRect& strip,
                                  const ColourBytes& outside, int clientWidth);
