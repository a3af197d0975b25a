/*
 * Computes, without drawing, what the graph's overlays put on screen. This covers element line
 * labels and arrows on the curve, label spots tried in order against a LabelPlacer, Doppler shift
 * text, legend entries and the colour band under the plot. The band path runs ColourBandFeatures,
 * which gives the residuals of the calibrated curve against a smoothed copy, into
 * LayoutColourBand. That function clips the gradient stops to the strip, then lightens or darkens
 * single columns through FeatureLightness and ChangeLightness.
 */
#include "core/graph/GraphOverlayLayout.h"

#include "core/base/TextFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// ---------------------------------------------------------------------------------------------
// Element lines and bands

ElementLineStyle ParseElementLineStyle(const std::string& text) {
    // Only an exact match of a style string counts; any other text, including an empty one, means
    // no marker.
    if (text == kVerticalLineStyle)
        return ElementLineStyle::VerticalLine;
    if (text == kArrowStyle)
        return ElementLineStyle::Arrow;
    return ElementLineStyle::None;
}

std::string ElementLabel(const ElementLine& line) {
    std::string label;
    if (!line.name.empty())
        label = line.name + " : ";
    // Wavelengths are printed without decimals. A second wavelength above 0 turns the label into a
    // range such as "Fe : 5270-5328".
    label += FormatFixed(line.wavelength, 0);
    if (line.secondWavelength > 0.0f)
        label += "-" + FormatFixed(line.secondWavelength, 0);
    return label;
}

int ElementMarkerTop(std::size_t index, int charHeight) {
    // Markers cycle through kElementLabelRows rows, so neighbouring labels are staggered, and
    // index kElementLabelRows starts again at the top row.
    return static_cast<int>(index % kElementLabelRows) * charHeight + kElementTopOffset;
}

ArrowTarget FindArrowTarget(const SpectrumPoint* points, int count, float wavelength) {
    ArrowTarget target;
    if (points == nullptr || count <= 0)
        return target;
    // This only says that a series was given. A one-point series makes i equal end at once, so the
    // walk examines nothing and no index is chosen.
    target.valid = true;

    // Walk from the middle toward the wavelength; the walk's end point is not examined.
    int i = count / 2;
    int direction = 1;
    int end = count - 1;
    // The direction is chosen once from the middle point. Above it the walk goes right toward
    // count - 1, otherwise left toward 0, so only that half is searched.
    if (points[i].x > wavelength) {
        direction = -1;
        end = 0;
    }
    // best starts at 1000, so a point 1000 or more away is never chosen. The strict comparison
    // keeps the first point met on a tie.
    float best = 1000.0f;
    float lastRead = points[i].y;
    while (i != end) {
        lastRead = points[i].y;
        const float d = std::fabs(points[i].x - wavelength);
        if (d < best) {
            best = d;
            target.index = i;
        }
        i += direction;
    }
    // With no point chosen, y is the last point read on the walk, or the middle point when the
    // walk was empty.
    target.y = target.index >= 0 ? points[target.index].y : lastRead;

    // The curve's level around the point: 5, 10 and 15 points either side, clamped to the
    // series (with no point found the offsets count from -1, as the walk left them).
    double sum = 0.0;
    for (int offset : {-15, -10, -5, 5, 10, 15}) {
        // Example: index 3 in a 100-point series reads points 0, 0, 0, 8, 13 and 18.
        const int at = std::clamp(target.index + offset, 0, count - 1);
        sum += points[at].y;
    }
    const double average = sum / 6.0;
    // The point counts as a peak when its y is at least the average of the six neighbours, so a
    // flat curve counts as a peak.
    target.peak = average <= static_cast<double>(target.y);
    return target;
}

