/*
 * A wxWidgets window that keeps one spectrum per series slot, a pixel and a wavelength axis scale
 * and a single zoom-and-pan view, and paints them with a header, ticks and overlays. A paint runs
 * Draw, then LayOutPlot, then the ticks and grid and the header, and finally overlays, curves and
 * more overlays on a graphics context clipped to the plot. LayOutPlot stores the plot rectangle in
 * m_plotRect, and the mouse, key and menu handlers map positions through that stored rectangle, so
 * they work against the layout of the last paint. m_lastMouse serves both as the drag origin and
 * as the point the context-menu items read back, with x below 0 meaning no press is in progress.
 * Values picked on the graph go to the host, which may be null.
 */
#include "views/GraphViewer.h"

#include "core/base/EscapedText.h"
#include "core/calibration/LineCentre.h"
#include "core/calibration/ProfileSeries.h"
#include "core/calibration/SampleProfile.h"
#include "core/graph/GraphText.h"
#include "core/graph/GraphTicks.h"
#include "core/settings/AppSettings.h"
#include "core/spectrum/ReferenceSpectrum.h"
#include "sources/FitsSpectrum.h"
#include "views/ColourFromBytes.h"
#include "views/DrawAlignedText.h"
#include "views/GraphOverlayPainter.h"
#include "views/ViewerHosts.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/menu.h>

#include <algorithm>

namespace {

// The frame around the client area and the plot is a fixed dark grey, not a setting.
constexpr unsigned char kFrameGrey = 50;
// Tick labels: free pixels between neighbours, the distance of the y labels from the plot,
// and the pixels kept free at the window's edge (the frame is 2 pixels wide).
constexpr int kTickLabelGap = 6;
constexpr int kYLabelOffset = 5;
constexpr int kLabelEdge = 3;

// What one paint needs from the settings, read once at the start of the paint.
struct PaintSettings {
    wxColour margin;
    wxColour background;
    wxColour axis;
    wxColour text;
    wxColour curve[SERIES_SLOT_COUNT];
    int lineWidth = 1;
    std::string yourName;
};

PaintSettings ReadPaintSettings(const AppSettings& s) {
    PaintSettings p;
    p.margin = ColourFromBytes(s.marginColor);
    p.background = ColourFromBytes(s.graphBackgroundColor);
    p.axis = ColourFromBytes(s.axisColor);
    p.text = ColourFromBytes(s.textColor);
    p.curve[SLOT_RAW] = ColourFromBytes(s.rawSpectrumColor);
    p.curve[SLOT_CALIBRATED] = ColourFromBytes(s.calibratedSpectrumColor);
    p.curve[SLOT_REFERENCE] = ColourFromBytes(s.referenceSpectrumColor);
    p.curve[SLOT_IR_CURVE] = ColourFromBytes(s.instrumentResponseColor);
    p.curve[SLOT_CORRECTED] = ColourFromBytes(s.correctedSpectrumColor);
    p.lineWidth = s.spectrumLineWidth;
    p.yourName = s.yourName;
    return p;
}

wxFont GraphFont(int points, bool bold) {
    wxFontInfo info(points);
    info.Family(wxFONTFAMILY_DEFAULT).FaceName("Courier New");
    if (bold)
        info.Bold();
    return wxFont(info);
}

wxRect ToWxRect(const PlotRect& r) {
    return wxRect(r.x, r.y, r.width, r.height);
}

// Copies a series point by point into slot `target` under a new name, y scaled by factor.
void CopySeries(Spectrum& target, const Spectrum& source, const char* name, float factor) {
    target.Clear();
    if (target.Init(name, source.count()) != 0)
        return;
    const SpectrumPoint* points = source.points();
    for (int i = 0; i < source.count(); ++i)
        target.AddPoint(points[i].x, points[i].y * factor);
}

} // namespace

// Non-positive character sizes fall back to an 8 × 16 cell, from which the margins follow; without
// a given size the window opens at 80 × 25 cells, which is 640 × 400 pixels for the fallback cell.
GraphViewer::GraphViewer(wxWindow* parent, AppSettings* settings, GraphViewerHost* host,
                         int charWidth, int charHeight, wxWindowID id, const wxPoint& pos,
                         const wxSize& size)
    : m_settings(settings), m_host(host), m_charWidth(charWidth > 0 ? charWidth : 8),
      m_charHeight(charHeight > 0 ? charHeight : 16),
      m_margins(MarginsForCharCell(m_charWidth, m_charHeight)), m_titleFont(GraphFont(14, true)),
      m_tickFont(GraphFont(12, false)), m_smallFont(GraphFont(10, false)) {
    // Painting goes through a buffered context that covers everything: no background erase.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const wxSize initial =
        size == wxDefaultSize ? wxSize(80 * m_charWidth, 25 * m_charHeight) : size;
    Create(parent, id, pos, initial, wxWANTS_CHARS);
    SetBackgroundColour(*wxWHITE);

    Bind(wxEVT_PAINT, &GraphViewer::OnPaint, this);
    // Erase events are swallowed so nothing is painted before the buffered paint covers the whole
    // client area.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_SIZE, &GraphViewer::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &GraphViewer::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &GraphViewer::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &GraphViewer::OnLeftDClick, this);
    Bind(wxEVT_MOTION, &GraphViewer::OnMotion, this);
    Bind(wxEVT_MOUSEWHEEL, &GraphViewer::OnWheel, this);
    Bind(wxEVT_CHAR, &GraphViewer::OnChar, this);
    Bind(wxEVT_RIGHT_DOWN, &GraphViewer::OnRightDown, this);
    // Each Bind covers a range of ids, so every id between the two ends reaches that handler; ids
    // that OnMenu does not handle are skipped on.
    Bind(wxEVT_MENU, &GraphViewer::OnMenu, this, ID_GRAPH_CALIBRATION_POINT_1,
         ID_GRAPH_RESET_RANGE);
    Bind(wxEVT_MENU, &GraphViewer::OnLineCentreMenu, this, ID_GRAPH_CALIBRATION_CENTRE_1,
         ID_GRAPH_CALIBRATION_CENTRE_2);
    Bind(wxEVT_MENU, &GraphViewer::OnMeasureMenu, this, ID_GRAPH_MEASURE_FROM, ID_GRAPH_MEASURE_TO);
}

