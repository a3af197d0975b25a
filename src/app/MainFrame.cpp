/*
 * Builds the main window and acts as the host of every command object. It lays out a scrolling
 * left column of study, calibration, reduction and reference controls beside the graph, the
 * display switches, the picture and its button row, then binds the menus, boxes and buttons to the
 * commands. Construction order matters: the command objects that need only the host come first,
 * then the menus with the file commands, the column, the graph, the image viewer and the commands
 * needing it, and last the references and bindings. The host operations forward to the viewers,
 * the session or a command object.
 */
#include "app/MainFrame.h"

#include "app/AnalysisCommands.h"
#include "app/CalibrationCommands.h"
#include "app/DialogRoutes.h"
#include "app/ExportCommands.h"
#include "app/FileCommands.h"
#include "app/MainIcon.h"
#include "app/MeasurementCommands.h"
#include "app/ReductionCommands.h"
#include "app/ReferenceCommands.h"
#include "app/ScienceCommands.h"
#include "app/SpectrumCommands.h"
#include "app/StarlumeApp.h"
#include "controls/ScrollBarsInSight.h"
#include "controls/wxDateEditCtrl.h"
#include "core/base/EscapedText.h"
#include "core/base/FixedText.h"
#include "core/base/Version.h"
#include "core/calibration/CalibrationDecision.h"
#include "core/calibration/LineCentre.h"
#include "core/catalogs/Catalogs.h"
#include "core/settings/WindowInputs.h"
#include "views/GraphViewer.h"
#include "views/ImageViewer.h"
#include "views/Messages.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datetime.h>
#include <wx/display.h>
#include <wx/gbsizer.h>
#include <wx/hyperlink.h>
// after the base class it derives from
#include <wx/generic/hyperlink.h>

#include <wx/icon.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/treelist.h>
#include <wx/utils.h>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {
// Tools > "Calibrate from lamp frame" (a menu item: the left column has no row to spare).
constexpr int kLampFrameId = wxID_HIGHEST + 100;
} // namespace

namespace {

// The panel grey and the label white shared by every control the window paints.
const wxColour kDarkGrey(80, 80, 80, 255);
const wxColour kWhite(255, 255, 255, 255);

// Dark grey background with white text: the look of the window, its panels and most of its boxes.
void Paint(wxWindow* window) {
    window->SetBackgroundColour(kDarkGrey);
    window->SetForegroundColour(kWhite);
}

// A bold 14-point title centred across its row, on the panel grey.
wxStaticText* Heading(wxWindow* parent, const wxString& text) {
    auto* heading = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                                     wxALIGN_CENTRE_HORIZONTAL);
    heading->SetFont(
        wxFont(14, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, "Arial"));
    Paint(heading);
    return heading;
}

wxStaticText* Label(wxWindow* parent, const wxString& text) {
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    label->SetForegroundColour(kWhite);
    return label;
}

// The borderless buttons and the check box of the image panel: white labels on the grey
// panel while enabled, grey ones while disabled (a foreground colour set once would show in
// every state and hide the disabled one).
void EnableButton(wxWindow* control, bool enable) {
    control->Enable(enable);
    control->SetForegroundColour(enable ? kWhite : wxColour(150, 150, 150));
}

// A borderless button keeps the panel's grey behind its white label in every state (the theme
// would otherwise light it up under the mouse, white on white); a lighter grey marks the
// button under the mouse.
void KeepReadable(wxButton* button) {
    const wxColour hover(110, 110, 110);
    button->SetBackgroundColour(kDarkGrey);
    // e.Skip() passes the event on, so other enter and leave handlers still run after the colour
    // change.
    button->Bind(wxEVT_ENTER_WINDOW, [button, hover](wxMouseEvent& e) {
        button->SetBackgroundColour(hover);
        button->Refresh();
        e.Skip();
    });
    button->Bind(wxEVT_LEAVE_WINDOW, [button](wxMouseEvent& e) {
        button->SetBackgroundColour(kDarkGrey);
        button->Refresh();
        e.Skip();
    });
}

// The program's icon, built into the executable.
wxIcon MainIcon() {
    wxIcon icon;
    wxLogNull quiet; // a broken picture leaves the toolkit's default icon, nothing to report
    icon.CopyFromBitmap(wxBitmap::NewFromPNGData(kMainIconPng, kMainIconPngSize));
    return icon;
}

// Widths in character units, the flags of a label's grid cell, and the pixel border around each
// cell.
constexpr int kComboUnits = 13;
constexpr int kLabelFlags = wxALIGN_CENTER_VERTICAL | wxALL;
constexpr int kBorder = 2;

} // namespace