ArrowShape ArrowShapeAt(int yPixel, bool peak) {
    ArrowShape shape;
    if (peak) {
        // Screen y grows downward. For a peak, the tip is 15 pixels above the curve, the base 10
        // above the tip and the label 30 above the curve. For a dip all three are mirrored below,
        // with the label level with the tip.
        shape.tipY = yPixel - 15;
        shape.baseY = shape.tipY - 10;
        shape.labelY = yPixel - 30;
    } else {
        shape.tipY = yPixel + 15;
        shape.baseY = shape.tipY + 10;
        shape.labelY = yPixel + 15;
    }
    return shape;
}

// ---------------------------------------------------------------------------------------------
// Plotted Doppler shifts

std::vector<PlacedLabel> PlaceElementLabels(const std::vector<ElementLabelRequest>& requests,
                                            const LabelBox& bounds) {
    // Requests are placed in order, and each takes the first candidate the placer accepts, so
    // earlier requests win contested space. A request with no accepted candidate keeps its
    // default-constructed entry.
    LabelPlacer placer(bounds);
    std::vector<PlacedLabel> placed(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const ElementLabelRequest& r = requests[i];
        for (const LabelSpot& spot : r.candidates) {
            if (placer.Place(LabelBox{spot.x, spot.y, r.width, r.height})) {
                placed[i] = PlacedLabel{true, spot};
                break;
            }
        }
    }
    return placed;
}

std::vector<LabelSpot> MarkerLabelCandidates(std::size_t index, int x, int width, int charHeight,
                                             int bottom) {
    std::vector<int> tops;
    const int own = ElementMarkerTop(index, charHeight);
    // Rows run first downward from the marker's own row while a whole label fits above bottom,
    // then upward from the row above it to kElementTopOffset. A charHeight of 0 or less gives no
    // rows and so no spots.
    if (charHeight > 0) {
        for (int top = own; top + charHeight <= bottom; top += charHeight)
            tops.push_back(top);
        for (int top = own - charHeight; top >= kElementTopOffset; top -= charHeight)
            tops.push_back(top);
    }
    std::vector<LabelSpot> spots;
    // Every row on the right, 5 pixels clear of the line, is tried before any row on the left.
    for (const int left : {x + 5, x - 5 - width})
        for (const int top : tops)
            spots.push_back(LabelSpot{left, top});
    return spots;
}

std::vector<LabelSpot> ArrowLabelCandidates(const ArrowShape& shape, bool peak, int x, int width,
                                            int height, int top, int bottom) {
    std::vector<int> tops;
    // A peak's label steps upward and a dip's downward, one label height per step. The loop stops
    // at the first row outside top and bottom, so a labelY already outside gives no spots.
    const int step = peak ? -height : height;
    if (height > 0)
        for (int y = shape.labelY; y >= top && y + height <= bottom; y += step)
            tops.push_back(y);
    std::vector<LabelSpot> spots;
    // The right side, 15 pixels from the arrow, comes first, then the left.
    for (const int left : {x + 15, x - 15 - width})
        for (const int y : tops)
            spots.push_back(LabelSpot{left, y});
    return spots;
}

std::string DopplerShiftText(const PlottedDopplerShift& shift, int xa, int xb) {
    const float delta = shift.shifted - shift.rest;
    const std::string number = FormatFixed(static_cast<double>(delta), 0);
    // A plus sign appears only when the shifted line is at or right of the rest line on screen;
    // otherwise a space precedes the number and its own sign. Example: rest 6563 and shifted 6570
    // with xb >= xa give the label followed by " +7".
    return shift.label + ' ' + (xb >= xa ? '+' : ' ') + number;
}

// ---------------------------------------------------------------------------------------------
// Legend

