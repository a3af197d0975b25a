#include "app/MainFrame.h"

#include "app/AnalysisCommands.h"
#include "app/CalibrationCommands.h"
#include "app/DialogRoutes.h"
#include "app/ExportCommands.h"
#include "app/MainIcon.h"
#include "app/MeasurementCommands.h"
#include "app/ReferenceCommands.h"
#include "app/ScienceCommands.h"
#include "app/SpectrumCommands.h"
#include "app/StarlumeApp.h"
#include "controls/wxDateEditCtrl.h"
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
#include <string_view>

namespace {

const wxColour kDarkGrey(80, 80, 80, 255);
const wxColour kWhite(255, 255, 255, 255);

void Paint(wxWindow* window) {
    window->SetBackgroundColour(kDarkGrey);
    window->SetForegroundColour(kWhite);
}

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

constexpr int kComboUnits = 13;
constexpr int kLabelFlags = wxALIGN_CENTER_VERTICAL | wxALL;
constexpr int kBorder = 2;

} // namespace

MainFrame::MainFrame(StarlumeSession* session)
    : wxFrame(nullptr, wxID_ANY,
              wxString::Format("%s - version %s", starlume::kProgramName, starlume::kVersion),
              wxPoint(50, 50), wxDefaultSize, wxDEFAULT_FRAME_STYLE, "frame"),
      m_session(session), m_shiftDown([] { return wxGetKeyState(WXK_SHIFT); }),
      m_controlDown([] { return wxGetKeyState(WXK_CONTROL); }),
      m_calibration(std::make_unique<CalibrationCommands>(this)),
      m_references(std::make_unique<ReferenceCommands>(this)),
      m_spectrum(std::make_unique<SpectrumCommands>(this)),
      m_analysis(std::make_unique<AnalysisCommands>(this)),
      m_export(std::make_unique<ExportCommands>(this)),
      m_measurement(std::make_unique<MeasurementCommands>(this)) {
    // The character cell of the window's font sizes every control.
    const wxSize w = GetTextExtent("W");
    m_charUnit = w.GetWidth() - 1;
    if (m_charUnit < 0)
        m_charUnit = 10;
    m_charHeight = w.GetHeight();
    m_session->SetCharCell(m_charUnit, m_charHeight);
    SetIcon(MainIcon());

    BuildMenus();
    CreateStatusBar(2, wxSTB_DEFAULT_STYLE, wxID_ANY, "statusBar");
    const int widths[] = {-1, 100};
    SetStatusWidths(2, widths);
    Paint(this);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    BuildLeftColumn(row);

    AppSettings* settings = &m_session->GetSettings();
    m_graph = new GraphViewer(this, settings, this, m_charUnit, m_charHeight, wxID_ANY,
                              wxPoint(0, 0), wxSize(80 * m_charUnit, 25 * m_charHeight));
    m_graph->SetOptics(m_opticsBox->GetValue().utf8_string());
    m_graph->SetScope(m_scopeBox->GetValue().utf8_string());
    m_graph->SetCamera(m_cameraBox->GetValue().utf8_string());
    m_graph->SetDate(m_dateBox->GetValue().utf8_string());
    // The title shows what the object box holds ("Spectrum" while it is empty) from the start.
    m_graph->SetObjectName(m_objectBox->GetValue().utf8_string());
    wxPanel* displayPanel = BuildDisplayPanel();
    m_image = new ImageViewer(this, this, settings, &m_session->GetProfile(), m_charHeight,
                              wxPoint(0, 0), wxSize(80 * m_charUnit, 8 * m_charHeight));
    wxPanel* imagePanel = BuildImagePanel();
    // The viewers follow the boxes from the start.
    m_graph->ShowIRCurve(m_showIR->GetValue());
    m_graph->ShowCalibrated(m_showCalibrated->GetValue());
    m_graph->ShowCorrected(m_showCorrected->GetValue());
    m_graph->ShowLegend(m_showLegend->GetValue());
    m_image->SetShowBandLines(m_showSampleLines->GetValue());

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(m_graph, 5, wxEXPAND);
    right->Add(displayPanel, 0, wxALIGN_CENTER_HORIZONTAL);
    right->Add(m_image, 1, wxEXPAND);
    right->Add(imagePanel, 0, wxALIGN_CENTER_HORIZONTAL);
    row->Add(right, 1, wxEXPAND);
    SetSizer(row);
    FitToScreen();
    // GTK gives some controls their final sizes only once the window is shown: fit again then.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        if (event.IsShown() && !m_fittedWhenShown) {
            m_fittedWhenShown = true;
            CallAfter([this] { FitToScreen(); });
        }
        event.Skip();
    });

    m_references->FillElementTree();
    m_references->FillReferenceList();
    BindCommands();
    m_objectBox->SetFocus();
}