// The commands that need only the host are made in the initializer list. The key-state readers are
// lambdas, so Shift and Ctrl are sampled when asked and not at construction.
MainFrame::MainFrame(StarlumeSession* session)
    : wxFrame(nullptr, wxID_ANY,
              wxString::Format("%s - version %s", starlume::kProgramName, starlume::kVersion),
              wxPoint(50, 50), wxDefaultSize, wxDEFAULT_FRAME_STYLE, "frame"),
      m_session(session), m_shiftDown([] { return wxGetKeyState(WXK_SHIFT); }),
      m_controlDown([] { return wxGetKeyState(WXK_CONTROL); }),
      m_calibration(std::make_unique<CalibrationCommands>(this)),
      m_spectrum(std::make_unique<SpectrumCommands>(this)),
      m_analysis(std::make_unique<AnalysisCommands>(this)),
      m_export(std::make_unique<ExportCommands>(this)),
      m_measurement(std::make_unique<MeasurementCommands>(this)) {
    // The character cell of the window's font sizes every control.
    const wxSize w = GetTextExtent("W");
    // One less than the width of "W". The session gets the cell too, so dialogs built later size
    // their controls the same way.
    m_charUnit = w.GetWidth() - 1;
    if (m_charUnit < 0)
        m_charUnit = 10;
    m_charHeight = w.GetHeight();
    m_session->SetCharCell(m_charUnit, m_charHeight);
    SetIcon(MainIcon());

    BuildMenus();
    CreateStatusBar(2, wxSTB_DEFAULT_STYLE, wxID_ANY, "statusBar");
    // The first status field takes all spare width, and the second keeps 100 pixels.
    const int widths[] = {-1, 100};
    SetStatusWidths(2, widths);
    Paint(this);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The reference controls are built with the column, but they are handed to ReferenceCommands
    // only at the end of the constructor, after the graph exists.
    ReferenceControls references = BuildLeftColumn(row);

    AppSettings* settings = &m_session->GetSettings();
    // The graph starts at 80 by 25 character cells. Its title lines are copied from the study
    // boxes, which BuildLeftColumn has already filled with the default gear and today's date.
    m_graph = new GraphViewer(this, settings, this, m_charUnit, m_charHeight, wxID_ANY,
                              wxPoint(0, 0), wxSize(80 * m_charUnit, 25 * m_charHeight));
    m_graph->SetOptics(m_study.optics->GetValue().utf8_string());
    m_graph->SetScope(m_study.scope->GetValue().utf8_string());
    m_graph->SetCamera(m_study.camera->GetValue().utf8_string());
    m_graph->SetDate(m_study.date->GetValue().utf8_string());
    // The title shows what the object box holds ("Spectrum" while it is empty) from the start.
    m_graph->SetObjectName(m_study.object->GetValue().utf8_string());
    wxPanel* displayPanel = BuildDisplayPanel();
    // The image viewer works on the session's profile itself, the same profile the graph is handed
    // later.
    m_image = new ImageViewer(this, this, settings, &m_session->GetProfile(), m_charHeight,
                              wxPoint(0, 0), wxSize(80 * m_charUnit, 8 * m_charHeight));
    wxPanel* imagePanel = BuildImagePanel();
    // This needs both the image viewer and the reduction boxes built with the left column, so it
    // comes after both.
    m_reduction = std::make_unique<ReductionCommands>(this, m_image, settings, m_reductionBoxes);
    // The viewers follow the boxes from the start.
    m_graph->ShowIRCurve(m_showIR->GetValue());
    m_graph->ShowCalibrated(m_showCalibrated->GetValue());
    m_graph->ShowCorrected(m_showCorrected->GetValue());
    m_graph->ShowLegend(m_showLegend->GetValue());
    m_image->SetShowBandLines(m_showSampleLines->GetValue());

    auto* right = new wxBoxSizer(wxVERTICAL);
    // Weights 5 and 1 split spare height between the graph and the picture, while the two button
    // rows keep their own sizes.
    right->Add(m_graph, 5, wxEXPAND);
    right->Add(displayPanel, 0, wxALIGN_CENTER_HORIZONTAL);
    right->Add(m_image, 1, wxEXPAND);
    right->Add(imagePanel, 0, wxALIGN_CENTER_HORIZONTAL);
    row->Add(right, 1, wxEXPAND);
    SetSizer(row);
    // The window is fitted once now. The show handler below fits it a second time, and only once,
    // after GTK has settled the sizes.
    FitToScreen();
    // GTK gives some controls their final sizes only once the window is shown: fit again then.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        if (event.IsShown() && !m_fittedWhenShown) {
            m_fittedWhenShown = true;
            CallAfter([this] { FitToScreen(); });
        }
        event.Skip();
    });

    // The references are made and filled last, after every control they read or set exists.
    // Binding comes after that, so no handler runs before the objects it calls are in place.
    m_references = std::make_unique<ReferenceCommands>(this, std::move(references));
    m_references->FillElementTree();
    m_references->FillReferenceList();
    BindCommands();
    m_study.object->SetFocus();
}

MainFrame::~MainFrame() = default;

// The window opens at (50, 50); on a screen too small for that it slides left and up just
// enough to show whole, so neither its right edge nor its close box lies off the screen.
void MainFrame::KeepOnDisplay() {
    // Falls back to the display under the window's corner when the toolkit cannot tell which
    // display holds the window. When neither is known the window stays where it is.
    int index = wxDisplay::GetFromWindow(this);
    if (index == wxNOT_FOUND)
        index = wxDisplay::GetFromPoint(GetPosition());
    if (index == wxNOT_FOUND)
        return;
    const wxRect area = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
    const wxRect shown = GetRect();
    // Each axis is settled on its own, so a window too tall but not too wide moves only up.
    const int x = StartInside(shown.x, shown.width, area.x, area.width);
    const int y = StartInside(shown.y, shown.height, area.y, area.height);
    if (x != shown.x || y != shown.y)
        Move(x, y);
}

// The window at the size that shows every control and the graph and picture at their initial
// sizes; on a screen smaller than that the left column scrolls and the graph and the picture
// give up height (and the graph some width), so that the whole window fits on the screen.
void MainFrame::FitToScreen() {
    // The column's wanted size comes from its grid's minimum, not from its current size, which an
    // earlier fit may have cut short.
    const wxSize column = m_leftColumn->GetSizer()->GetMinSize();
    // A scroll bar that takes room of its own (not one laid over the column) is kept clear of
    // the fields; it shows, and can be measured, once the column scrolls.
    const int scrollBar = m_leftColumn->GetSize().x - m_leftColumn->GetClientSize().x;
    m_leftColumn->SetMinSize(wxSize(column.x + std::max(scrollBar, 0), column.y));
    // The full sizes are set again before measuring, so the second fit, when the window is shown,
    // starts from the same wants as the first.
    m_graph->SetMinSize(wxSize(80 * m_charUnit, 25 * m_charHeight));
    m_image->SetMinSize(wxSize(80 * m_charUnit, 8 * m_charHeight));
    GetSizer()->SetSizeHints(this);

    int index = wxDisplay::GetFromWindow(this);
    if (index == wxNOT_FOUND)
        index = wxDisplay::GetFromPoint(GetPosition());
    // What the sizers ask for, not GetSize(): the toolkit may not have applied the new size
    // hints yet.
    const wxSize size = ClientToWindowSize(GetSizer()->GetMinSize());
    // Nothing is shrunk while the display is unknown. Example: on a 1280 x 720 area too small for
    // the wanted size, the column asks only 6 lines, the graph 60 x 12 cells and the picture 40 x
    // 4. The window then takes the smaller of wanted and available on each axis.
    if (index != wxNOT_FOUND) {
        const wxRect area = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
        if (size.x > area.width || size.y > area.height) {
            m_leftColumn->SetMinSize(wxSize(m_leftColumn->GetMinSize().x, 6 * m_charHeight));
            m_graph->SetMinSize(wxSize(60 * m_charUnit, 12 * m_charHeight));
            m_image->SetMinSize(wxSize(40 * m_charUnit, 4 * m_charHeight));
            GetSizer()->SetSizeHints(this);
            SetSize(std::min(size.x, area.width), std::min(size.y, area.height));
        }
    }
    Layout();
    // The window is moved last, once its final size is known.
    KeepOnDisplay();
}