std::vector<LegendEntry> LegendEntries(const LegendState& s) {
    // The order is fixed: calibrated, corrected, reference, IR curve. The reference has no show
    // flag and is listed whenever it exists.
    std::vector<LegendEntry> entries;
    if (s.hasCalibrated && s.showCalibrated)
        entries.push_back({"Calibrated", SLOT_CALIBRATED});
    if (s.hasCorrected && s.showCorrected)
        entries.push_back({"Corrected", SLOT_CORRECTED});
    if (s.hasReference)
        entries.push_back({"Reference", SLOT_REFERENCE});
    if (s.hasIRCurve && s.showIRCurve)
        entries.push_back({"IR curve", SLOT_IR_CURVE});
    return entries;
}

// ---------------------------------------------------------------------------------------------
// Colour band

namespace {

constexpr float kBandStart = 3500.0f;
constexpr float kBandEnd = 7000.0f;

ColourBytes Opaque(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return ColourBytes{r, g, b, 255};
}

std::uint8_t ClampChannel(double v) {
    // Negative values and NaN, which fails v > 0, give 0. Values from 255 up give 255, and the
    // rest are truncated.
    if (!(v > 0.0))
        return 0;
    if (v >= 255.0)
        return 255;
    return static_cast<std::uint8_t>(v);
}

} // namespace

const std::vector<ColourStop>& ColourBandStops() {
    // The stops rise in wavelength from 3500 to 7000. The first two and the last two share a
    // colour, so the band is flat from 3500 to 4000 and from 6300 to 7000.
    static const std::vector<ColourStop> stops = {
        {3500.0f, Opaque(150, 28, 139)}, {4000.0f, Opaque(150, 28, 139)},
        {4800.0f, Opaque(41, 123, 219)}, {5200.0f, Opaque(47, 219, 28)},
        {5800.0f, Opaque(242, 219, 27)}, {6300.0f, Opaque(242, 30, 23)},
        {7000.0f, Opaque(242, 30, 23)},
    };
    return stops;
}

Spectrum ColourBandFeatures(const Spectrum& calibrated, int window) {
    Spectrum features = calibrated;
    // Any failure, or no points left between 3500 and 7000, returns an empty Spectrum, and
    // LayoutColourBand then lays out the gradient alone.
    if (features.Crop(kBandStart, kBandEnd) != 0 || features.count() == 0)
        return Spectrum();
    Spectrum continuum = features;
    if (continuum.Smooth(-1.0f, -1.0f, window) != 0)
        return Spectrum();
    // Each point finds its own average by an exact match of x (a binary search, not a scan).
    if (features.SubtractSeries(continuum) != 0)
        return Spectrum();
    return features;
}

int FeatureLightness(float residual, float m) {
    if (!(m > 0.0f) || !std::isfinite(m) || !(std::fabs(residual) > 100.0f))
        return 100;
    // Example: a residual of -300 against an m of 1000 gives 70, a darker column, and +300 gives
    // 130.
    const double g = static_cast<double>(residual / m) * 100.0 + 100.0;
    // Anything beyond the clamp of ChangeLightness acts like its end; keep the conversion
    // defined for huge residuals.
    return static_cast<int>(std::clamp(g, -1000.0, 1000.0));
}

ColourBytes ChangeLightness(const ColourBytes& colour, int g) {
    // Below 100 each channel scales toward 0: g 70 turns 200 into 140. Above 100 it moves toward
    // 255, reaching it at 200: g 150 turns 55 into 155.
    g = std::clamp(g, 0, 200);
    if (g == 100)
        return colour;
    const auto change = [g](std::uint8_t c) {
        if (g < 100)
            return ClampChannel(c * g / 100.0);
        return ClampChannel(255.0 + (200 - g) / 100.0 * (c - 255.0));
    };
    return ColourBytes{change(colour.red), change(colour.green), change(colour.blue), colour.alpha};
}

ColourBytes GradientColourAt(const ColourBytes& a, const ColourBytes& b, int x0, int x1, int x) {
    if (x1 <= x0)
        return a;
    // Colours are taken at pixel centres, so column x0 is already slightly past a. With x0 0 and
    // x1 10, column 0 gets t = 0.05.
    const double t = (static_cast<double>(x - x0) + 0.5) / static_cast<double>(x1 - x0);
    const auto mix = [t](std::uint8_t p, std::uint8_t q) { return ClampChannel(p + (q - p) * t); };
    return ColourBytes{mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue),
                       mix(a.alpha, b.alpha)};
}

