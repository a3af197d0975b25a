#pragma once
// The About box: logo, credits, software version and an "Ok" button (Enter acts as Ok). The
// logo is read each time the box is built; a missing or unreadable picture is silent.
#include <wx/dialog.h>

class AboutDialog : public wxDialog {
public:
    // Relative to the working folder, as the program has always looked for it.
    static constexpr const char* kLogoPath = "./Resources/Logo.png";

    explicit AboutDialog(wxWindow* parent, const wxString& logoPath = kLogoPath);
};
