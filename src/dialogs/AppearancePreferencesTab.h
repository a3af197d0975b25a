#pragma once
// "Appearance" page of the preferences: spectrum line thickness, how reference lines are drawn,
// and the ten display colours.
#include "core/settings/PreferenceRules.h"

#include <wx/panel.h>

#include <array>

struct AppSettings;
class wxColorPicker;
class wxComboBox;

class AppearancePreferencesTab : public wxPanel {
public:
    AppearancePreferencesTab(wxWindow* parent, AppSettings* settings);

    // Copies the combo boxes and the pickers into the settings; colours get alpha 255. Always
    // true.
    bool Apply();

    // In the order of kDisplayColourFields.
    wxColorPicker* GetPicker(std::size_t index) const { return m_pickers[index]; }
    wxComboBox* GetLineThicknessBox() const { return m_lineThickness; }
    wxComboBox* GetReferenceLineDisplayBox() const { return m_referenceLineDisplay; }

private:
    AppSettings* m_settings;
    std::array<wxColorPicker*, kDisplayColourCount> m_pickers{};
    wxComboBox* m_lineThickness = nullptr;
    wxComboBox* m_referenceLineDisplay = nullptr;
};