MainFrame::~MainFrame() = default;

// The window opens at (50, 50); on a screen too small for that it slides left and up just
// enough to show whole, so neither its right edge nor its close box lies off the screen.
void MainFrame::KeepOnDisplay() {
    int index = wxDisplay::GetFromWindow(this);
    if (index == wxNOT_FOUND)
        index = wxDisplay::GetFromPoint(GetPosition());
    if (index == wxNOT_FOUND)
        return;
    const wxRect area = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
    const wxRect shown = GetRect();
    const int x = StartInside(shown.x, shown.width, area.x, area.width);
    const int y = StartInside(shown.y, shown.height, area.y, area.height);
    if (x != shown.x || y != shown.y)
        Move(x, y);
}

// The window at the size that shows every control and the graph and picture at their initial
// sizes; on a screen smaller than that the left column scrolls and the graph and the picture
// give up height (and the graph some width), so that the whole window fits on the screen.
void MainFrame::FitToScreen() {
    const wxSize column = m_leftColumn->GetSizer()->GetMinSize();
    // A scroll bar that takes room of its own (not one laid over the column) is kept clear of
    // the fields; it shows, and can be measured, once the column scrolls.
    const int scrollBar = m_leftColumn->GetSize().x - m_leftColumn->GetClientSize().x;
    m_leftColumn->SetMinSize(wxSize(column.x + std::max(scrollBar, 0), column.y));
    m_graph->SetMinSize(wxSize(80 * m_charUnit, 25 * m_charHeight));
    m_image->SetMinSize(wxSize(80 * m_charUnit, 8 * m_charHeight));
    GetSizer()->SetSizeHints(this);

    int index = wxDisplay::GetFromWindow(this);
    if (index == wxNOT_FOUND)
        index = wxDisplay::GetFromPoint(GetPosition());
    const wxSize size = GetSize();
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
    KeepOnDisplay();
}