void MainFrame::BuildMenus() {
    auto* file = new wxMenu;
    file->Append(ID_OPEN, wxString::FromUTF8("Open\u2026\tCtrl+O"));
    auto* recent = new wxMenu;
    file->AppendSubMenu(recent, "Open recent");
    // The file commands are made here, not with the other commands, because they need the recent
    // submenu. Their opener reaches the image viewer through `this` when a file is opened, so it
    // does not matter that the viewer is created later.
    m_files = std::make_unique<FileCommands>(
        this, recent, ID_RECENT_FIRST,
        [this](const std::string& path) { m_image->OpenFile(wxString::FromUTF8(path)); });
    file->Append(ID_PREFERENCES, "Preferences");
    file->Append(ID_SAVE, "Save");
    file->Append(ID_EXPORT_FITS, wxString::FromUTF8("Export FITS\u2026"));
    file->Append(ID_EXPORT_GRAPH, wxString::FromUTF8("Export graph\u2026"));
    file->Append(ID_EXIT, "Exit");
    auto* edit = new wxMenu;
    edit->Append(ID_SCREEN_CAPTURE, "Screen capture");
    edit->Append(ID_SMOOTH, "Smooth curve");
    edit->Append(ID_FLATTEN, "Flatten curves");
    auto* response = new wxMenu;
    response->Append(ID_IR_CREATE, "Create");
    response->Append(ID_IR_LOAD, "Load");
    auto* tools = new wxMenu;
    tools->AppendSubMenu(response, "Instrument response");
    tools->Append(ID_DOPPLER, "Calculate Doppler shift");
    tools->Append(ID_STELLAR_PROPERTIES, "Stellar properties calculator");
    // The lamp-frame item uses the local id defined above, which BindCommands binds to
    // CalibrateFromLampFrame.
    tools->Append(kLampFrameId, "Calibrate from lamp frame");
    tools->Append(ID_CALIBRATION_FRAMES, wxString::FromUTF8("Calibration frames\u2026"));
    auto* help = new wxMenu;
    help->Append(ID_ABOUT, "About");
    help->Append(ID_USERS_MANUAL, "User's manual");
    help->Append(ID_ONLINE_REFERENCE, "Online reference");
    auto* bar = new wxMenuBar;
    bar->Append(file, "File");
    bar->Append(edit, "Edit");
    bar->Append(tools, "Tools");
    bar->Append(help, "Help");
    SetMenuBar(bar);
}

namespace {

// The left column's grid as its sections fill it, one row after the other.
struct ColumnGrid {
    wxWindow* column;
    wxGridBagSizer* grid;
    int charUnit;
    int charHeight;
    // The next free grid row; each helper below fills one row and moves it on by one.
    int row = 0;

