/*
 * Modeless dialog that takes a name and a wavelength range and, on Ok, builds and saves an
 * instrument-response curve. CheckIRCurveRequest validates the three texts and fills an
 * IRCurveRequest. MakeIRCurve then computes the curve from the two spectra, which are read only at
 * that moment. The curve is written into the curve folder, and the user is asked whether
 * applyCurve should use it. Each warning leaves the dialog open for another try; success, Cancel
 * and the close box all end in OnClose, which destroys the window.
 */
#include "dialogs/CreateInstrumentResponseDialog.h"
#include "dialogs/DialogLook.h"

#include "core/base/TextFiles.h"
#include "core/base/UserFiles.h"
#include "core/spectrum/InstrumentResponse.h"

#include <wx/button.h>
#include <wx/gbsizer.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <utility>

namespace {

using dialoglook::kDarkGrey;
using dialoglook::kFieldGreen;

// Width is in pixels; the height is left to the toolkit (-1).
wxTextCtrl* Field(wxWindow* parent, int width, const wxString& tip) {
    auto* field =
        new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(width, -1));
    field->SetBackgroundColour(kFieldGreen);
    field->SetForegroundColour(*wxWHITE);
    field->SetToolTip(tip);
    return field;
}

} // namespace

CreateInstrumentResponseDialog::CreateInstrumentResponseDialog(wxWindow* parent,
                                                               const Spectrum* calibrated,
                                                               const Spectrum* reference,
                                                               Services services)
    : wxDialog(parent, wxID_ANY, "Create instrument response curve"), m_calibrated(calibrated),
      m_reference(reference), m_services(std::move(services)) {
    SetBackgroundColour(kDarkGrey);
    SetForegroundColour(*wxWHITE);
    const wxSize w = GetTextExtent("W");
    // unit is the width of "W" less one, or 10 when that width is 1 pixel or less.
    const int unit = w.GetWidth() > 1 ? w.GetWidth() - 1 : 10;

    m_nameText = Field(this, 20 * unit, "Provide a name for this IR curve");
    m_startText =
        Field(this, 8 * unit, "Right click on th graph to select the left/starting wavelength");
    m_stopText =
        Field(this, 8 * unit, "Right click on th graph to select the right/stopping wavelength");

    auto* grid = new wxGridBagSizer();
    int row = 0;
    // The labelled fields take rows 0 to 2 in this order; the buttons then go on row 3, spanning
    // both columns.
    for (auto [label, field] : {std::pair<const char*, wxTextCtrl*>{"Name", m_nameText},
                                {"Start wavelength", m_startText},
                                {"Stop wavelength", m_stopText}}) {
        auto* text = new wxStaticText(this, wxID_ANY, label);
        text->SetForegroundColour(*wxWHITE);
        grid->Add(text, wxGBPosition(row, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        grid->Add(field, wxGBPosition(row, 1), wxDefaultSpan, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        ++row;
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "Ok");
    ok->SetDefault();
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 5);
    grid->Add(buttons, wxGBPosition(row, 0), wxGBSpan(1, 2), wxALIGN_CENTER | wxALL, 5);
    SetSizerAndFit(grid);
    Centre();

    // These bound handlers take Ok and Cancel instead of wxDialog's default id handling, so both
    // close through Close and the close handler.
    Bind(wxEVT_BUTTON, &CreateInstrumentResponseDialog::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CreateInstrumentResponseDialog::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &CreateInstrumentResponseDialog::OnClose, this);
}

void CreateInstrumentResponseDialog::SetStartWavelength(float wavelength) {
    m_startText->SetValue(FormatFixed(wavelength, 1));
}

void CreateInstrumentResponseDialog::SetStopWavelength(float wavelength) {
    m_stopText->SetValue(FormatFixed(wavelength, 1));
}

void CreateInstrumentResponseDialog::Warn(const wxString& text) {
    wxMessageBox(text, "Starlume", wxOK | wxICON_WARNING, this);
}

void CreateInstrumentResponseDialog::OnOk(wxCommandEvent&) {
    IRCurveRequest request;
    // An empty refusal means the three texts passed and `request` holds the parsed name and range.
    const std::string refusal = CheckIRCurveRequest(m_nameText->GetValue().utf8_string(),
                                                    m_startText->GetValue().utf8_string(),
                                                    m_stopText->GetValue().utf8_string(), request);
    if (!refusal.empty()) {
        Warn(wxString::FromUTF8(refusal));
        return;
    }
    // The graph may have lost its curves since the dialog opened (a reset, a new picture).
    if (!m_calibrated->HasData() || !m_reference->HasData()) {
        Warn("You must have a calibrated spectrum AND a reference spectrum displayed.");
        return;
    }
    // Longer text is cut at 79 characters; "%.0f" rounds, so a start of 4000.6 is logged as 4001.
    char line[80];
    std::snprintf(line, sizeof line, "Generating IR curve from %.0f to %.0f",
                  static_cast<double>(request.start), static_cast<double>(request.stop));
    // log and applyCurve are optional; calling an empty std::function would throw, hence the
    // checks.
    if (m_services.log)
        m_services.log(line);

    Spectrum curve;
    std::string message;
    // A non-zero result is a failure, and `message` holds the reason shown to the user.
    if (MakeIRCurve(*m_calibrated, *m_reference, request.start, request.stop, curve, message) !=
        0) {
        Warn(wxString::FromUTF8(message));
        return;
    }
    // An empty curveFolder falls back to the user's curve folder found from the XDG environment.
    const std::string folder = m_services.curveFolder.empty()
                                   ? FindUserFiles(ReadXdgEnvironment(), "", "").CurveFolder()
                                   : m_services.curveFolder;
    // A name "Vega" in folder "/x/curves" gives "/x/curves/Vega." followed by kIRCurveExtension.
    const std::string path = folder + "/" + request.name + "." + kIRCurveExtension;
    // The folder is made first; if this fails, the write is skipped, and either failure gives the
    // same warning.
    if (!MakeUserFolder(folder) || curve.WriteFile(path) != 0) {
        Warn(kIRSaveFailedMessage);
        return;
    }
    const int answer = wxMessageBox(kIRSavedQuestion, "Starlume", wxYES_NO | wxICON_QUESTION, this);
    // The file stays saved whatever the answer; the curve is applied only on Yes.
    if (answer == wxYES && m_services.applyCurve)
        m_services.applyCurve(curve);
    // Forced close: the close event reaches OnClose, which destroys the dialog.
    Close(true);
}

void CreateInstrumentResponseDialog::OnCancel(wxCommandEvent&) {
    Close(true);
}

void CreateInstrumentResponseDialog::OnClose(wxCloseEvent&) {
    // Destroying rather than hiding ends the modeless dialog's life on every close path; the
    // toolkit deletes top-level windows once pending events are handled.
    Destroy();
}