void MainFrame::BuildMenus() {
    auto* file = new wxMenu;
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

void MainFrame::BuildLeftColumn(wxSizer* into) {
    // The column scrolls vertically, so on a screen too short for it (1366 x 768, 1280 x 720)
    // the window still fits and every control stays reachable.
    m_leftColumn = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        wxVSCROLL | wxTAB_TRAVERSAL | wxNO_BORDER);
    wxScrolledWindow* const column = m_leftColumn;
    Paint(column);
    auto* grid = new wxGridBagSizer();
    int r = 0;
    auto both = [&](wxWindow* w, int flags) {
        grid->Add(w, wxGBPosition(r++, 0), wxGBSpan(1, 2), flags, kBorder);
    };
    auto pair = [&](const wxString& label, wxWindow* field) {
        grid->Add(Label(column, label), wxGBPosition(r, 0), wxDefaultSpan, kLabelFlags, kBorder);
        grid->Add(field, wxGBPosition(r++, 1), wxDefaultSpan, kLabelFlags, kBorder);
    };

    both(Heading(column, "Study"), wxALIGN_CENTER | wxALL);

    m_dateBox =
        new wxDateEditCtrl(column, wxID_ANY, wxEmptyString, wxDefaultPosition, 0, 10 * m_charUnit);
    m_dateBox->SetMaxLength(10);
    Paint(m_dateBox);
    m_dateBox->SetValue(wxDateTime::Today().Format("%Y-%m-%d"));
    pair("Date", m_dateBox);

    m_objectBox = new wxTextCtrl(column, wxID_ANY);
    Paint(m_objectBox);
    pair("Object", m_objectBox);

    m_spectralTypeBox = new wxComboBox(column, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                       wxSize(8 * m_charUnit, -1), 0, nullptr, wxCB_DROPDOWN);
    pair("Spectral type", m_spectralTypeBox);
    // Gear and wavelength boxes share one width, so long gear names do not widen the column
    // (the drop-down list shows them whole). Thirteen units keep "6562.8 - H-alpha" readable
    // and leave room for the graph's 80 units on a 1280-pixel screen.
    const wxSize gearSize(kComboUnits * m_charUnit, -1);
    m_opticsBox = new wxComboBox(column, wxID_ANY, wxEmptyString, wxDefaultPosition, gearSize, 0,
                                 nullptr, wxCB_READONLY);
    pair("Optics", m_opticsBox);
    m_scopeBox = new wxComboBox(column, wxID_ANY, wxEmptyString, wxDefaultPosition, gearSize, 0,
                                nullptr, wxCB_READONLY);
    pair("Scope", m_scopeBox);
    m_cameraBox = new wxComboBox(column, wxID_ANY, wxEmptyString, wxDefaultPosition, gearSize, 0,
                                 nullptr, wxCB_READONLY);
    pair("Camera", m_cameraBox);

    both(Label(column, "Notes"), kLabelFlags);
    m_notesBox = new wxTextCtrl(column, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                wxSize(20 * m_charUnit, 3 * m_charHeight), wxTE_MULTILINE);
    Paint(m_notesBox);
    both(m_notesBox, kLabelFlags);

    both(Heading(column, "Calibration"), wxALIGN_CENTER | wxALL);
    grid->Add(Label(column, "Pixel"), wxGBPosition(r, 0), wxDefaultSpan,
              wxALIGN_CENTER_HORIZONTAL | kLabelFlags, kBorder);
    grid->Add(Label(column, "Wavelength"), wxGBPosition(r++, 1), wxDefaultSpan,
              wxALIGN_CENTER_HORIZONTAL | kLabelFlags, kBorder);

    m_pixel1Box = new wxTextCtrl(column, wxID_ANY);
    Paint(m_pixel1Box);
    m_pixel1Box->SetToolTip(
        "To fill in, right-click on graph and select \"Add as 1st calibration point\"");
    m_wavelength1Box = new wxComboBox(column, wxID_ANY, wxEmptyString, wxDefaultPosition, gearSize,
                                      0, nullptr, wxCB_DROPDOWN);
    grid->Add(m_pixel1Box, wxGBPosition(r, 0), wxDefaultSpan, kLabelFlags, kBorder);
    grid->Add(m_wavelength1Box, wxGBPosition(r++, 1), wxDefaultSpan, kLabelFlags, kBorder);

    m_pixel2Box = new wxTextCtrl(column, wxID_ANY);
    Paint(m_pixel2Box);
    m_pixel2Box->SetToolTip(
        "To fill in, right-click on graph and select \"Add as 2nd calibration point\"");
    m_wavelength2Box = new wxComboBox(column, wxID_ANY, wxEmptyString, wxDefaultPosition, gearSize,
                                      0, nullptr, wxCB_DROPDOWN);
    grid->Add(m_pixel2Box, wxGBPosition(r, 0), wxDefaultSpan, kLabelFlags, kBorder);
    grid->Add(m_wavelength2Box, wxGBPosition(r++, 1), wxDefaultSpan, kLabelFlags, kBorder);

    m_dispersionBox = new wxTextCtrl(column, wxID_ANY);
    Paint(m_dispersionBox);
    if (m_session->GetSettings().dispersion > 0)
        m_dispersionBox->ChangeValue(wxString::FromCDouble(m_session->GetSettings().dispersion, 2));
    m_dispersionBox->SetToolTip("Enter a dispesion A/px for a one-point calibration or this will "
                                "autofill if doing a two-point calibration.");
    pair("Dispersion", m_dispersionBox);

    auto* calibrateRow = new wxBoxSizer(wxHORIZONTAL);
    m_calibrateButton = new wxButton(column, wxID_ANY, "Calibrate");
    m_calibrateButton->SetToolTip("Calibrate raw spectrum using 2 points or one point and a "
                                  "dispersion.\nShift click for non-linear calibration");
    m_resetButton = new wxButton(column, wxID_ANY, "Reset");
    m_resetButton->SetToolTip("Clear the current calibration");
    calibrateRow->Add(m_calibrateButton, 0, wxALL, kBorder);
    calibrateRow->Add(m_resetButton, 0, wxALL, kBorder);
    grid->Add(calibrateRow, wxGBPosition(r++, 0), wxGBSpan(1, 2), wxALIGN_CENTER);

    both(Heading(column, "References"), wxALIGN_CENTER | wxALL);

    m_elementTree = new wxTreeListCtrl(column, wxID_ANY, wxDefaultPosition,
                                       wxSize(20 * m_charUnit, 12 * m_charHeight),
                                       wxTL_DEFAULT_STYLE | wxTL_CHECKBOX);
    m_elementTree->AppendColumn("Elements/Lines", wxCOL_WIDTH_AUTOSIZE, wxALIGN_LEFT,
                                wxCOL_RESIZABLE);
    grid->Add(m_elementTree, wxGBPosition(r++, 0), wxGBSpan(1, 2), wxEXPAND | wxALL, kBorder);

    m_overlayCheck = new wxCheckBox(column, wxID_ANY, "Overlay reference");
    m_overlayCheck->SetForegroundColour(kWhite);
    // The generic link honours its three colours on every platform.
    m_browseLink = new wxGenericHyperlinkCtrl(column, wxID_ANY, "Browse for file", wxEmptyString,
                                              wxDefaultPosition, wxDefaultSize,
                                              wxHL_CONTEXTMENU | wxHL_ALIGN_CENTRE | wxNO_BORDER);
    m_browseLink->SetNormalColour(kWhite);
    m_browseLink->SetHoverColour(kWhite);
    m_browseLink->SetVisitedColour(kWhite);
    grid->Add(m_overlayCheck, wxGBPosition(r, 0), wxDefaultSpan, wxALL, kBorder);
    grid->Add(m_browseLink, wxGBPosition(r++, 1), wxDefaultSpan, wxALL, kBorder);

    m_referenceList = new wxListBox(column, wxID_ANY, wxDefaultPosition,
                                    wxSize(20 * m_charUnit, 6 * m_charHeight), 0, nullptr,
                                    wxLB_SORT | wxLB_SINGLE);
    grid->Add(m_referenceList, wxGBPosition(r++, 0), wxGBSpan(1, 2), wxEXPAND | wxALL, kBorder);

    auto* types = new wxBoxSizer(wxHORIZONTAL);
    for (const char* letter : {"O", "B", "A", "F", "G", "K", "M"}) {
        // One unit plus 10 pixels, or the narrowest the toolkit's theme can draw.
        auto* button =
            new wxButton(column, wxID_ANY, letter, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        button->SetMinSize(wxSize(std::max(m_charUnit + 10, button->GetBestSize().GetWidth()), -1));
        button->SetToolTip(wxString::Format("Go to type %s references", letter));
        types->Add(button, 0);
        m_typeButtons.push_back(button);
    }
    grid->Add(types, wxGBPosition(r++, 0), wxGBSpan(1, 2), wxEXPAND | wxALIGN_CENTER | wxALL,
              kBorder);

    FillGearBoxes();
    FillSpectralTypeBox();
    FillWavelengthBoxes();

    column->SetSizer(grid);
    column->SetScrollRate(0, m_charHeight > 0 ? m_charHeight : 10);
    into->Add(column, 0, wxEXPAND); // sized by FitToScreen
}

wxPanel* MainFrame::BuildDisplayPanel() {
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL | wxNO_BORDER);
    Paint(panel);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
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
        EnableButton(b, true);
        KeepReadable(b);
        row->Add(b, 0, wxALL, kBorder);
        return b;
    };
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
    m_science = std::make_unique<ScienceCommands>(this, m_image, &m_session->GetSettings(),
                                                  fullDepth, stretch, straighten, stack);
    m_prevButton = button("Prev", "Go to the PREVIOUS frame in this SER video file");
    m_nextButton = button("Next", "Go to the NEXT frame in this SER video file");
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