    // A control across both grid columns.
    void Both(wxWindow* control, int flags) {
        // The row is used and then incremented, so every call takes exactly one row.
        grid->Add(control, wxGBPosition(row++, 0), wxGBSpan(1, 2), flags, kBorder);
    }
    void Both(wxSizer* sizer, int flags, int border) {
        grid->Add(sizer, wxGBPosition(row++, 0), wxGBSpan(1, 2), flags, border);
    }
    // Two controls side by side.
    void Side(wxWindow* left, wxWindow* right, int flags) {
        // Both cells share the row; only the second Add moves it on.
        grid->Add(left, wxGBPosition(row, 0), wxDefaultSpan, flags, kBorder);
        grid->Add(right, wxGBPosition(row++, 1), wxDefaultSpan, flags, kBorder);
    }
    // A field with its label at the left (the label is created after the field).
    void Pair(const wxString& label, wxWindow* field) {
        Side(Label(column, label), field, kLabelFlags);
    }
    // Gear and wavelength boxes share one width, so long gear names do not widen the column
    // (the drop-down list shows them whole). Thirteen units keep "6562.8 - H-alpha" readable
    // and leave room for the graph's 80 units on a 1280-pixel screen.
    wxComboBox* Combo(long style) const {
        return new wxComboBox(column, wxID_ANY, wxEmptyString, wxDefaultPosition,
                              wxSize(kComboUnits * charUnit, -1), 0, nullptr, style);
    }
};

// Fills the Study rows in order and moves the shared grid row past them.
StudyControls BuildStudySection(ColumnGrid& g) {
    wxWindow* const column = g.column;
    StudyControls c;
    g.Both(Heading(column, "Study"), wxALIGN_CENTER | wxALL);

    c.date =
        new wxDateEditCtrl(column, wxID_ANY, wxEmptyString, wxDefaultPosition, 0, 10 * g.charUnit);
    c.date->SetMaxLength(10);
    Paint(c.date);
    // Today's date in the format that Study() hands to the graph and the FITS keywords.
    c.date->SetValue(wxDateTime::Today().Format("%Y-%m-%d"));
    g.Pair("Date", c.date);

    c.object = new wxTextCtrl(column, wxID_ANY);
    Paint(c.object);
    g.Pair("Object", c.object);

    // The spectral type box is editable, so typed text also reaches the graph and the references
    // through its text event.
    c.spectralType = new wxComboBox(column, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                    wxSize(8 * g.charUnit, -1), 0, nullptr, wxCB_DROPDOWN);
    g.Pair("Spectral type", c.spectralType);
    // The gear boxes are read-only, so only catalog entries can be chosen, and each choice becomes
    // the settings' default.
    c.optics = g.Combo(wxCB_READONLY);
    g.Pair("Optics", c.optics);
    c.scope = g.Combo(wxCB_READONLY);
    g.Pair("Scope", c.scope);
    c.camera = g.Combo(wxCB_READONLY);
    g.Pair("Camera", c.camera);

    g.Both(Label(column, "Notes"), kLabelFlags);
    c.notes = new wxTextCtrl(column, wxID_ANY, wxEmptyString, wxDefaultPosition,
                             wxSize(20 * g.charUnit, 3 * g.charHeight), wxTE_MULTILINE);
    Paint(c.notes);
    g.Both(c.notes, kLabelFlags);
    return c;
}

// The automatic calibration's lists, in the order of CalibrationListKind.
const char* const kLineListLabels[] = {"Stellar", "Neon", "Argon", "Mercury"};
// Indexed by the line-list box's selection, so this table must keep the same order as the labels
// above.
constexpr CalibrationListKind kLineLists[] = {CalibrationListKind::Stellar,
                                              CalibrationListKind::Neon, CalibrationListKind::Argon,
                                              CalibrationListKind::Mercury};

// One calibration point: its pixel box (filled from the graph's menu) beside its wavelength box.
void AddCalibrationPoint(ColumnGrid& g, const char* ordinal, wxTextCtrl*& pixel,
                         wxComboBox*& wavelength) {
    // The caller's fields receive the new boxes through the reference parameters.
    pixel = new wxTextCtrl(g.column, wxID_ANY);
    Paint(pixel);
    pixel->SetToolTip(wxString::Format(
        "To fill in, right-click on graph and select \"Add as %s calibration point\"", ordinal));
    wavelength = g.Combo(wxCB_DROPDOWN);
    g.Side(pixel, wavelength, kLabelFlags);
}

CalibrationControls BuildCalibrationSection(ColumnGrid& g, float dispersion) {
    wxWindow* const column = g.column;
    CalibrationControls c;
    g.Both(Heading(column, "Calibration"), wxALIGN_CENTER | wxALL);
    wxStaticText* pixelHeading = Label(column, "Pixel");
    g.Side(pixelHeading, Label(column, "Wavelength"), wxALIGN_CENTER_HORIZONTAL | kLabelFlags);

    AddCalibrationPoint(g, "1st", c.pixel[0], c.wavelength[0]);
    AddCalibrationPoint(g, "2nd", c.pixel[1], c.wavelength[1]);

    c.dispersion = new wxTextCtrl(column, wxID_ANY);
    Paint(c.dispersion);
    // A stored dispersion of 0 or less leaves the box empty instead of showing "0.00". ChangeValue
    // raises no text event, so the setting is not written back while building.
    if (dispersion > 0)
        c.dispersion->ChangeValue(wxString::FromCDouble(dispersion, 2));
    c.dispersion->SetToolTip("Enter a dispesion A/px for a one-point calibration or this will "
                             "autofill if doing a two-point calibration.");
    g.Pair("Dispersion", c.dispersion);

    auto* calibrateRow = new wxBoxSizer(wxHORIZONTAL);
    c.calibrate = new wxButton(column, wxID_ANY, "Calibrate");
    c.calibrate->SetToolTip("Calibrate raw spectrum using 2 points or one point and a "
                            "dispersion.\nShift click for non-linear calibration");
    c.reset = new wxButton(column, wxID_ANY, "Reset");
    c.reset->SetToolTip("Clear the current calibration");
    calibrateRow->Add(c.calibrate, 0, wxALL, kBorder);
    calibrateRow->Add(c.reset, 0, wxALL, kBorder);
    g.Both(calibrateRow, wxALIGN_CENTER, 0);

    c.autoCalibrate = new wxButton(column, wxID_ANY, "Auto calibrate");
    c.autoCalibrate->SetToolTip("Find the spectrum's lines, identify them against the chosen "
                                "list and fill the non-linear calibration with the pairs");
    c.lineList = g.Combo(wxCB_READONLY);
    for (const char* list : kLineListLabels)
        c.lineList->Append(list);
    // The first list, Stellar, is chosen at start; ChosenLineList falls back to it as well.
    c.lineList->SetSelection(0);
    c.lineList->SetToolTip("The lines the automatic calibration identifies");
    g.Side(c.autoCalibrate, c.lineList, kLabelFlags);
    return c;
}

// Reduction before extraction: the calibration frames and the switches that change how the
// band's samples become the profile. Each switch on a row of its own, so the column keeps its
// width.
ReductionControls BuildReductionSection(ColumnGrid& g) {
    wxWindow* const column = g.column;
    ReductionControls c;
    g.Both(Heading(column, "Reduction"), wxALIGN_CENTER | wxALL);
    // Each switch is a white check box with a tip, on a row of its own across both grid columns.
    auto check = [&](const wxString& label, const wxString& tip) {
        auto* box = new wxCheckBox(column, wxID_ANY, label);
        box->SetForegroundColour(kWhite);
        box->SetToolTip(tip);
        g.Both(box, kLabelFlags);
        return box;
    };
    c.reduce = check("Reduce with calibration frames",
                     "Take the master bias and dark off the picture and divide it by the master "
                     "flat before the profile is summed.");
    c.frames = new wxButton(column, wxID_ANY, wxString::FromUTF8("Calibration frames\u2026"));
    c.frames->SetToolTip("Choose the bias, dark and flat frames.");
    g.Both(c.frames, wxALIGN_CENTER | wxALL);
    c.cleanCosmics = check("Clean cosmic rays",
                           "Replace isolated hot or cosmic-ray pixels of a single frame by their "
                           "neighbours' median; Stack leaves out each pixel's outliers.");
    c.optimal = check("Optimal extraction",
                      "Weight each row of the band by the streak's profile across rows and the "
                      "pixel's noise (camera gain and read noise in the preferences).");
    c.twoSidedSky = check("Two-sided sky",
                          "Take the sky from patches above and below the band, a straight line "
                          "across rows per column, and subtract it.");
    return c;
}

ReferenceControls BuildReferenceSection(ColumnGrid& g) {
    wxWindow* const column = g.column;
    ReferenceControls c;
    g.Both(Heading(column, "References"), wxALIGN_CENTER | wxALL);

    c.elementTree = new wxTreeListCtrl(column, wxID_ANY, wxDefaultPosition,
                                       wxSize(20 * g.charUnit, 12 * g.charHeight),
                                       wxTL_DEFAULT_STYLE | wxTL_CHECKBOX);
    c.elementTree->AppendColumn("Elements/Lines", wxCOL_WIDTH_AUTOSIZE, wxALIGN_LEFT,
                                wxCOL_RESIZABLE);
    g.Both(c.elementTree, wxEXPAND | wxALL);

    c.overlay = new wxCheckBox(column, wxID_ANY, "Overlay reference");
    c.overlay->SetForegroundColour(kWhite);
    // The generic link honours its three colours on every platform.
    c.browse = new wxGenericHyperlinkCtrl(column, wxID_ANY, "Browse for file", wxEmptyString,
                                          wxDefaultPosition, wxDefaultSize,
                                          wxHL_CONTEXTMENU | wxHL_ALIGN_CENTRE | wxNO_BORDER);
    c.browse->SetNormalColour(kWhite);
    c.browse->SetHoverColour(kWhite);
    c.browse->SetVisitedColour(kWhite);
    g.Side(c.overlay, c.browse, wxALL);

    c.list = new wxListBox(column, wxID_ANY, wxDefaultPosition,
                           wxSize(20 * g.charUnit, 6 * g.charHeight), 0, nullptr, wxLB_SINGLE);
    g.Both(c.list, wxEXPAND | wxALL);

    auto* types = new wxBoxSizer(wxHORIZONTAL);
    // One button per spectral class letter, kept in this order in typeButtons.
    for (const char* letter : {"O", "B", "A", "F", "G", "K", "M"}) {
        // One unit plus 10 pixels, or the narrowest the toolkit's theme can draw.
        auto* button =
            new wxButton(column, wxID_ANY, letter, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        // Example: a 7-pixel unit asks for 17 pixels, unless the theme's narrowest button is
        // wider.
        button->SetMinSize(wxSize(std::max(g.charUnit + 10, button->GetBestSize().GetWidth()), -1));
        button->SetToolTip(wxString::Format("Go to type %s references", letter));
        types->Add(button, 0);
        c.typeButtons.push_back(button);
    }
    g.Both(types, wxEXPAND | wxALIGN_CENTER | wxALL, kBorder);
    return c;
}

} // namespace

ReferenceControls MainFrame::BuildLeftColumn(wxSizer* into) {
    // The column scrolls vertically, so on a screen too short for it (1366 x 768, 1280 x 720)
    // the window still fits and every control stays reachable.
    m_leftColumn = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        wxVSCROLL | wxTAB_TRAVERSAL | wxNO_BORDER);
    Paint(m_leftColumn);
    // Its scroll bar shows whenever the column holds more than it shows: on a laptop screen the
    // reference list lies below the bottom, and a bar drawn only under the pointer hides that.
    KeepScrollBarsInSight(m_leftColumn);
    // The sections fill one grid from top to bottom, each continuing at the row the last one
    // reached.
    ColumnGrid grid{m_leftColumn, new wxGridBagSizer(), m_charUnit, m_charHeight};
    m_study = BuildStudySection(grid);
    m_calibrationBoxes = BuildCalibrationSection(grid, m_session->GetSettings().dispersion);
    m_reductionBoxes = BuildReductionSection(grid);
    ReferenceControls references = BuildReferenceSection(grid);