GraphViewer::~GraphViewer() = default;

// ---------------------------------------------------------------------------------------------
// Data

int GraphViewer::SetProfile(const SampleProfile* profile) {
    // Raw and calibrated are cleared first, so a null or empty profile leaves both empty and
    // returns 1; on null m_profile keeps its previous value, while an empty profile is still
    // stored and can still switch the mode.
    m_series[SLOT_RAW].Clear();
    m_series[SLOT_CALIBRATED].Clear();
    if (profile == nullptr)
        return 1;
    m_profile = profile;
    // Calibrating or resetting switches between pixel and wavelength mode; the zoom and pan of
    // the other mode mean nothing on the new axis, so the new mode starts from the whole curve.
    if (profile->IsCalibrated() != m_calibratedMode) {
        m_calibratedMode = profile->IsCalibrated();
        m_view = GraphView{};
    }
    const int count = profile->Count();
    if (count <= 0)
        return 1;
    const bool calibrated = profile->IsCalibrated();
    Spectrum& raw = m_series[SLOT_RAW];
    Spectrum& cal = m_series[SLOT_CALIBRATED];
    BuildRawSeries(*profile, raw);
    if (calibrated)
        BuildCalibratedSeries(*profile, cal);

    float xMin = 0.0f;
    float xMax = 0.0f;
    float yMin = 0.0f;
    float yMax = 0.0f;
    raw.GetXRange(xMin, xMax);
    raw.GetYRange(yMin, yMax);
    // Each axis takes its scale from its own series' ranges; the wavelength x range is also saved
    // so ResetWavelengthRange can return to it after display limits have narrowed it.
    m_scale[AXIS_PIXEL] = PixelAxisScale(xMax, yMax, yMin);
    if (calibrated) {
        cal.GetXRange(xMin, xMax);
        cal.GetYRange(yMin, yMax);
        m_scale[AXIS_WAVELENGTH] = WavelengthAxisScale(xMax, yMax, yMin);
        const AxisScale& w = m_scale[AXIS_WAVELENGTH];
        m_savedWavelengthScale = SavedRange{w.xMin, w.xMax, w.xSpan};
    }
    // The series have just been rebuilt from the profile, so any earlier smoothing no longer
    // applies.
    m_isSmoothed = false;
    return 0;
}

int GraphViewer::SetCorrectedSpectrum(const Spectrum& spectrum) {
    CopySeries(m_series[SLOT_CORRECTED], spectrum, "Corrected spectrum", 1.0f);
    Refresh(false);
    return 0;
}

int GraphViewer::SetIRCurve(const Spectrum& spectrum) {
    // The IR curve's y values are multiplied by this setting, so 0.5 halves them; the corrected
    // spectrum is copied at 1.0.
    const float factor = static_cast<float>(m_settings->IRCurveScaleFactor);
    CopySeries(m_series[SLOT_IR_CURVE], spectrum, "IR curve", factor);
    Refresh(false);
    return 0;
}

int GraphViewer::LoadReferenceSpectrum(const std::string& path, std::string* error) {
    // The reference is fitted to a level taken from the calibrated series present at the call, so
    // it follows whichever calibration is loaded then; no repaint is requested here.
    return LoadReferenceFile(
        path, m_settings->referenceSpectrumLowerCutoff, m_settings->referenceSpectrumUpperCutoff,
        ReferenceTargetLevel(m_series[SLOT_CALIBRATED]), m_series[SLOT_REFERENCE], error);
}

void GraphViewer::ClearReferenceSpectrum() {
    m_series[SLOT_REFERENCE].Clear();
}