// Selects the settings' default, or the first entry when it is empty or not in the list.
void SelectDefault(wxComboBox* box, const std::vector<std::string>& entries,
                   std::string_view wanted) {
    AppendAll(box, entries);
    const int index = ChooseDefaultEntry(entries, std::string(wanted));
    if (index >= 0)
        box->SetSelection(index);
}

} // namespace

void MainFrame::FillGearBoxes() {
    const GearLists gear = ReadGearLists(m_session->GetCatalogs().gear);
    const AppSettings& settings = m_session->GetSettings();
    SelectDefault(m_opticsBox, gear.optics, FieldText(settings.defaultOptics));
    SelectDefault(m_cameraBox, gear.cameras, FieldText(settings.defaultCamera));
    SelectDefault(m_scopeBox, gear.scopes, FieldText(settings.defaultScope));
}

void MainFrame::FillSpectralTypeBox() {
    m_spectralTypeBox->Append(wxEmptyString);
    for (const SpectralType& type : ReadSpectralTypes(m_session->GetCatalogs().spectralTypes))
        m_spectralTypeBox->Append(wxString::FromUTF8(type.className));
    m_spectralTypeBox->SetSelection(0);
}

void MainFrame::FillWavelengthBoxes() {
    const CalibrationBoxEntries entries =
        ReadCalibrationBoxEntries(m_session->GetCatalogs().wavelengths);
    AppendAll(m_wavelength1Box, entries.first);
    AppendAll(m_wavelength2Box, entries.second);
    if (m_wavelength1Box->GetCount() > 0)
        m_wavelength1Box->SetSelection(0);
    if (m_wavelength2Box->GetCount() > 0)
        m_wavelength2Box->SetSelection(0);
}

