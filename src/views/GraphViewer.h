#pragma once
// GraphViewer: the panel that plots the one-dimensional spectrum.
//
// Two modes follow the calibrated flag of the profile last given to SetProfile: pixel mode
// draws the raw curve (slot 0) over pixel columns; wavelength mode draws the calibrated curve
// and the overlays (slots 1 to 4) over angstrom, with the axis starting at -250 A.
//
// How the main window uses it (all on the GUI thread):
//  - Create it as a child with the settings record, itself as GraphViewerHost and the
//    character cell it measured: new GraphViewer(this, settings, this, charW, charH).
//    The default size is 80 x 25 character cells.
//  - After every new picture, band change, background option or calibration: SetProfile(&the
//    application's profile), then Refresh(). SetProfile never repaints. When IsSmoothed() was
//    true before, run the smooth command again afterwards.
//  - On a new picture or a calibration reset: ClearDerivedSeries() and ResetWavelengthRange().
//  - Study fields: SetObjectName, SetSpectralType, SetDate ("yyyy-mm-dd"), SetOptics, SetScope,
//    SetCamera, SetNotes (line breaks already turned into blanks), then Refresh(false).
//  - Check boxes: ShowCalibrated, ShowCorrected, ShowIRCurve, ShowLegend (they repaint).
//  - IR commands: SetIRCurve, SetCorrectedSpectrum (they repaint). Reference overlay:
//    LoadReferenceSpectrum(path) or ClearReferenceSpectrum, then Refresh().
//  - Smooth / flatten commands: SmoothSeries(slot), FlattenSeries(slot).
//  - Element lines and Doppler shifts: AddElementLine, ClearElementLines, AddDopplerShift,
//    ClearDopplerShifts. In wavelength mode the lines and bands are drawn under the curves,
//    the Doppler brackets, the legend (both modes) and the colour band over them.
//  - Screen capture: Draw(memoryDC) paints the graph into a bitmap of any size.
// The right-click menu calls back into the host: calibration pixels (1 or 2), the IR and
// Doppler wavelengths, and the Is...Open queries that decide which items are offered.
//
// The graph keeps pointers to the settings, the host and the profile; it owns none of them.
// The profile (the application's one SampleProfile) must outlive the graph's paints.
// Colours and sizes are read from the settings at every paint.
#include "core/graph/CurvePath.h"
#include "core/graph/GraphGeometry.h"
#include "core/graph/GraphMenu.h"
#include "core/graph/GraphOverlays.h"
#include "core/graph/GraphTicks.h"
#include "core/spectrum/SeriesMemo.h"
#include "core/spectrum/Spectrum.h"
#include "views/CurveStroke.h"

#include <wx/font.h>
#include <wx/scrolwin.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct AppSettings;
class SampleProfile;
class GraphViewerHost;
class wxDC;
class wxGraphicsContext;
class wxMenu;

// The header lines a paint draws, in the order they are drawn (empty ones are not drawn).
struct GraphHeaderTexts {
    std::string title;
    std::string date;
    std::string program;
    std::string subtitle;
    std::string notes;
    std::string axisTitle;
};

// A tick label the last paint drew, with the pixels its text covers.
struct GraphTickLabel {
    std::string text;
    LabelBox box;
    bool onXAxis = false;
};

class GraphViewer : public wxScrolledWindow {
public:
    // settings must outlive the graph; host may be null (no right-click commands then).
    GraphViewer(wxWindow* parent, AppSettings* settings, GraphViewerHost* host, int charWidth,
                int charHeight, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);
    ~GraphViewer() override;

