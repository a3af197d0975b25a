/*
 * Strokes the graph's overlays from positions that the layout code has already worked out, taking
 * everything it needs from one OverlayFrame built by the caller. The public functions set the
 * pens, brushes and fonts they use on both contexts and leave them changed. Strokes that must stay
 * inside the plot go through the graphics context, which arrives clipped to the plot. Text,
 * arrows, the legend and the colour band go on the wxDC while an Unclipped guard has lifted that
 * clip. Element lines settle all their labels against each other before any of them is drawn.
 */
#include "views/GraphOverlayPainter.h"

#include "core/base/FixedText.h"
#include "views/ColourFromBytes.h"
#include "views/DrawAlignedText.h"

#include <wx/graphics.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Bands are filled with the line colour at this opacity.
constexpr unsigned char kBandAlpha = 60;

// The paint's graphics context is clipped to the plot, and on some platforms (GTK) it draws
// through the same surface as the paint context, whose drawing it then clips too. Labels,
// arrows and the colour band are not clipped: the clip is lifted while they are drawn.
class Unclipped {
public:
    // Lifts the clip on construction and restores it on destruction, so the unclipped stretch is
    // exactly the guard's scope; it restores the plot clip rather than any earlier clip, so it is
    // only correct while the caller keeps the context clipped to this plot.
    Unclipped(wxGraphicsContext& gc, const PlotRect& plot) : m_gc(gc), m_plot(plot) {
        m_gc.ResetClip();
    }
    ~Unclipped() { m_gc.Clip(m_plot.x, m_plot.y, m_plot.width, m_plot.height); }
    Unclipped(const Unclipped&) = delete;
    Unclipped& operator=(const Unclipped&) = delete;

private:
    wxGraphicsContext& m_gc;
    PlotRect m_plot;
};

// Screen y of the data value zero, where element lines, bands and Doppler brackets stand.
int Baseline(const OverlayFrame& f) {
    return MapY(f.scale, f.view, f.plot, 0.0f);
}