void MainFrame::BindCommands() {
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

    m_dateBox->Bind(wxEVT_TEXT, &MainFrame::OnDateChanged, this);
    m_objectBox->Bind(wxEVT_TEXT, &MainFrame::OnObjectChanged, this);
    m_spectralTypeBox->Bind(wxEVT_COMBOBOX, &MainFrame::OnSpectralTypeChanged, this);
    m_spectralTypeBox->Bind(wxEVT_TEXT, &MainFrame::OnSpectralTypeChanged, this);
    m_opticsBox->Bind(wxEVT_COMBOBOX, &MainFrame::OnOpticsSelected, this);
    m_scopeBox->Bind(wxEVT_COMBOBOX, &MainFrame::OnScopeSelected, this);
    m_cameraBox->Bind(wxEVT_COMBOBOX, &MainFrame::OnCameraSelected, this);
    m_notesBox->Bind(wxEVT_TEXT, &MainFrame::OnNotesChanged, this);
    m_dispersionBox->Bind(wxEVT_TEXT, &MainFrame::OnDispersionChanged, this);

    m_calibrateButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_calibration->Calibrate(); });
    m_resetButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_calibration->Reset(); });

    m_elementTree->Bind(wxEVT_TREELIST_ITEM_CHECKED, &MainFrame::OnElementChecked, this);
    m_overlayCheck->Bind(wxEVT_CHECKBOX, &MainFrame::OnOverlayToggled, this);
    m_referenceList->Bind(wxEVT_LISTBOX, &MainFrame::OnReferenceSelected, this);
    m_browseLink->Bind(wxEVT_HYPERLINK, &MainFrame::OnBrowseForFile, this);
    for (wxButton* b : m_typeButtons)
        b->Bind(wxEVT_BUTTON, &MainFrame::OnTypeButton, this);

    for (wxCheckBox* c : {m_showIR, m_showCalibrated, m_showCorrected, m_showLegend})
        c->Bind(wxEVT_CHECKBOX, &MainFrame::OnShowChecks, this);
    m_showSampleLines->Bind(wxEVT_CHECKBOX, &MainFrame::OnShowSampleLines, this);
    m_backgroundCheck->Bind(wxEVT_CHECKBOX, &MainFrame::OnSubtractBackground, this);
    for (wxButton* b : m_bandButtons)
        b->Bind(wxEVT_BUTTON, &MainFrame::OnBandButton, this);
    m_prevButton->Bind(wxEVT_BUTTON, &MainFrame::OnPrev, this);
    m_nextButton->Bind(wxEVT_BUTTON, &MainFrame::OnNext, this);
}

// ---- Public operations -------------------------------------------------------------------

void MainFrame::OpenFile(const std::string& path) {
    m_image->OpenFile(wxString::FromUTF8(path));
}

void MainFrame::EnableBandControls(bool enable) {
    EnableButton(m_backgroundCheck, enable);
    for (wxButton* b : m_bandButtons)
        EnableButton(b, enable);
    for (wxWindow* w : m_science->ProfileControls())
        EnableButton(w, enable);
}

void MainFrame::RefreshGraph(bool erase) {
    m_graph->Refresh(erase);
}

bool MainFrame::HasRawSpectrum() const {
    return m_graph->HasRawSpectrum();
}

void MainFrame::ShowProfileOnGraph() {
    m_graph->SetProfile(&m_session->GetProfile());
    RefreshGraph(true);
}

void MainFrame::ClearCalibrationFromGraph() {
    m_graph->ClearDerivedSeries();
    m_graph->ResetWavelengthRange();
    m_graph->ClearDopplerShifts();
    RefreshGraph(false);
}

void MainFrame::SetDispersionSetting(float dispersion) {
    m_session->GetSettings().dispersion = dispersion;
}

void MainFrame::ResetCalibration() {
    m_calibration->Reset();
}

void MainFrame::ApplyPolynomialCalibration(const std::vector<double>& coefficients) {
    m_calibration->ApplyPolynomial(coefficients);
}

void MainFrame::NewPictureLoaded() {
    m_calibration->Reset();
}

void MainFrame::SetDateText(const std::string& isoDate) {
    m_dateBox->SetValue(wxString::FromUTF8(isoDate));
}