    // --- Data -------------------------------------------------------------------------------
    // Rebuilds the raw (and, when calibrated, the calibrated) series and both axis scales.
    // 1 when profile is null or has no samples (both series are then empty). No repaint.
    int SetProfile(const SampleProfile* profile);
    // Slot 4 becomes a copy of spectrum named "Corrected spectrum"; repaints. Returns 0.
    int SetCorrectedSpectrum(const Spectrum& spectrum);
    // Slot 3 becomes a copy named "IR curve" with y times IRCurveScaleFactor; repaints.
    int SetIRCurve(const Spectrum& spectrum);
    // Reads a reference file into the reference slot, keeping the points
    // between the settings' reference cut-offs, scaled to the calibrated curve (the largest
    // reference point reaches the calibrated curve's highest point outside its first quarter).
    // 1 when the file cannot be read (the reference shown stays). No repaint.
    // 1, the reference unchanged, when the file cannot be read (the reason in `error`).
    int LoadReferenceSpectrum(const std::string& path, std::string* error = nullptr);
    void ClearReferenceSpectrum();
    // Empties slots 1 to 4; the curve counts as not smoothed any more.
    void ClearDerivedSeries();
    // Back to the wavelength range SetProfile computed, no display limits; repaints.
    void ResetWavelengthRange();
    // Null for a slot above 4.
    Spectrum* GetSeries(unsigned slot);
    const Spectrum* GetSeries(unsigned slot) const;
    bool HasRawSpectrum() const;
    bool HasCalibratedSpectrum() const;
    // Slots 0 and 1 only, when they hold data: moving average of smoothingWindowSize; repaints.
    void SmoothSeries(unsigned slot);
    // Any slot but 0 and 3, when it holds data: flattening of flatteningWindowSize. No repaint.
    void FlattenSeries(unsigned slot);
    bool IsSmoothed() const { return m_isSmoothed; }

    // --- Texts (no repaint; longer texts are cut to the field sizes) ------------------------
    void SetObjectName(const std::string& text); // empty -> "Spectrum"
    void SetSpectralType(const std::string& text);
    void SetDate(const std::string& isoDate);
    void SetOptics(const std::string& text);
    void SetScope(const std::string& text);
    void SetCamera(const std::string& text);
    void SetNotes(const std::string& text);

    // --- Switches (repaint) -----------------------------------------------------------------
    void ShowCalibrated(bool show);
    void ShowCorrected(bool show);
    void ShowIRCurve(bool show);
    void ShowLegend(bool show);

    // --- Overlay records --------------------------------------------------------------------
    void AddElementLine(const ElementLine& line);                              // no repaint
    void ClearElementLines();                                                  // no repaint
    void AddDopplerShift(const std::string& label, float rest, float shifted); // repaints
    void ClearDopplerShifts();                                                 // repaints
    const std::vector<ElementLine>& GetElementLines() const { return m_elementLines; }
    const std::vector<PlottedDopplerShift>& GetDopplerShifts() const { return m_dopplerShifts; }

    // --- Drawing ----------------------------------------------------------------------------
    // Paints the whole graph at the size of dc (the paint handler passes its buffered context,
    // tests and benchmarks a memory context). Updates the plot rectangle used by the mouse.
    // `curves` draws the curves and overlay lines when dc cannot lend one of its own (a context
    // that itself draws through a graphics context, as the SVG export's); null otherwise.
    void Draw(wxDC& dc, wxGraphicsContext* curves = nullptr);

    // The texts of the header and the axis title for the current fields, settings and mode.
    GraphHeaderTexts GetHeaderTexts() const;

    // --- Interaction ------------------------------------------------------------------------
    // What a right click at pos would do: false (no menu) outside the plot or before any
    // SetProfile; otherwise remembers pos as the picked position and returns true.
    bool BeginContextMenu(const wxPoint& pos);
    // The menu for the current mode, asking the host which dialogs are open.
    std::vector<GraphMenuItem> ContextMenuItems() const;
    std::unique_ptr<wxMenu> BuildContextMenu() const;

