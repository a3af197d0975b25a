#pragma once
// The small modal dialogs that add or edit one gear description. They edit the caller's
// buffer, which holds the name in escaped form; the field shows it plain. OK refuses an empty
// description and one holding a double quote, and stores the escaped form cut to the gear
// name fields.
#include <wx/dialog.h>

#include <string>

class wxEscapedTextCtrl;

class GearEntryDialog : public wxDialog {
public:
    GearEntryDialog(wxWindow* parent, const wxString& title, std::string& buffer, int charUnit);

    wxEscapedTextCtrl* GetField() const { return m_field; }

private:
    void OnOk(wxCommandEvent& event);

    std::string& m_buffer;
    wxEscapedTextCtrl* m_field = nullptr;
};

class OpticsDialog : public GearEntryDialog {
public:
    OpticsDialog(wxWindow* parent, std::string& buffer, int charUnit)
        : GearEntryDialog(parent, "Optics", buffer, charUnit) {}
};

class CameraDialog : public GearEntryDialog {
public:
    CameraDialog(wxWindow* parent, std::string& buffer, int charUnit)
        : GearEntryDialog(parent, "Camera", buffer, charUnit) {}
};

class ScopeDialog : public GearEntryDialog {
public:
    ScopeDialog(wxWindow* parent, std::string& buffer, int charUnit)
        : GearEntryDialog(parent, "Spectroscope", buffer, charUnit) {}
};