    // The fill helpers must follow the sections, because they put catalog entries into the boxes
    // the sections made.
    FillGearBoxes();
    FillSpectralTypeBox();
    FillWavelengthBoxes();

    m_leftColumn->SetSizer(grid.grid);
    // The column scrolls one text line per step, or 10 pixels when the text height is unknown.
    m_leftColumn->SetScrollRate(0, m_charHeight > 0 ? m_charHeight : 10);
    into->Add(m_leftColumn, 0, wxEXPAND); // sized by FitToScreen
    return references;
}

wxPanel* MainFrame::BuildDisplayPanel() {
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL | wxNO_BORDER);
    Paint(panel);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Each display switch is a white check box added to the row.
    auto add = [&](const wxString& label) {
        auto* check = new wxCheckBox(panel, wxID_ANY, label);
        check->SetForegroundColour(kWhite);
        row->Add(check, 0, wxALL, kBorder);
        return check;
    };
    m_showIR = add("Show IR curve");
    m_showCalibrated = add("Show calibrated spectrum");
    m_showCorrected = add("Show corrected spectrum");
    m_showSampleLines = add("Show sample lines");
    m_showLegend = add("Show legend");
    // The graph starts with every curve and the legend shown, and the image with its band
    // lines drawn; the boxes show that state so that their first click hides, not re-shows.
    for (wxCheckBox* c :
         {m_showIR, m_showCalibrated, m_showCorrected, m_showSampleLines, m_showLegend})
        c->SetValue(true);
    panel->SetSizerAndFit(row);
    return panel;
}