ColourBandLayout LayoutColourBand(const Spectrum& features, float largestCalibratedY,
                                  float yMaxReduction, const AxisScale& scale,
                                  const GraphView& view, const PlotRect& strip,
                                  const ColourBytes& outside, int clientWidth) {
    ColourBandLayout layout;
    const std::vector<ColourStop>& stops = ColourBandStops();
    std::vector<ColourBandSegment> whole;
    // The loop ends at the last stop, or earlier at a stop whose successor's wavelength is not
    // above 0.
    for (std::size_t k = 0; k + 1 < stops.size() && stops[k + 1].wavelength > 0.0f; ++k) {
        const int x0 = MapX(scale, view, strip, stops[k].wavelength);
        const int x1 = MapX(scale, view, strip, stops[k + 1].wavelength);
        whole.push_back({x0, x1, stops[k].colour, stops[k + 1].colour});
    }
    // Only the strip's own columns are painted: after a display limit or a pan the band's ends
    // lie beyond the plot, and must not run into the margins. A segment cut at an edge starts
    // (or ends) with the colour the whole gradient has there.
    const int left = strip.x;
    const int right = strip.x + strip.width;
    for (const ColourBandSegment& s : whole) {
        const int x0 = std::max(s.x0, left);
        const int x1 = std::min(s.x1, right);
        if (x0 >= x1)
            continue;
        // A cut end's colour is computed at the clipped column, so it matches what the whole
        // gradient shows there.
        const ColourBytes from = x0 == s.x0 ? s.from : GradientColourAt(s.from, s.to, s.x0, s.x1, x0);
        const ColourBytes to = x1 == s.x1 ? s.to : GradientColourAt(s.from, s.to, s.x0, s.x1, x1);
        layout.segments.push_back({x0, x1, from, to});
    }
    // A client width of 0 or less, or no features, returns the clipped gradient with no column
    // lines.
    if (clientWidth <= 0 || features.count() == 0)
        return layout;

    // The colour each visible column holds, starting from what the gradient painted there.
    std::vector<ColourBytes> column(static_cast<std::size_t>(clientWidth), outside);
    std::vector<bool> changed(column.size(), false);
    // This fill uses the unclipped segments, limited only to the client area, so each column
    // starts with the gradient's colour even where the band reaches past the strip.
    for (const ColourBandSegment& s : whole)
        for (int x = std::max(s.x0, 0); x < std::min(s.x1, clientWidth); ++x)
            column[static_cast<std::size_t>(x)] = GradientColourAt(s.from, s.to, s.x0, s.x1, x);

    // Residuals are measured against the largest calibrated value times yMaxReduction.
    const float m = largestCalibratedY * yMaxReduction;
    const SpectrumPoint* points = features.points();
    for (int i = 0; i < features.count(); ++i) {
        const int g = FeatureLightness(points[i].y, m);
        if (g == 100)
            continue;
        const int x = MapX(scale, view, strip, points[i].x);
        // Features outside the strip or the client area are skipped. Several features on one
        // column compound, each changing the colour the previous one left.
        if (x < std::max(left, 0) || x >= std::min(right, clientWidth))
            continue;
        const std::size_t at = static_cast<std::size_t>(x);
        column[at] = ChangeLightness(column[at], g);
        changed[at] = true;
    }
    // One opaque line per column covers the column whole: only the last colour shows, so one
    // line per changed column draws the same picture as one per feature.
    for (int x = 0; x < clientWidth; ++x)
        if (changed[static_cast<std::size_t>(x)])
            layout.lines.push_back({x, column[static_cast<std::size_t>(x)]});
    return layout;
}