void MainFrame::ProfileChanged() {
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
    m_session->LogMessage("%s", text.c_str());
}

void MainFrame::SetCalibrationPixel(int which, int pixel) {
    if (m_calibration->InsertPolynomialPixel(pixel))
        return; // the polynomial dialog takes the pixels while it is open
    GetPixelBox(which == 2 ? 2 : 1)->SetValue(wxString::Format("%d", pixel));
}

void MainFrame::SetCalibrationCentre(int which, double column) {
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
    m_preferences.ShowOrRaise([this] { return CreatePreferencesDialog(this); });
}
void MainFrame::OnSave(wxCommandEvent&) {
    m_spectrum->Save();
}
void MainFrame::OnExit(wxCommandEvent&) {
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
    ShowAboutBox(this);
}
void MainFrame::OnUsersManual(wxCommandEvent&) {
    m_spectrum->OpenUsersManual();
}
void MainFrame::OnOnlineReference(wxCommandEvent&) {
    m_spectrum->OpenOnlineReference();
}

// ---- Study fields ------------------------------------------------------------------------

void MainFrame::OnDateChanged(wxCommandEvent&) {
    m_graph->SetDate(m_dateBox->GetValue().utf8_string());
    // The title shows what the object box holds ("Spectrum" while it is empty) from the start.
    m_graph->SetObjectName(m_objectBox->GetValue().utf8_string());
    RefreshGraph(false);
}
void MainFrame::OnObjectChanged(wxCommandEvent&) {
    m_graph->SetObjectName(m_objectBox->GetValue().utf8_string());
    RefreshGraph(false);
}
void MainFrame::OnSpectralTypeChanged(wxCommandEvent&) {
    m_graph->SetSpectralType(m_spectralTypeBox->GetValue().utf8_string());
    RefreshGraph(false);
}
void MainFrame::OnOpticsSelected(wxCommandEvent&) {
    m_graph->SetOptics(m_opticsBox->GetValue().utf8_string());
    RefreshGraph(false);
    CopyText(m_session->GetSettings().defaultOptics, m_opticsBox->GetValue().utf8_string());
}
void MainFrame::OnScopeSelected(wxCommandEvent&) {
    m_graph->SetScope(m_scopeBox->GetValue().utf8_string());
    RefreshGraph(false);
    CopyText(m_session->GetSettings().defaultScope, m_scopeBox->GetValue().utf8_string());
}
void MainFrame::OnCameraSelected(wxCommandEvent&) {
    m_graph->SetCamera(m_cameraBox->GetValue().utf8_string());
    RefreshGraph(false);
    CopyText(m_session->GetSettings().defaultCamera, m_cameraBox->GetValue().utf8_string());
}

void MainFrame::OnNotesChanged(wxCommandEvent&) {
    m_graph->SetNotes(FlattenNotes(m_notesBox->GetValue().utf8_string()));
    RefreshGraph(false);
}

void MainFrame::OnDispersionChanged(wxCommandEvent&) {
    m_session->GetSettings().dispersion =
        ReadDecimalText(m_dispersionBox->GetValue().utf8_string());
}

// ---- References --------------------------------------------------------------------------

void MainFrame::OnElementChecked(wxTreeListEvent& event) {
    m_references->ElementToggled(event.GetItem());
}

void MainFrame::OnOverlayToggled(wxCommandEvent&) {
    m_references->ShowSelectedReference();
}

void MainFrame::OnReferenceSelected(wxCommandEvent&) {
    m_references->ShowSelectedReference();
}
void MainFrame::OnBrowseForFile(wxHyperlinkEvent&) {
    m_references->BrowseForFile();
}

void MainFrame::OnTypeButton(wxCommandEvent& event) {
    const auto* button = static_cast<wxButton*>(event.GetEventObject());
    const wxString label = button ? button->GetLabel() : wxString();
    m_references->GoToType(label.empty() ? ' ' : static_cast<char>(label[0].GetValue()));
}

// ---- Graph and image switches ------------------------------------------------------------

void MainFrame::OnShowChecks(wxCommandEvent& event) {
    const wxObject* source = event.GetEventObject();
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
    const int step = BandStep(IsShiftDown());
    const double turn = RotationStep(IsShiftDown(), m_controlDown());
    const wxObject* source = event.GetEventObject();
    const auto is = [&](size_t index) { return source == m_bandButtons[index]; };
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
    wxBusyCursor busy;
    m_image->ShowNextFrame();
}