wxPanel* MainFrame::BuildImagePanel() {
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL | wxNO_BORDER);
    Paint(panel);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto button = [&](const wxString& label, const wxString& tip) {
        auto* b = new wxButton(panel, wxID_ANY, label, wxDefaultPosition, wxDefaultSize,
                               wxBORDER_NONE | wxBU_EXACTFIT);
        b->SetToolTip(tip);
        // The label is set white here, before any disable; EnableButton later greys it.
        EnableButton(b, true);
        KeepReadable(b);
        row->Add(b, 0, wxALL, kBorder);
        return b;
    };
    // The order of these pushes matters: OnBandButton tells the buttons apart by index, from 0 for
    // CW to 5 for Down.
    m_bandButtons.push_back(button("CW",
                                   "Rotate clockwise by 1 degree, 10 degrees if the SHIFT "
                                   "key is pressed or 0.1 degree if the CTRL key is pressed."));
    m_bandButtons.push_back(
        button("CCW", "Rotate counter clockwise by 1 degree, 10 degrees if the SHIFT key is "
                      "pressed or 0.1 degree if the CTRL key is pressed."));
    m_bandButtons.push_back(button(
        "Squeeze", "Squeeze the sample area by 1 pixel or 10 pixels if the SHIFT key is pressed."));
    m_bandButtons.push_back(button(
        "Spread", "Widen the sample area by 1 pixel or 10 pixels if the SHIFT key is pressed."));
    m_bandButtons.push_back(button(
        "Up", "Move the sample area up by 1 pixel or 10 pixels if the SHIFT key is pressed."));
    m_bandButtons.push_back(button(
        "Down", "Move the sample area down by 1 pixel or 10 pixels if the SHIFT key is pressed."));
    m_backgroundCheck = new wxCheckBox(panel, wxID_ANY, "Subtract BG noise");
    m_backgroundCheck->SetForegroundColour(kWhite);
    row->Add(m_backgroundCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    auto check = [&](const wxString& label, const wxString& tip) {
        auto* c = new wxCheckBox(panel, wxID_ANY, label);
        c->SetToolTip(tip);
        c->SetForegroundColour(kWhite);
        row->Add(c, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
        return c;
    };
    wxCheckBox* fullDepth = check("Full depth", "Sum the frame's own sample values instead of the "
                                                "8-bit picture's grey levels.");
    wxCheckBox* stretch = check("Stretch", "Show the picture stretched between its 0.5 and 99.7 "
                                           "percentiles, so a faint spectrum becomes visible.");
    wxButton* straighten = button("Straighten", "Find the spectrum streak, turn the picture to "
                                                "level it and lay the sample area over it.");
    wxButton* stack =
        button("Stack", "Align the frames of this SER video and average them into one picture.");
    // The science commands are made here because they take the Straighten and Stack buttons and
    // the two boxes just built. The image viewer they need already exists.
    m_science = std::make_unique<ScienceCommands>(this, m_image, &m_session->GetSettings(),
                                                  fullDepth, stretch, straighten, stack);
    m_prevButton = button("Prev", "Go to the PREVIOUS frame in this SER video file");
    m_nextButton = button("Next", "Go to the NEXT frame in this SER video file");
    // Frame navigation starts disabled until EnableFrameNavigation turns it on.
    EnableButton(m_prevButton, false);
    EnableButton(m_nextButton, false);
    panel->SetSizerAndFit(row);
    return panel;
}

namespace {

void AppendAll(wxComboBox* box, const std::vector<std::string>& entries) {
    for (const std::string& entry : entries)
        box->Append(wxString::FromUTF8(entry));
}

// Selects the settings' default, or the first entry when it is empty or not in the list. An
// older settings file holds the default in its escaped form ("Bob\'s cam"): when the stored
// text is not an entry as it stands, its plain form is looked for.
void SelectDefault(wxComboBox* box, const std::vector<std::string>& entries,
                   std::string_view wanted) {
    AppendAll(box, entries);
    std::string stored(wanted);
    if (std::find(entries.begin(), entries.end(), stored) == entries.end())
        stored = UnescapeText(stored);
    // A negative index means nothing fits, and the box is then left without a selection.
    const int index = ChooseDefaultEntry(entries, stored);
    if (index >= 0)
        box->SetSelection(index);
}

} // namespace

void MainFrame::FillGearBoxes() {
    const GearLists gear = ReadGearLists(m_session->GetCatalogs().gear);
    const AppSettings& settings = m_session->GetSettings();
    SelectDefault(m_study.optics, gear.optics, FieldText(settings.defaultOptics));
    SelectDefault(m_study.camera, gear.cameras, FieldText(settings.defaultCamera));
    SelectDefault(m_study.scope, gear.scopes, FieldText(settings.defaultScope));
}

void MainFrame::FillSpectralTypeBox() {
    // An empty first entry is selected, so the graph gets no type until the user picks or types
    // one.
    m_study.spectralType->Append(wxEmptyString);
    for (const SpectralType& type : ReadSpectralTypes(m_session->GetCatalogs().spectralTypes))
        m_study.spectralType->Append(wxString::FromUTF8(type.className));
    m_study.spectralType->SetSelection(0);
}

void MainFrame::FillWavelengthBoxes() {
    const CalibrationBoxEntries entries =
        ReadCalibrationBoxEntries(m_session->GetCatalogs().wavelengths);
    AppendAll(m_calibrationBoxes.wavelength[0], entries.first);
    AppendAll(m_calibrationBoxes.wavelength[1], entries.second);
    // Each box is selected only when its catalog gave it entries.
    if (m_calibrationBoxes.wavelength[0]->GetCount() > 0)
        m_calibrationBoxes.wavelength[0]->SetSelection(0);
    if (m_calibrationBoxes.wavelength[1]->GetCount() > 0)
        m_calibrationBoxes.wavelength[1]->SetSelection(0);
}

void MainFrame::BindCommands() {
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_files->ChooseAndOpen(); }, ID_OPEN);
    // One handler serves the whole id range. The id minus the first recent id is the list index,
    // which OpenRecent checks against the list's length.
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& event) { m_files->OpenRecent(event.GetId() - ID_RECENT_FIRST); },
        ID_RECENT_FIRST, ID_RECENT_LAST);
    Bind(wxEVT_MENU, &MainFrame::OnPreferences, this, ID_PREFERENCES);
    Bind(wxEVT_MENU, &MainFrame::OnSave, this, ID_SAVE);
    Bind(wxEVT_MENU, &MainFrame::OnExit, this, ID_EXIT);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_export->ExportFits(); }, ID_EXPORT_FITS);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_export->ExportGraph(); }, ID_EXPORT_GRAPH);
    Bind(wxEVT_MENU, &MainFrame::OnScreenCapture, this, ID_SCREEN_CAPTURE);
    Bind(wxEVT_MENU, &MainFrame::OnSmooth, this, ID_SMOOTH);
    Bind(wxEVT_MENU, &MainFrame::OnFlatten, this, ID_FLATTEN);
    Bind(wxEVT_MENU, &MainFrame::OnCreateIR, this, ID_IR_CREATE);
    Bind(wxEVT_MENU, &MainFrame::OnLoadIR, this, ID_IR_LOAD);
    Bind(wxEVT_MENU, &MainFrame::OnDoppler, this, ID_DOPPLER);
    Bind(wxEVT_MENU, &MainFrame::OnStellarProperties, this, ID_STELLAR_PROPERTIES);
    Bind(wxEVT_MENU, &MainFrame::OnAbout, this, ID_ABOUT);
    Bind(wxEVT_MENU, &MainFrame::OnUsersManual, this, ID_USERS_MANUAL);
    Bind(wxEVT_MENU, &MainFrame::OnOnlineReference, this, ID_ONLINE_REFERENCE);

    // Date, object and notes follow every keystroke, while the gear boxes follow only a choice
    // from their list.
    m_study.date->Bind(wxEVT_TEXT, &MainFrame::OnDateChanged, this);
    m_study.object->Bind(wxEVT_TEXT, &MainFrame::OnObjectChanged, this);
    m_study.spectralType->Bind(wxEVT_COMBOBOX, &MainFrame::OnSpectralTypeChanged, this);
    // Bound to both events, so either a choice from the list or typed text updates the type.
    m_study.spectralType->Bind(wxEVT_TEXT, &MainFrame::OnSpectralTypeChanged, this);
    m_study.optics->Bind(wxEVT_COMBOBOX, &MainFrame::OnOpticsSelected, this);
    m_study.scope->Bind(wxEVT_COMBOBOX, &MainFrame::OnScopeSelected, this);
    m_study.camera->Bind(wxEVT_COMBOBOX, &MainFrame::OnCameraSelected, this);
    m_study.notes->Bind(wxEVT_TEXT, &MainFrame::OnNotesChanged, this);
    m_calibrationBoxes.dispersion->Bind(wxEVT_TEXT, &MainFrame::OnDispersionChanged, this);

    m_calibrationBoxes.calibrate->Bind(wxEVT_BUTTON,
                                       [this](wxCommandEvent&) { m_calibration->Calibrate(); });
    m_calibrationBoxes.reset->Bind(wxEVT_BUTTON,
                                   [this](wxCommandEvent&) { m_calibration->Reset(); });
    m_calibrationBoxes.autoCalibrate->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { m_calibration->AutoCalibrate(); });
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_calibration->CalibrateFromLampFrame(); },
        kLampFrameId);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_reduction->ChooseFrames(); },
        ID_CALIBRATION_FRAMES);

    // These four boxes share one handler, which tells them apart by the event object. The
    // sample-lines box goes to the image viewer instead.
    for (wxCheckBox* c : {m_showIR, m_showCalibrated, m_showCorrected, m_showLegend})
        c->Bind(wxEVT_CHECKBOX, &MainFrame::OnShowChecks, this);
    m_showSampleLines->Bind(wxEVT_CHECKBOX, &MainFrame::OnShowSampleLines, this);
    m_backgroundCheck->Bind(wxEVT_CHECKBOX, &MainFrame::OnSubtractBackground, this);
    // All six band buttons share OnBandButton, which tells them apart by their position in
    // m_bandButtons.
    for (wxButton* b : m_bandButtons)
        b->Bind(wxEVT_BUTTON, &MainFrame::OnBandButton, this);
    m_prevButton->Bind(wxEVT_BUTTON, &MainFrame::OnPrev, this);
    m_nextButton->Bind(wxEVT_BUTTON, &MainFrame::OnNext, this);
}

// ---- Public operations -------------------------------------------------------------------

void MainFrame::OpenFile(const std::string& path) {
    m_files->Open(path);
}

void MainFrame::OpenCommandLineFile(const std::string& name) {
    if (name.empty())
        return;
    // A name that is not valid UTF-8 converts to an empty wxString. That is how it is told apart
    // from a name that is really empty, which returned above.
    if (!wxString::FromUTF8(name).empty()) {
        OpenFile(name);
        return;
    }
    const char* const why = "The file named on the command line cannot be opened because its "
                            "name is not valid UTF-8: rename the file and open it again.";
    LogMessage(why);
    ShowWarning(this, why);
}

void MainFrame::EnableBandControls(bool enable) {
    EnableButton(m_backgroundCheck, enable);
    for (wxButton* b : m_bandButtons)
        EnableButton(b, enable);
    // m_science exists from the moment the image panel is built. m_reduction is made after that
    // panel, so it is checked for null.
    for (wxWindow* w : m_science->ProfileControls())
        EnableButton(w, enable);
    if (m_reduction)
        for (wxWindow* w : m_reduction->ProfileControls())
            EnableButton(w, enable);
}

