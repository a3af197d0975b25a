#pragma once
// "General" page of the preferences: the user's name, the smoothing and flattening windows, the
// background removal percentage, and the camera's gain and read noise.
#include <wx/panel.h>

struct AppSettings;
class wxEscapedTextCtrl;

class GeneralPreferencesTab : public wxPanel {
public:
    // `charUnit`: the main window's character unit in pixels (fields are 12 units wide).
    GeneralPreferencesTab(wxWindow* parent, AppSettings* settings, int charUnit);

    // Copies the fields into the settings (ApplyGeneralPreferences' rules). Always true.
    bool Apply();

    wxEscapedTextCtrl* GetNameField() const { return m_name; }
    wxEscapedTextCtrl* GetSmoothingField() const { return m_smoothing; }
    wxEscapedTextCtrl* GetFlatteningField() const { return m_flattening; }
    wxEscapedTextCtrl* GetPercentageField() const { return m_percentage; }
    wxEscapedTextCtrl* GetGainField() const { return m_gain; }
    wxEscapedTextCtrl* GetReadNoiseField() const { return m_readNoise; }

private:
    AppSettings* m_settings;
    wxEscapedTextCtrl* m_name = nullptr;
    wxEscapedTextCtrl* m_smoothing = nullptr;
    wxEscapedTextCtrl* m_flattening = nullptr;
    wxEscapedTextCtrl* m_percentage = nullptr;
    wxEscapedTextCtrl* m_gain = nullptr;
    wxEscapedTextCtrl* m_readNoise = nullptr;
};