void GraphViewer::ClearDerivedSeries() {
    // Every slot numbered from SLOT_CALIBRATED upward is cleared, so only slots below it, among
    // them the raw series, survive.
    for (unsigned slot = SLOT_CALIBRATED; slot < SERIES_SLOT_COUNT; ++slot)
        m_series[slot].Clear();
    m_isSmoothed = false;
    // A calibration reset leaves wavelength mode without a new profile: the wavelength zoom
    // means nothing on the pixel axis, and a later calibration must start from the whole curve.
    if (m_calibratedMode != IsWavelengthMode()) {
        m_calibratedMode = IsWavelengthMode();
        m_view = GraphView{};
    }
}

void GraphViewer::ResetWavelengthRange() {
    // Only the x range goes back; the y range and the view's zoom and pan stay as they are.
    AxisScale& w = m_scale[AXIS_WAVELENGTH];
    w.xMin = m_savedWavelengthScale.xMin;
    w.xMax = m_savedWavelengthScale.xMax;
    w.xSpan = m_savedWavelengthScale.xSpan;
    m_limits = DisplayLimits{};
    Refresh(false);
}

Spectrum* GraphViewer::GetSeries(unsigned slot) {
    // An out-of-range slot gives null rather than an address past the array.
    return slot < SERIES_SLOT_COUNT ? &m_series[slot] : nullptr;
}

const Spectrum* GraphViewer::GetSeries(unsigned slot) const {
    return slot < SERIES_SLOT_COUNT ? &m_series[slot] : nullptr;
}

bool GraphViewer::HasRawSpectrum() const {
    return m_series[SLOT_RAW].HasData();
}

bool GraphViewer::HasCalibratedSpectrum() const {
    return m_series[SLOT_CALIBRATED].HasData();
}

void GraphViewer::SmoothSeries(unsigned slot) {
    // Only slots numbered up to SLOT_CALIBRATED are smoothed, and empty ones are skipped; the
    // window size comes from the settings.
    if (slot > SLOT_CALIBRATED || !m_series[slot].HasData())
        return;
    m_series[slot].Smooth(-1.0f, -1.0f, m_settings->smoothingWindowSize);
    m_isSmoothed = true;
    Refresh(false);
}

void GraphViewer::FlattenSeries(unsigned slot) {
    // Raw and IR slots are never flattened; unlike smoothing, this requests no repaint and leaves
    // m_isSmoothed alone.
    if (slot >= SERIES_SLOT_COUNT || slot == SLOT_RAW || slot == SLOT_IR_CURVE ||
        !m_series[slot].HasData())
        return;
    m_series[slot].Flatten(-1.0f, -1.0f, m_settings->flatteningWindowSize);
}

// ---------------------------------------------------------------------------------------------
// Texts and switches

void GraphViewer::SetObjectName(const std::string& text) {
    // The header texts are stored cut to their capacities; none of these setters repaints, so a
    // change shows at the next paint.
    m_objectName = GraphObjectName(text);
}
void GraphViewer::SetSpectralType(const std::string& text) {
    m_spectralType = CutToCapacity(text, kShortFieldCapacity);
}
void GraphViewer::SetDate(const std::string& isoDate) {
    m_date = CutToCapacity(isoDate, kShortFieldCapacity);
}
void GraphViewer::SetOptics(const std::string& text) {
    m_optics = CutToCapacity(text, kShortFieldCapacity);
}
void GraphViewer::SetScope(const std::string& text) {
    m_scope = CutToCapacity(text, kShortFieldCapacity);
}
void GraphViewer::SetCamera(const std::string& text) {
    m_camera = CutToCapacity(text, kShortFieldCapacity);
}
void GraphViewer::SetNotes(const std::string& text) {
    m_notes = CutToCapacity(text, kNotesCapacity);
}

void GraphViewer::ShowCalibrated(bool show) {
    // Each visibility switch requests a repaint at once.
    m_showCalibrated = show;
    Refresh(false);
}
void GraphViewer::ShowCorrected(bool show) {
    m_showCorrected = show;
    Refresh(false);
}
void GraphViewer::ShowIRCurve(bool show) {
    m_showIRCurve = show;
    Refresh(false);
}
void GraphViewer::ShowLegend(bool show) {
    m_showLegend = show;
    Refresh(false);
}

void GraphViewer::AddElementLine(const ElementLine& line) {
    // The stored copy has its name cut to capacity while the caller's line stays as it was; no
    // repaint is requested.
    ElementLine copy = line;
    copy.name = CutToCapacity(line.name, ElementLine::kNameCapacity);
    m_elementLines.push_back(std::move(copy));
}

void GraphViewer::ClearElementLines() {
    m_elementLines.clear();
}

void GraphViewer::AddDopplerShift(const std::string& label, float rest, float shifted) {
    m_dopplerShifts.push_back(PlottedDopplerShift{
        CutToCapacity(label, PlottedDopplerShift::kLabelCapacity), rest, shifted});
    Refresh(false);
}

void GraphViewer::ClearDopplerShifts() {
    m_dopplerShifts.clear();
    Refresh(false);
}

// The mode follows the profile's own calibration state; m_calibratedMode remembers the mode the
// view was set up for, so SetProfile and ClearDerivedSeries can notice a switch and reset the
// view.
bool GraphViewer::IsWavelengthMode() const {
    return m_profile != nullptr && m_profile->IsCalibrated();
}