void MainFrame::RefreshGraph(bool erase) {
    m_graph->Refresh(erase);
}

void MainFrame::ShowProfileOnGraph() {
    // The graph gets the profile again for a full repaint, so Refresh erases the background.
    m_graph->SetProfile(&m_session->GetProfile());
    RefreshGraph(true);
}

void MainFrame::ClearCalibrationFromGraph() {
    // Clears the graph's derived series, wavelength range and Doppler shifts; the profile itself
    // is left to the caller.
    m_graph->ClearDerivedSeries();
    m_graph->ResetWavelengthRange();
    m_graph->ClearDopplerShifts();
    RefreshGraph(false);
}

StudyFields MainFrame::Study() const {
    StudyFields study;
    study.date = m_study.date->GetValue().utf8_string();
    study.object = m_study.object->GetValue().utf8_string();
    study.optics = m_study.optics->GetValue().utf8_string();
    study.scope = m_study.scope->GetValue().utf8_string();
    study.camera = m_study.camera->GetValue().utf8_string();
    return study;
}

bool MainFrame::IsCorrectedShown() const {
    return m_showCorrected->GetValue();
}

CalibrationInputs MainFrame::CalibrationBoxValues() const {
    const CalibrationControls& c = m_calibrationBoxes;
    CalibrationInputs in;
    // The pixel boxes have a reader of their own, since SetCalibrationCentre can put a line centre
    // with its fraction there. The wavelength and dispersion boxes are read as decimals.
    in.p1 = ReadPixelText(c.pixel[0]->GetValue().utf8_string());
    in.w1 = ReadDecimalText(c.wavelength[0]->GetValue().utf8_string());
    in.p2 = ReadPixelText(c.pixel[1]->GetValue().utf8_string());
    in.w2 = ReadDecimalText(c.wavelength[1]->GetValue().utf8_string());
    in.d = ReadDecimalText(c.dispersion->GetValue().utf8_string());
    return in;
}

CalibrationListKind MainFrame::ChosenLineList() const {
    const int chosen = m_calibrationBoxes.lineList->GetSelection();
    // A missing selection (-1) or any out-of-range index falls back to the first list, Stellar.
    return chosen >= 0 && chosen < static_cast<int>(std::size(kLineLists)) ? kLineLists[chosen]
                                                                           : kLineLists[0];
}

void MainFrame::ShowDispersionText(const std::string& text) {
    // SetValue, unlike ChangeValue, raises the text event, so OnDispersionChanged stores the shown
    // text in the settings.
    m_calibrationBoxes.dispersion->SetValue(wxString::FromUTF8(text));
}

wxTreeListCtrl* MainFrame::GetElementTree() const {
    return m_references->Controls().elementTree;
}
wxCheckBox* MainFrame::GetOverlayCheckBox() const {
    return m_references->Controls().overlay;
}
wxGenericHyperlinkCtrl* MainFrame::GetBrowseLink() const {
    return m_references->Controls().browse;
}
wxListBox* MainFrame::GetReferenceList() const {
    return m_references->Controls().list;
}
const std::vector<wxButton*>& MainFrame::GetTypeButtons() const {
    return m_references->Controls().typeButtons;
}

void MainFrame::ResetCalibration() {
    m_calibration->Reset();
}

void MainFrame::ApplyPolynomialCalibration(const std::vector<double>& coefficients) {
    m_calibration->ApplyPolynomial(coefficients);
}

void MainFrame::NewPictureLoaded() {
    // A new picture starts uncalibrated: Reset clears the profile's calibration and the graph's
    // derived series, and enables the band controls again.
    m_calibration->Reset();
    // What was said about the picture before is not about this one.
    SetStatusText(wxEmptyString, 0);
}

void MainFrame::SetDateText(const std::string& isoDate) {
    m_study.date->SetValue(wxString::FromUTF8(isoDate));
}

void MainFrame::ProfileChanged() {
    // The smoothed state is read before the graph takes the profile again, so a smoothed curve is
    // smoothed once more after the rebuild.
    const bool smoothed = m_graph->IsSmoothed();
    m_graph->SetProfile(&m_session->GetProfile());
    if (smoothed)
        m_spectrum->Smooth();
    RefreshGraph(true);
}

void MainFrame::EnableFrameNavigation(bool enable) {
    EnableButton(m_prevButton, enable);
    EnableButton(m_nextButton, enable);
}

void MainFrame::LogMessage(const std::string& text) {
    // The text goes in as a "%s" argument, so a "%" inside it is not read as a format.
    m_session->LogMessage("%s", text.c_str());
}

void MainFrame::ReductionRefused(const std::string& sentence) {
    m_reduction->Refused(sentence);
}

void MainFrame::ShowOutcome(const std::string& text) {
    // The line goes to the log and to the first status field; NewPictureLoaded clears that field
    // again.
    LogMessage(text);
    SetStatusText(wxString::FromUTF8(text), 0);
}

void MainFrame::SetCalibrationPixel(int which, int pixel) {
    // An open polynomial dialog takes the pixel, and the calibration boxes are left untouched.
    if (m_calibration->InsertPolynomialPixel(pixel))
        return; // the polynomial dialog takes the pixels while it is open
    // Any `which` other than 2 fills the first box, so 0 and 3 both go to box 1.
    GetPixelBox(which == 2 ? 2 : 1)->SetValue(wxString::Format("%d", pixel));
}

void MainFrame::SetCalibrationCentre(int which, double column) {
    // The centre is formatted once and goes either to the open polynomial dialog or, as text, to a
    // calibration box.
    const wxString text = wxString::FromUTF8(PixelCentreText(column));
    if (m_calibration->InsertPolynomialPixelText(text))
        return;
    GetPixelBox(which == 2 ? 2 : 1)->SetValue(text);
}

void MainFrame::SetMeasureFrom(float wavelength) {
    m_measurement->SetFrom(wavelength);
}
void MainFrame::SetMeasureTo(float wavelength) {
    m_measurement->SetTo(wavelength);
}
void MainFrame::SetDopplerRestWavelength(float wavelength) {
    m_analysis->SetDopplerRestWavelength(wavelength);
}
void MainFrame::SetDopplerShiftedWavelength(float wavelength) {
    m_analysis->SetDopplerShiftedWavelength(wavelength);
}
void MainFrame::SetIRStartWavelength(float wavelength) {
    m_spectrum->SetIRStartWavelength(wavelength);
}
void MainFrame::SetIRStopWavelength(float wavelength) {
    m_spectrum->SetIRStopWavelength(wavelength);
}
bool MainFrame::IsDopplerDialogOpen() const {
    return m_analysis->IsDopplerOpen();
}
bool MainFrame::IsIRDialogOpen() const {
    return m_spectrum->IsIRDialogOpen();
}
bool MainFrame::IsPolynomialCalibrationOpen() const {
    return m_calibration->GetPolynomialDialog() != nullptr;
}

