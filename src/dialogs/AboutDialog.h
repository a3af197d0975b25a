#pragma once
// The About box: logo, credits, software version and an "Ok" button (Enter acts as Ok). The
// logo is read each time the box is built; a missing or unreadable picture is silent.
#include <wx/dialog.h>

class AboutDialog : public wxDialog {
public:
    // logoPath: "Logo.png" of the shipped resources.
    AboutDialog(wxWindow* parent, const wxString& logoPath);
};
