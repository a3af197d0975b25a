/*
 * Builds the program's about box: a logo loaded from a PNG path, the credit lines, the version
 * text and an Ok button, stacked in one column of a grid-bag sizer. The dialog is then sized to
 * that content and centred on its parent.
 */
#include "dialogs/AboutDialog.h"

#include "core/base/Version.h"
#include "dialogs/DialogLook.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/gbsizer.h>
#include <wx/log.h>
#include <wx/statbmp.h>

AboutDialog::AboutDialog(wxWindow* parent, const wxString& logoPath)
    : wxDialog(parent, wxID_ANY, starlume::kProgramName, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog") {
    dialoglook::PaintPanel(this);
    // No message for a missing or unreadable logo: the box opens with an empty picture.
    wxLogNull quiet;

    // With the wxID_OK identifier the button closes the dialog, and SetDefault lets Enter press
    // it.
    auto* ok = new wxButton(this, wxID_OK, "Ok");
    ok->SetDefault();

    wxBitmap logo;
    logo.LoadFile(logoPath, wxBITMAP_TYPE_PNG);
    auto* picture = new wxStaticBitmap(this, wxID_ANY, logo, wxDefaultPosition, wxDefaultSize,
                                       wxBORDER_SIMPLE, "staticBitmap");

    auto* sizer = new wxGridBagSizer();
    const int centred = wxALIGN_CENTRE_HORIZONTAL | wxALIGN_CENTRE_VERTICAL | wxALL;
    sizer->Add(picture, wxGBPosition(0, 0), wxDefaultSpan, wxEXPAND | wxALL, 2);
    const char* const credits[] = {
        "Starlume: amateur astronomical spectroscopy",
        "Written by the Starlume developers",
        "Built with wxWidgets and CFITSIO",
    };
    // Row 0 holds the picture, so the credits start at row 1. The version and the button take the
    // rows after them.
    int row = 1;
    for (const char* credit : credits) {
        sizer->Add(dialoglook::Label(this, credit), wxGBPosition(row++, 0), wxDefaultSpan, centred,
                   2);
    }
    sizer->Add(
        dialoglook::Label(this, wxString::Format("Software version: %s", starlume::kVersion)),
        wxGBPosition(row++, 0), wxDefaultSpan, wxALIGN_LEFT | wxALL, 5);
    sizer->Add(ok, wxGBPosition(row, 0), wxDefaultSpan,
               wxALIGN_RIGHT | wxALIGN_CENTRE_VERTICAL | wxALL, 2);
    // The dialog is fitted before centring, so CentreOnParent works from the final size.
    SetSizerAndFit(sizer);
    CentreOnParent();
}