// ---- Menus -------------------------------------------------------------------------------

void MainFrame::OnPreferences(wxCommandEvent&) {
    // At most one preferences dialog exists; a second command raises the open one.
    m_preferences.ShowOrRaise([this] { return CreatePreferencesDialog(this); });
}
void MainFrame::OnSave(wxCommandEvent&) {
    m_spectrum->Save();
}
void MainFrame::OnExit(wxCommandEvent&) {
    // With force set, the close cannot be vetoed by a close handler.
    Close(true);
}
void MainFrame::OnScreenCapture(wxCommandEvent&) {
    m_spectrum->ScreenCapture();
}
void MainFrame::OnSmooth(wxCommandEvent&) {
    m_spectrum->Smooth();
}
void MainFrame::OnFlatten(wxCommandEvent&) {
    m_spectrum->Flatten();
}
void MainFrame::OnCreateIR(wxCommandEvent&) {
    m_spectrum->CreateIRCurve();
}
void MainFrame::OnLoadIR(wxCommandEvent&) {
    m_spectrum->LoadIRCurve();
}

void MainFrame::OnDoppler(wxCommandEvent&) {
    m_analysis->OpenDopplerShift();
}

void MainFrame::OnStellarProperties(wxCommandEvent&) {
    m_analysis->OpenStellarProperties();
}
void MainFrame::OnAbout(wxCommandEvent&) {
    ShowAboutBox(this, m_session->GetUserFiles().resourcesFolder);
}
void MainFrame::OnUsersManual(wxCommandEvent&) {
    m_spectrum->OpenUsersManual();
}
void MainFrame::OnOnlineReference(wxCommandEvent&) {
    m_spectrum->OpenOnlineReference();
}

// ---- Study fields ------------------------------------------------------------------------

void MainFrame::OnDateChanged(wxCommandEvent&) {
    m_graph->SetDate(m_study.date->GetValue().utf8_string());
    // The title shows what the object box holds ("Spectrum" while it is empty) from the start.
    m_graph->SetObjectName(m_study.object->GetValue().utf8_string());
    // Only the title text changed, so the graph repaints without erasing.
    RefreshGraph(false);
}
void MainFrame::OnObjectChanged(wxCommandEvent&) {
    m_graph->SetObjectName(m_study.object->GetValue().utf8_string());
    RefreshGraph(false);
}
void MainFrame::OnSpectralTypeChanged(wxCommandEvent&) {
    const std::string type = m_study.spectralType->GetValue().utf8_string();
    m_graph->SetSpectralType(type);
    RefreshGraph(false);
    // m_references is made at the end of the constructor, so it is checked before the references
    // follow the type.
    if (m_references)
        m_references->SpectralTypeChanged(type);
}
void MainFrame::OnOpticsSelected(wxCommandEvent&) {
    m_graph->SetOptics(m_study.optics->GetValue().utf8_string());
    RefreshGraph(false);
    // CopyText stores the choice in the settings field that FillGearBoxes selects by. The same
    // holds for the scope and the camera below.
    CopyText(m_session->GetSettings().defaultOptics, m_study.optics->GetValue().utf8_string());
}
void MainFrame::OnScopeSelected(wxCommandEvent&) {
    m_graph->SetScope(m_study.scope->GetValue().utf8_string());
    RefreshGraph(false);
    CopyText(m_session->GetSettings().defaultScope, m_study.scope->GetValue().utf8_string());
}
void MainFrame::OnCameraSelected(wxCommandEvent&) {
    m_graph->SetCamera(m_study.camera->GetValue().utf8_string());
    RefreshGraph(false);
    CopyText(m_session->GetSettings().defaultCamera, m_study.camera->GetValue().utf8_string());
}

void MainFrame::OnNotesChanged(wxCommandEvent&) {
    m_graph->SetNotes(FlattenNotes(m_study.notes->GetValue().utf8_string()));
    RefreshGraph(false);
}

void MainFrame::OnDispersionChanged(wxCommandEvent&) {
    // Every edit rewrites the setting, including one made by ShowDispersionText or by
    // ApplyPolynomial's "NL".
    m_session->GetSettings().dispersion =
        ReadDecimalText(m_calibrationBoxes.dispersion->GetValue().utf8_string());
}

// ---- Graph and image switches ------------------------------------------------------------

void MainFrame::OnShowChecks(wxCommandEvent& event) {
    const wxObject* source = event.GetEventObject();
    // The box is found by the event object; an event from any other control changes nothing.
    if (source == m_showCalibrated)
        m_graph->ShowCalibrated(m_showCalibrated->GetValue());
    else if (source == m_showCorrected)
        m_graph->ShowCorrected(m_showCorrected->GetValue());
    else if (source == m_showIR)
        m_graph->ShowIRCurve(m_showIR->GetValue());
    else if (source == m_showLegend)
        m_graph->ShowLegend(m_showLegend->GetValue());
}

void MainFrame::OnShowSampleLines(wxCommandEvent&) {
    m_image->SetShowBandLines(m_showSampleLines->GetValue());
}

void MainFrame::OnSubtractBackground(wxCommandEvent&) {
    m_image->SetSubtractBackground(m_backgroundCheck->GetValue());
}

// CW, CCW, Squeeze, Spread, Up, Down: one step, ten with Shift; a tenth of a degree with Ctrl
// for the turns.
void MainFrame::OnBandButton(wxCommandEvent& event) {
    // The key state is read once per click. Shift gives the larger step and the larger turn, and
    // Ctrl, read by the constructor's lambda, the smaller turn.
    const int step = BandStep(IsShiftDown());
    const double turn = RotationStep(IsShiftDown(), m_controlDown());
    const wxObject* source = event.GetEventObject();
    const auto is = [&](size_t index) { return source == m_bandButtons[index]; };
    // CW turns by a negative angle and CCW by a positive one. Squeeze and Up take the negative
    // step, Spread and Down the positive one.
    if (is(0))
        m_image->RotatePicture(-turn);
    else if (is(1))
        m_image->RotatePicture(+turn);
    else if (is(2))
        m_image->SpreadBand(-step);
    else if (is(3))
        m_image->SpreadBand(+step);
    else if (is(4))
        m_image->MoveBand(-step);
    else if (is(5))
        m_image->MoveBand(+step);
}

void MainFrame::OnPrev(wxCommandEvent&) {
    m_image->ShowPreviousFrame();
}

void MainFrame::OnNext(wxCommandEvent&) {
    // Next shows a busy cursor while it steps to the next frame; Prev does not.
    wxBusyCursor busy;
    m_image->ShowNextFrame();
}
