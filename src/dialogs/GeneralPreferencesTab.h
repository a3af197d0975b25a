#pragma once
// "General" page of the preferences: the user's name, the smoothing and flattening windows and
// the background removal percentage.
#include <wx/panel.h>

struct AppSettings;
class wxEscapedTextCtrl;

class GeneralPreferencesTab : public wxPanel {
public:
    // `charUnit`: the main window's character unit in pixels (fields are 12 units wide).
    GeneralPreferencesTab(wxWindow* parent, AppSettings* settings, int charUnit);

    // Copies the four fields into the settings (no validation). Always true.
    bool Apply();

    wxEscapedTextCtrl* GetNameField() const { return m_name; }
    wxEscapedTextCtrl* GetSmoothingField() const { return m_smoothing; }
    wxEscapedTextCtrl* GetFlatteningField() const { return m_flattening; }
    wxEscapedTextCtrl* GetPercentageField() const { return m_percentage; }

private:
    AppSettings* m_settings;
    wxEscapedTextCtrl* m_name = nullptr;
    wxEscapedTextCtrl* m_smoothing = nullptr;
    wxEscapedTextCtrl* m_flattening = nullptr;
    wxEscapedTextCtrl* m_percentage = nullptr;
};