    // View state, for the main window's screen capture and for tests.
    bool IsWavelengthMode() const;
    const AxisScale& GetAxisScale(int mode) const { return m_scale[mode == AXIS_PIXEL ? 0 : 1]; }
    const PlotRect& GetPlotRect() const { return m_plotRect; }
    const GraphView& GetView() const { return m_view; }
    wxPoint GetLegendOffset() const { return m_legendOffset; }
    wxPoint GetLastMouse() const { return m_lastMouse; }
    float GetDisplayLeft() const { return m_limits.left; }
    float GetDisplayRight() const { return m_limits.right; }
    // The tick labels of the last paint, y axis first.
    const std::vector<GraphTickLabel>& GetTickLabels() const { return m_tickLabels; }
    // The two lines of the last cursor readout (empty when none was shown).
    const std::string& GetReadoutX() const { return m_readoutX; }
    const std::string& GetReadoutY() const { return m_readoutY; }

private:
    struct SavedRange {
        float xMin = 0.0f;
        float xMax = 0.0f;
        float xSpan = 0.0f;
    };

    // Plot rectangle for this paint, the left margin widened for the y labels when needed,
    // and the ticks of both axes (none when there is no curve).
    void LayOutPlot(wxDC& dc, const wxSize& size, int mode, bool hasCurve, AxisTicks& xTicks,
                    AxisTicks& yTicks);
    void DrawTicksAndGrid(wxDC& dc, const wxSize& size, int mode, const AxisTicks& xTicks,
                          const AxisTicks& yTicks);
    // The extent of a label in the tick font, measured once per paint (layout and drawing ask
    // for the same labels).
    wxSize TickTextExtent(wxDC& dc, const std::string& text);
    void DrawHeader(wxDC& dc);
    void DrawCurves(wxGraphicsContext& gc, bool wavelengthMode);
    // Element lines and bands under the curves; Doppler brackets, legend and colour band over
    // them (views/GraphOverlayPainter.h).
    void DrawOverlaysBeforeCurves(wxDC& dc, wxGraphicsContext& gc, bool wavelengthMode);
    void DrawOverlaysAfterCurves(wxDC& dc, wxGraphicsContext& gc, bool wavelengthMode,
                                 const wxSize& size);

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnLineCentreMenu(wxCommandEvent& event);
    void OnMeasureMenu(wxCommandEvent& event);
    void ShowReadout(const wxPoint& pos);
    // The wavelength (or pixel) under the picked position.
    float PickedValue(int mode) const;

    AppSettings* m_settings;
    GraphViewerHost* m_host;
    int m_charWidth;
    int m_charHeight;
    GraphMargins m_margins;

    std::string m_objectName;
    std::string m_date;
    std::string m_optics;
    std::string m_scope;
    std::string m_camera;
    std::string m_spectralType;
    std::string m_notes;

    std::array<AxisScale, 2> m_scale;
    SavedRange m_savedWavelengthScale;
    PlotRect m_plotRect;
    const SampleProfile* m_profile = nullptr;
    std::array<Spectrum, SERIES_SLOT_COUNT> m_series;
    GraphView m_view;
    bool m_calibratedMode = false; // the mode of the profile last given to SetProfile
    wxPoint m_lastMouse{-1, -1};
    wxFont m_titleFont;
    wxFont m_tickFont;
    wxFont m_smallFont;
    std::vector<ElementLine> m_elementLines;
    std::vector<PlottedDopplerShift> m_dopplerShifts;
    bool m_showIRCurve = true;
    bool m_showCalibrated = true;
    bool m_showCorrected = true;
    bool m_showLegend = true;
    wxPoint m_legendOffset{5, 5};
    bool m_isSmoothed = false;
    DisplayLimits m_limits;
    // Each curve's pixel polylines, kept while its points and the mapping stay the same.
    std::array<CurvePathCache, SERIES_SLOT_COUNT> m_curvePaths;
    CurveStroker m_curveStroker;
    // The colour band's features of the calibrated curve, kept while the curve stays the same.
    SeriesMemo<Spectrum, int> m_colourBandFeatures;
    std::vector<GraphTickLabel> m_tickLabels;
    std::unordered_map<std::string, wxSize> m_tickExtents; // this paint's, in the tick font
    std::string m_readoutX;
    std::string m_readoutY;
};