// The triangle is 10 pixels wide at its base, and its tip and base rows come from ArrowShapeAt for
// the curve point's screen y; the label is drawn only when the caller passes it non-empty, which
// it does for labels the placement kept.
void DrawArrow(wxDC& dc, const wxColour& colour, const ArrowTarget& target, int x,
               const OverlayFrame& f, const wxString& label, const LabelSpot& labelAt) {
    const ArrowShape shape = ArrowShapeAt(MapY(f.scale, f.view, f.plot, target.y), target.peak);
    // Tip toward the curve: down onto a peak, up into a dip.
    const int side = target.peak ? 5 : -5;
    const wxPoint triangle[3] = {wxPoint(x, shape.tipY), wxPoint(x + side, shape.baseY),
                                 wxPoint(x - side, shape.baseY)};
    dc.SetPen(wxPen(colour, 2, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
    dc.DrawPolygon(3, triangle, 0, 0, wxODDEVEN_RULE);
    if (!label.empty())
        dc.DrawText(label, labelAt.x, labelAt.y);
}

} // namespace

// With a character height of 16 the strip runs from 48 pixels above the client's bottom edge down
// to that edge, across the plot's horizontal extent.
PlotRect ColourBandStrip(const OverlayFrame& f) {
    return PlotRect{f.plot.x, f.client.y - 3 * f.charHeight, f.plot.width, 3 * f.charHeight};
}

// Works in two passes: the first maps each line to screen x and collects one label request per
// line, so PlaceElementLabels can settle all labels together; the second draws from the placed
// results, indexing markers, requests and placed in step with lines.
void PaintElementLines(wxDC& dc, wxGraphicsContext& gc, const OverlayFrame& f,
                       const std::vector<ElementLine>& lines, const Spectrum& calibrated) {
    if (lines.empty())
        return;
    const ColourBytes& c = f.settings.referenceLineColor;
    const wxColour colour = ColourFromBytes(c);
    const wxColour translucent(c.red, c.green, c.blue, kBandAlpha);
    const wxPen linePen(colour, 1, wxPENSTYLE_SOLID);
    const ElementLineStyle style =
        ParseElementLineStyle(std::string(FieldText(f.settings.referenceLineDisplay)));
    dc.SetFont(f.smallFont);
    gc.SetBrush(wxBrush(translucent, wxBRUSHSTYLE_SOLID));
    const int yBase = Baseline(f);
    // Labels stay above the plot's bottom edge, below which the x tick labels are drawn.
    const int bottom = f.plot.y + f.plot.height;

    struct Marker {
        int x1 = 0;
        int x2 = 0;
        wxString label;
        ArrowTarget target;
    };
    std::vector<Marker> markers(lines.size());
    std::vector<ElementLabelRequest> requests(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const ElementLine& line = lines[k];
        Marker& m = markers[k];
        m.x1 = MapX(f.scale, f.view, f.plot, line.wavelength);
        // A positive second wavelength makes the line a band; for a single line x2 stays 0, and
        // the second loop tests x2 > 0 to tell the two apart.
        m.x2 =
            line.secondWavelength > 0.0f ? MapX(f.scale, f.view, f.plot, line.secondWavelength) : 0;
        // With style None the positions are still computed, because bands are filled in every
        // style; the request stays default-constructed.
        if (style == ElementLineStyle::None)
            continue;
        m.label = wxString::FromUTF8(ElementLabel(line));
        const wxSize extent = dc.GetTextExtent(m.label);
        ElementLabelRequest& r = requests[k];
        r.width = extent.x;
        r.height = extent.y;
        if (style == ElementLineStyle::VerticalLine) {
            r.candidates = MarkerLabelCandidates(k, m.x1, r.width, f.charHeight, bottom);
        } else {
            // Arrow style aims at the point of the calibrated curve that FindArrowTarget picks for
            // this wavelength; when no valid target is found the request gets no candidates and no
            // arrow is drawn.
            m.target = FindArrowTarget(calibrated.points(), calibrated.count(), line.wavelength);
            if (m.target.valid) {
                const ArrowShape shape =
                    ArrowShapeAt(MapY(f.scale, f.view, f.plot, m.target.y), m.target.peak);
                r.candidates = ArrowLabelCandidates(shape, m.target.peak, m.x1, r.width, r.height,
                                                    0, bottom);
            }
        }
    }
    const std::vector<PlacedLabel> placed =
        PlaceElementLabels(requests, LabelBox{f.plot.x, 0, f.client.x - f.plot.x, bottom});

    for (std::size_t k = 0; k < lines.size(); ++k) {
        const Marker& m = markers[k];
        // A marker reaches up to its label, or to its own row when its label was left out.
        const int yTop = style == ElementLineStyle::VerticalLine && placed[k].shown
                             ? placed[k].at.y
                             : ElementMarkerTop(k, f.charHeight);
        // Bands are filled and edged in every style, while single lines are stroked only in
        // VerticalLine style; in Arrow style a single line shows only through its arrow.
        if (m.x2 > 0) {
            gc.SetPen(*wxTRANSPARENT_PEN);
            // min and abs keep the rectangle right whichever edge lies further left or lower: x1 =
            // 300, x2 = 260, yTop = 40 and yBase = 400 fill from (260, 40) with width 40 and
            // height 360.
            gc.DrawRectangle(std::min(m.x1, m.x2), std::min(yTop, yBase), std::abs(m.x2 - m.x1),
                             std::abs(yBase - yTop));
            gc.SetPen(linePen);
            gc.StrokeLine(m.x2, yTop, m.x2, yBase);
            gc.StrokeLine(m.x1, yTop, m.x1, yBase);
        } else if (style == ElementLineStyle::VerticalLine) {
            gc.SetPen(linePen);
            gc.StrokeLine(m.x1, yTop, m.x1, yBase);
        }
        if (style == ElementLineStyle::None)
            continue;
        // The guard lives to the end of this iteration, so the next line's band and strokes are
        // clipped to the plot again.
        const Unclipped unclipped(gc, f.plot);
        if (style == ElementLineStyle::Arrow && m.target.valid)
            DrawArrow(dc, colour, m.target, m.x1, f, placed[k].shown ? m.label : wxString(),
                      placed[k].at);
        else if (placed[k].shown)
            dc.DrawText(m.label, placed[k].at.x, placed[k].at.y);
    }
}

// Each shift is a stepped bracket: up 25 pixels from the zero line at the rest wavelength, across
// to the shifted one, then up another 25. An arrowhead sits at the middle of the crossbar, with
// the text centred in the 25-pixel box above it; with xa = 100 and xb = 140 the head is at 120 and
// its strokes reach back to x = 115, pointing right.
void PaintDopplerShifts(wxDC& dc, wxGraphicsContext& gc, const OverlayFrame& f,
                        const std::vector<PlottedDopplerShift>& shifts) {
    if (shifts.empty())
        return;
    const ColourBytes& c = f.settings.referenceLineColor;
    gc.SetPen(wxPen(wxColour(c.red, c.green, c.blue, 255), 2, wxPENSTYLE_SOLID));
    dc.SetFont(f.smallFont);
    const int y0 = Baseline(f);
    for (const PlottedDopplerShift& shift : shifts) {
        const int xa = MapX(f.scale, f.view, f.plot, shift.rest);
        const int xb = MapX(f.scale, f.view, f.plot, shift.shifted);
        gc.StrokeLine(xa, y0, xa, y0 - 25);
        gc.StrokeLine(xa, y0 - 25, xb, y0 - 25);
        gc.StrokeLine(xb, y0 - 25, xb, y0 - 50);
        const int mid = (xa + xb) / 2;
        const int back = xb > xa ? mid - 5 : mid + 5; // the head points toward the shift
        gc.StrokeLine(mid, y0 - 25, back, y0 - 30);
        gc.StrokeLine(mid, y0 - 25, back, y0 - 20);
        // Lifted only after the strokes, so just the text escapes the plot; the clip is back
        // before the next bracket.
        const Unclipped unclipped(gc, f.plot);
        DrawAlignedText(dc, wxString::FromUTF8(DopplerShiftText(shift, xa, xb)),
                        wxRect(std::min(xa, xb), y0 - 50, std::abs(xb - xa), 25),
                        ALIGN_HCENTRE | ALIGN_VCENTRE);
    }
}

// Rows stack down from the plot's top-left corner plus offset: a swatch h pixels square, where h
// is the height of "T" in the small font, then text in a 100-pixel box beside it, at h + 3 pixels
// per row; with h = 13 the rows start 0, 16 and 32 pixels down.
void PaintLegend(wxDC& dc, wxGraphicsContext& gc, const OverlayFrame& f,
                 const std::vector<LegendEntry>& entries, const wxPoint& offset) {
    if (entries.empty())
        return;
    const Unclipped unclipped(gc, f.plot);
    const AppSettings& s = f.settings;
    // entry.slot indexes this array, so its order has to follow the slot numbers that
    // LegendEntries hands out.
    const ColourBytes* colours[SERIES_SLOT_COUNT] = {
        &s.rawSpectrumColor, &s.calibratedSpectrumColor, &s.referenceSpectrumColor,
        &s.instrumentResponseColor, &s.correctedSpectrumColor};
    dc.SetFont(f.smallFont);
    dc.SetTextForeground(ColourFromBytes(s.textColor));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    const int h = dc.GetTextExtent("T").y;
    const int left = f.plot.x + offset.x;
    int y = f.plot.y + offset.y;
    for (const LegendEntry& entry : entries) {
        dc.SetBrush(wxBrush(ColourFromBytes(*colours[entry.slot]), wxBRUSHSTYLE_SOLID));
        dc.DrawRectangle(left, y, h, h);
        DrawAlignedText(dc, entry.text, wxRect(left + h + 2, y, 100, h),
                        ALIGN_LEFT | ALIGN_VCENTRE);
        y += h + 3;
    }
}

// Gradient segments are painted first, left to right, and the single-pixel lines go over them; a
// segment whose x1 is not above x0 is skipped. The painted height is two pixels less than the
// strip's, so 46 of 48 for a 16-pixel character.
void PaintColourBand(wxDC& dc, wxGraphicsContext& gc, const OverlayFrame& f,
                     const ColourBandLayout& layout) {
    const Unclipped unclipped(gc, f.plot);
    const PlotRect strip = ColourBandStrip(f);
    const int height = strip.height - 2;
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (const ColourBandSegment& s : layout.segments)
        if (s.x1 > s.x0)
            dc.GradientFillLinear(wxRect(s.x0, strip.y, s.x1 - s.x0, height),
                                  ColourFromBytes(s.from), ColourFromBytes(s.to), wxEAST);
    for (const ColourBandLine& line : layout.lines) {
        dc.SetPen(wxPen(ColourFromBytes(line.colour), 1, wxPENSTYLE_SOLID));
        dc.DrawLine(line.x, strip.y, line.x, strip.y + height);
    }
}