// ---------------------------------------------------------------------------------------------
// Drawing

void GraphViewer::Draw(wxDC& dc, wxGraphicsContext* curves) {
    const wxSize size = dc.GetSize();
    const PaintSettings ps = ReadPaintSettings(*m_settings);
    const bool wavelengthMode = IsWavelengthMode();
    const int mode = wavelengthMode ? AXIS_WAVELENGTH : AXIS_PIXEL;

    dc.SetTextForeground(ps.text);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxPen framePen(wxColour(kFrameGrey, kFrameGrey, kFrameGrey), 2, wxPENSTYLE_SOLID);
    const Spectrum& raw = m_series[SLOT_RAW];
    // A curve needs at least two raw points and a pixel x span of at least 2, so a one-point
    // profile shows the no-spectrum text instead.
    const bool hasCurve = raw.HasData() && raw.count() >= 2 && m_scale[AXIS_PIXEL].xSpan >= 2.0f;
    AxisTicks xTicks;
    AxisTicks yTicks;
    // Sets m_plotRect and both tick lists; everything drawn below, and the mouse handlers after
    // the paint, use that rectangle.
    LayOutPlot(dc, size, mode, hasCurve, xTicks, yTicks);
    const wxRect plot = ToWxRect(m_plotRect);

    // The whole client area in the margin colour, outlined, then the plot background.
    dc.SetPen(framePen);
    dc.SetBrush(wxBrush(ps.margin, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ps.background, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(plot);

    if (!hasCurve) {
        dc.SetFont(m_titleFont);
        DrawAlignedText(dc, kNoSpectrumText, plot, ALIGN_HCENTRE | ALIGN_VCENTRE);
    } else {
        dc.SetPen(wxPen(ps.axis, 1, wxPENSTYLE_SOLID));
        DrawTicksAndGrid(dc, size, mode, xTicks, yTicks);

        dc.SetPen(framePen);
        const int left = plot.x;
        const int top = plot.y;
        const int right = plot.x + plot.width;
        const int bottom = plot.y + plot.height;
        // The plot border is drawn after the grid, so it covers the grid lines' ends.
        dc.DrawLine(left, top, left, bottom);
        dc.DrawLine(left, bottom, right, bottom);
        dc.DrawLine(right, bottom, right, top);
        dc.DrawLine(right, top, left, top);

        DrawHeader(dc);

        // A caller may pass its own graphics context; otherwise one is made from the DC and freed
        // at the end of this block. If neither exists, overlays and curves are left out and only
        // the frame, ticks and header appear.
        std::unique_ptr<wxGraphicsContext> own;
        wxGraphicsContext* gc = curves;
        if (gc == nullptr) {
            own.reset(wxGraphicsContext::CreateFromUnknownDC(dc));
            gc = own.get();
        }
        if (gc) {
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            // Odd widths are drawn on pixel centres so a 1-pixel curve covers whole pixels.
            gc->EnableOffset(true);
            gc->Clip(plot.x, plot.y, plot.width, plot.height);
            // The order matters: element bands go under the curves, while Doppler brackets, the
            // legend and the colour band go over them.
            DrawOverlaysBeforeCurves(dc, *gc, wavelengthMode);
            DrawCurves(*gc, wavelengthMode);
            DrawOverlaysAfterCurves(dc, *gc, wavelengthMode, size);
        }
    }
    dc.SetPen(wxNullPen);
    dc.SetBrush(wxNullBrush);
}

void GraphViewer::LayOutPlot(wxDC& dc, const wxSize& size, int mode, bool hasCurve,
                             AxisTicks& xTicks, AxisTicks& yTicks) {
    const bool wavelengthMode = mode == AXIS_WAVELENGTH;
    // Both caches last one paint: the label list is rebuilt by DrawTicksAndGrid, and the extent
    // cache starts empty.
    m_tickLabels.clear();
    m_tickExtents.clear();
    m_plotRect = ComputePlotRect(size.x, size.y, m_margins, wavelengthMode, m_charHeight);
    // Without a curve the ticks stay as the caller made them, and the first plot rectangle stands.
    if (!hasCurve)
        return;
    // The y ticks depend only on the plot's height; their widest label decides how much room
    // the left margin needs, and the x ticks follow from the width that leaves.
    dc.SetFont(m_tickFont);
    const AxisScale& s = m_scale[mode];
    const auto width = [&](const std::string& text) { return TickTextExtent(dc, text).x; };
    const auto height = [&](const std::string& text) { return TickTextExtent(dc, text).y; };
    yTicks = ChooseAxisTicks(ShownYRange(s, m_view, m_plotRect), s.yStep, m_plotRect.height, height,
                             kTickLabelGap);
    int widest = 0;
    for (double v : yTicks.values)
        widest = std::max(widest, width(FormatTickLabel(v, yTicks.decimals)));
    GraphMargins margins = m_margins;
    margins.left = LeftMarginForLabels(m_margins.left, widest, kYLabelOffset, kLabelEdge);
    m_plotRect = ComputePlotRect(size.x, size.y, margins, wavelengthMode, m_charHeight);
    xTicks = ChooseAxisTicks(ShownXRange(s, m_view, m_plotRect), s.xStep, m_plotRect.width, width,
                             kTickLabelGap);
}

// Extents are memoised by text alone, so the cache assumes the tick font; every caller selects
// m_tickFont before measuring.
wxSize GraphViewer::TickTextExtent(wxDC& dc, const std::string& text) {
    const auto known = m_tickExtents.find(text);
    if (known != m_tickExtents.end())
        return known->second;
    const wxSize extent = dc.GetTextExtent(text);
    m_tickExtents.emplace(text, extent);
    return extent;
}

void GraphViewer::DrawTicksAndGrid(wxDC& dc, const wxSize& size, int mode, const AxisTicks& xTicks,
                                   const AxisTicks& yTicks) {
    const AxisScale& s = m_scale[mode];
    const PlotRect& r = m_plotRect;
    dc.SetFont(m_tickFont);
    // A label is drawn whole or not at all: inside the client area (clear of the frame and, in
    // wavelength mode, of the colour band) and clear of the labels drawn before it.
    const int usableBottom = mode == AXIS_WAVELENGTH ? size.y - 3 * m_charHeight : size.y;
    LabelPlacer placer(
        LabelBox{kLabelEdge, kLabelEdge, size.x - 2 * kLabelEdge, usableBottom - 2 * kLabelEdge});
    const auto label = [&](const std::string& text, const wxRect& rect, int flags, bool onX) {
        const wxSize extent = TickTextExtent(dc, text);
        const TextOrigin o =
            AlignedTextOrigin(extent.x, extent.y, rect.x, rect.y, rect.width, rect.height, flags);
        const LabelBox box{o.x, o.y, extent.x, extent.y};
        // A label the placer accepts is drawn and recorded with its box and axis; a rejected one
        // is dropped entirely.
        if (placer.Place(box)) {
            dc.DrawText(text, o.x, o.y);
            m_tickLabels.push_back(GraphTickLabel{text, box, onX});
        }
    };
    // Y labels are placed before x labels, so where two would overlap the y label wins.
    for (double v : yTicks.values) {
        const int py = MapY(s, m_view, r, static_cast<float>(v));
        {
            // Grid lines are clipped to the plot's span plus one pixel, so ticks mapped outside it
            // by zoom or pan never cross the margins.
            wxDCClipper clip(dc, wxRect(0, r.y, size.x, r.height + 1));
            dc.DrawLine(r.x, py, r.x + r.width, py);
        }
        // Right-aligned in a 50-pixel box that ends kYLabelOffset pixels left of the plot, centred
        // on the tick's y.
        label(FormatTickLabel(v, yTicks.decimals),
              wxRect(r.x - kYLabelOffset - 50, py - 10, 50, 20), ALIGN_RIGHT | ALIGN_VCENTRE,
              false);
    }
    for (double v : xTicks.values) {
        const int px = MapX(s, m_view, r, static_cast<float>(v));
        {
            wxDCClipper clip(dc, wxRect(r.x, 0, r.width + 1, size.y));
            dc.DrawLine(px, r.y, px, r.y + r.height);
        }
        // Centred under the tick in a 20 × 20 box just below the plot.
        label(FormatTickLabel(v, xTicks.decimals), wxRect(px - 10, r.y + r.height, 20, 20),
              ALIGN_HCENTRE | ALIGN_VCENTRE, true);
    }
}

GraphHeaderTexts GraphViewer::GetHeaderTexts() const {
    const bool wavelengthMode = IsWavelengthMode();
    // Without a profile the dispersion passed on is 0.
    const float dispersion = m_profile != nullptr ? m_profile->Dispersion() : 0.0f;
    GraphHeaderTexts t;
    t.title = GraphTitle(m_objectName, m_spectralType);
    t.date = GraphDateText(m_date);
    t.program = GraphProgramText();
    // The settings keep the user's name escaped; the header shows it as typed.
    t.subtitle = GraphSubtitle(UnescapeText(m_settings->yourName), m_optics, m_scope, m_camera, wavelengthMode,
                               dispersion);
    t.notes = GraphNotesText(m_notes);
    t.axisTitle = GraphAxisTitle(wavelengthMode);
    return t;
}

void GraphViewer::DrawHeader(wxDC& dc) {
    const GraphHeaderTexts t = GetHeaderTexts();
    const PlotRect& p = m_plotRect;
    // One rectangle anchors the header rows: it starts half a character height from the top, with
    // the title centred and the date and program at its two ends; for a 16-pixel character the
    // title row is at y = 8 and the subtitle at 8 + 16 + 10 = 34.
    const wxRect r(p.x, m_charHeight / 2, p.width, p.height);

    dc.SetFont(m_titleFont);
    DrawAlignedText(dc, wxString::FromUTF8(t.title), r, ALIGN_HCENTRE | ALIGN_TOP);

    dc.SetFont(m_smallFont);
    if (!t.date.empty())
        DrawAlignedText(dc, t.date, r, ALIGN_LEFT | ALIGN_TOP);
    DrawAlignedText(dc, t.program, r, ALIGN_RIGHT | ALIGN_TOP);
    DrawAlignedText(dc, wxString::FromUTF8(t.subtitle),
                    wxRect(r.x, r.y + m_charHeight + 10, r.width, r.height),
                    ALIGN_HCENTRE | ALIGN_TOP);
    if (!t.notes.empty())
        DrawAlignedText(dc, wxString::FromUTF8(t.notes),
                        wxRect(r.x, m_margins.top - m_charHeight - 5, r.width, r.height),
                        ALIGN_LEFT | ALIGN_TOP);
    // The axis title sits one character height under the plot's bottom edge.
    DrawAlignedText(dc, t.axisTitle, wxRect(r.x, p.y + p.height + m_charHeight, r.width, r.height),
                    ALIGN_HCENTRE | ALIGN_TOP);
}

void GraphViewer::DrawCurves(wxGraphicsContext& gc, bool wavelengthMode) {
    const PaintSettings ps = ReadPaintSettings(*m_settings);
    for (unsigned slot = 0; slot < SERIES_SLOT_COUNT; ++slot) {
        const Spectrum& series = m_series[slot];
        // Raw is drawn only in pixel mode and calibrated only in wavelength mode; reference, IR
        // and corrected are not tied to a mode, and every slot but raw maps through the wavelength
        // scale.
        if ((slot == SLOT_RAW && wavelengthMode) || (slot == SLOT_CALIBRATED && !wavelengthMode) ||
            !series.HasData() || (slot == SLOT_CALIBRATED && !m_showCalibrated) ||
            (slot == SLOT_IR_CURVE && !m_showIRCurve) ||
            (slot == SLOT_CORRECTED && !m_showCorrected))
            continue;
        // Only raw and calibrated take the width setting; the other series are drawn 1 pixel wide.
        const int width = slot <= SLOT_CALIBRATED ? ps.lineWidth : 1;
        wxPen pen(ps.curve[slot], width, wxPENSTYLE_SOLID);
        if (width <= 1) {
            // At one pixel round and bevelled joins look the same, and bevels are much
            // cheaper to stroke on a curve of thousands of vertices.
            pen.SetJoin(wxJOIN_BEVEL);
            pen.SetCap(wxCAP_BUTT);
        }
        gc.SetPen(pen);
        const AxisScale& scale = m_scale[slot == SLOT_RAW ? AXIS_PIXEL : AXIS_WAVELENGTH];
        m_curveStroker.Stroke(gc, m_curvePaths[slot].Get(series.points(), series.count(), scale,
                                                         m_view, m_plotRect, m_limits));
    }
}

void GraphViewer::DrawOverlaysBeforeCurves(wxDC& dc, wxGraphicsContext& gc, bool wavelengthMode) {
    // Element lines and bands exist only on the wavelength axis, and they go under the curves.
    if (!wavelengthMode)
        return;
    const OverlayFrame frame{
        *m_settings, m_scale[AXIS_WAVELENGTH], m_view, m_plotRect, m_charHeight, m_smallFont,
        dc.GetSize()};
    PaintElementLines(dc, gc, frame, m_elementLines, m_series[SLOT_CALIBRATED]);
}

void GraphViewer::DrawOverlaysAfterCurves(wxDC& dc, wxGraphicsContext& gc, bool wavelengthMode,
                                          const wxSize& size) {
    const OverlayFrame frame{
        *m_settings, m_scale[AXIS_WAVELENGTH], m_view, m_plotRect, m_charHeight, m_smallFont, size};
    // The legend is painted in both modes, but Doppler brackets and the colour band only in
    // wavelength mode.
    if (wavelengthMode)
        PaintDopplerShifts(dc, gc, frame, m_dopplerShifts);
    if (m_showLegend) {
        LegendState legend;
        legend.hasCalibrated = m_series[SLOT_CALIBRATED].HasData();
        legend.showCalibrated = m_showCalibrated;
        legend.hasCorrected = m_series[SLOT_CORRECTED].HasData();
        legend.showCorrected = m_showCorrected;
        legend.hasReference = m_series[SLOT_REFERENCE].HasData();
        legend.hasIRCurve = m_series[SLOT_IR_CURVE].HasData();
        legend.showIRCurve = m_showIRCurve;
        PaintLegend(dc, gc, frame, LegendEntries(legend), m_legendOffset);
    }
    if (wavelengthMode) {
        const Spectrum& calibrated = m_series[SLOT_CALIBRATED];
        float yMin = 0.0f;
        float yMax = 0.0f;
        calibrated.GetYRange(yMin, yMax);
        const ColourBandLayout band = LayoutColourBand(
            m_colourBandFeatures.Get(calibrated, m_settings->colorBandWindow, ColourBandFeatures),
            yMax, m_settings->yMaxReduction, m_scale[AXIS_WAVELENGTH], m_view,
            ColourBandStrip(frame), m_settings->marginColor, size.x);
        PaintColourBand(dc, gc, frame, band);
    }
}

void GraphViewer::OnPaint(wxPaintEvent&) {
    // Draw gets no graphics context here, so it creates one from the buffered DC on every paint.
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}

void GraphViewer::OnSize(wxSizeEvent& event) {
    // A resize changes the plot rectangle, so the whole window is invalidated; Skip lets the
    // default size handling run as well.
    Refresh(true);
    event.Skip();
}

// ---------------------------------------------------------------------------------------------
// Interaction

void GraphViewer::OnLeftDown(wxMouseEvent& event) {
    // Focus is taken so that key presses reach OnChar, and the press position becomes the drag
    // origin.
    SetFocus();
    m_lastMouse = event.GetPosition();
    Refresh(true);
}

void GraphViewer::OnLeftUp(wxMouseEvent&) {
    // An x below 0 marks that no press is in progress, so only a release that ends one repaints.
    if (m_lastMouse.x >= 0) {
        m_lastMouse = wxPoint(-1, -1);
        Refresh(true);
    }
}

void GraphViewer::OnLeftDClick(wxMouseEvent&) {
    // Only zoom and pan are reset; display limits and axis scales are kept.
    m_view.panX = 0;
    m_view.panY = 0;
    m_view.zoom = 1.0f;
    Refresh(true);
}

void GraphViewer::OnMotion(wxMouseEvent& event) {
    const wxPoint pos = event.GetPosition();
    if (event.Dragging()) {
        // A drag that did not start with a press on the graph has no previous position: it
        // starts here instead of jumping by the distance from (-1, -1).
        if (m_lastMouse.x >= 0) {
            m_view.panX += pos.x - m_lastMouse.x;
            m_view.panY += pos.y - m_lastMouse.y;
        }
        m_lastMouse = pos;
        Refresh(true);
        return;
    }
    ShowReadout(pos);
}

void GraphViewer::ShowReadout(const wxPoint& pos) {
    // Nothing is shown outside the plot, before a raw series exists, or for negative wavelengths
    // in wavelength mode, so the old readout stays until a paint covers it.
    if (!m_series[SLOT_RAW].HasData() || !m_plotRect.Contains(pos.x, pos.y))
        return;
    const bool wavelengthMode = IsWavelengthMode();
    const AxisScale& s = m_scale[wavelengthMode ? AXIS_WAVELENGTH : AXIS_PIXEL];
    const float x = UnmapX(s, m_view, m_plotRect, pos.x);
    const float y = UnmapY(s, m_view, m_plotRect, pos.y);
    if (wavelengthMode && x < 0.0f)
        return;
    m_readoutX = ReadoutXText(x, wavelengthMode);
    m_readoutY = ReadoutYText(y);

    // Drawn straight onto the window; the next paint covers it.
    wxClientDC dc(this);
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    dc.SetTextBackground(*wxWHITE);
    dc.SetTextForeground(*wxBLACK);
    const wxString second = m_readoutY;
    const int h = dc.GetTextExtent(second).y;
    // Two rows sit in the top-left corner, the second two pixels under the first: with a 13-pixel
    // text height they are at y = 5 and y = 20.
    dc.DrawText(m_readoutX, 5, 5);
    dc.DrawText(second, 5, h + 7);
}

void GraphViewer::OnWheel(wxMouseEvent& event) {
    const AxisScale& s = m_scale[IsWavelengthMode() ? AXIS_WAVELENGTH : AXIS_PIXEL];
    ApplyWheelZoom(m_view, event.GetWheelRotation(), s, m_plotRect, event.GetX(), event.GetY());
    Refresh(false);
}

void GraphViewer::OnChar(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const AxisScale& s = m_scale[IsWavelengthMode() ? AXIS_WAVELENGTH : AXIS_PIXEL];
    if (key == '+') {
        ApplyKeyZoomIn(m_view, s, m_plotRect);
    } else if (key == '-') {
        ApplyKeyZoomOut(m_view, s, m_plotRect);
    } else if ((key == 'L' || key == 'l') && m_showLegend) {
        // L moves the legend's corner to the mouse position, measured from the plot's top-left;
        // outside the plot the key does nothing and no repaint follows.
        const wxPoint pos = event.GetPosition();
        if (!m_plotRect.Contains(pos.x, pos.y))
            return;
        m_legendOffset = wxPoint(pos.x - m_plotRect.x, pos.y - m_plotRect.y);
    }
    Refresh(false);
}

bool GraphViewer::BeginContextMenu(const wxPoint& pos) {
    // The menu opens only inside the plot with a profile loaded; the position stored in
    // m_lastMouse is what the item handlers read through PickedValue.
    if (!m_plotRect.Contains(pos.x, pos.y) || m_profile == nullptr)
        return false;
    m_lastMouse = pos;
    return true;
}

std::vector<GraphMenuItem> GraphViewer::ContextMenuItems() const {
    const bool wavelengthMode = IsWavelengthMode();
    OpenToolDialogs open;
    if (m_host != nullptr) {
        if (wavelengthMode) {
            open.instrumentResponse = m_host->IsIRDialogOpen();
            // While the IR dialog is open, the Doppler dialog is not asked about and keeps its
            // default in open.
            if (!open.instrumentResponse)
                open.doppler = m_host->IsDopplerDialogOpen();
        } else {
            open.polynomialCalibration = m_host->IsPolynomialCalibrationOpen();
        }
    }
    return GraphMenuItems(wavelengthMode, open);
}

std::unique_ptr<wxMenu> GraphViewer::BuildContextMenu() const {
    auto menu = std::make_unique<wxMenu>();
    for (const GraphMenuItem& item : ContextMenuItems()) {
        if (item.id == ID_GRAPH_SEPARATOR)
            menu->AppendSeparator();
        else
            menu->Append(item.id, item.label);
    }
    return menu;
}

void GraphViewer::OnRightDown(wxMouseEvent& event) {
    const wxPoint pos = event.GetPosition();
    if (!BeginContextMenu(pos))
        return;
    std::unique_ptr<wxMenu> menu = BuildContextMenu();
    // PopupMenu shows the menu modally and returns once it closes.
    PopupMenu(menu.get(), pos);
}

void GraphViewer::OnMeasureMenu(wxCommandEvent& event) {
    const float wavelength = PickedValue(AXIS_WAVELENGTH);
    if (m_host == nullptr)
        return;
    if (event.GetId() == ID_GRAPH_MEASURE_FROM)
        m_host->SetMeasureFrom(wavelength);
    else
        m_host->SetMeasureTo(wavelength);
}

float GraphViewer::PickedValue(int mode) const {
    // Maps the x of the last press or right-click back through the chosen axis' scale, using the
    // current view and plot.
    return UnmapX(m_scale[mode], m_view, m_plotRect, m_lastMouse.x);
}

void GraphViewer::OnMenu(wxCommandEvent& event) {
    const int id = event.GetId();
    switch (id) {
    case ID_GRAPH_CALIBRATION_POINT_1:
    case ID_GRAPH_CALIBRATION_POINT_2: {
        const int pixel = NearestPixel(PickedValue(AXIS_PIXEL)); // the column the readout shows
        if (m_host != nullptr)
            m_host->SetCalibrationPixel(id == ID_GRAPH_CALIBRATION_POINT_1 ? 1 : 2, pixel);
        break;
    }
    case ID_GRAPH_IR_START:
    case ID_GRAPH_IR_STOP:
    case ID_GRAPH_DOPPLER_SHIFTED:
    case ID_GRAPH_DOPPLER_REST: {
        const float wavelength = PickedValue(AXIS_WAVELENGTH);
        if (m_host == nullptr)
            break;
        if (id == ID_GRAPH_IR_START)
            m_host->SetIRStartWavelength(wavelength);
        else if (id == ID_GRAPH_IR_STOP)
            m_host->SetIRStopWavelength(wavelength);
        else if (id == ID_GRAPH_DOPPLER_SHIFTED)
            m_host->SetDopplerShiftedWavelength(wavelength);
        else
            m_host->SetDopplerRestWavelength(wavelength);
        break;
    }
    case ID_GRAPH_DISPLAY_LEFT: {
        const float wavelength = PickedValue(AXIS_WAVELENGTH);
        AxisScale& w = m_scale[AXIS_WAVELENGTH];
        // Narrows the wavelength axis from the left and keeps its right end: with xMin 4000, xMax
        // 7000 and a pick at 4500, the span becomes 2500.
        m_limits.left = wavelength;
        w.xMin = wavelength;
        w.xSpan = w.xMax - wavelength;
        Refresh(false);
        break;
    }
    case ID_GRAPH_DISPLAY_RIGHT: {
        const float wavelength = PickedValue(AXIS_WAVELENGTH);
        AxisScale& w = m_scale[AXIS_WAVELENGTH];
        // In the mirror case the left end stays, so picking 6500 with xMin 4000 gives a span of
        // 2500.
        m_limits.right = wavelength;
        w.xMax = wavelength;
        w.xSpan = wavelength - w.xMin;
        Refresh(false);
        break;
    }
    case ID_GRAPH_RESET_RANGE:
        ResetWavelengthRange();
        break;
    default:
        // Ids in the bound range that this switch does not handle go on to other handlers.
        event.Skip();
        break;
    }
}

// The centre of the line nearest the click on the raw curve as shown; without a line within
// reach the clicked column, as the plain items give it.
void GraphViewer::OnLineCentreMenu(wxCommandEvent& event) {
    const int which = event.GetId() == ID_GRAPH_CALIBRATION_CENTRE_2 ? 2 : 1;
    // The pick is read before the host check, so a missing host simply drops it.
    const float picked = PickedValue(AXIS_PIXEL);
    if (m_host == nullptr)
        return;
    // The raw series is searched as stored, so a smoothed raw series is searched in its smoothed
    // form.
    const LineCentre centre = FindLineCentreInSeries(m_series[SLOT_RAW], picked);
    if (centre.found)
        m_host->SetCalibrationCentre(which, centre.column);
    else
        m_host->SetCalibrationPixel(which, NearestPixel(picked));
}
