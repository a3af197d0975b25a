#pragma once
// The modeless preferences dialog: four pages (General, Appearance, Gear, Wavelengths) and one
// "Apply" button. Apply copies the General and Appearance pages into the settings, saves the
// catalogs whose pages changed and has the main window show the settings on the graph. Closing
// (close box, or a wxID_OK command) discards whatever was not applied. The owner keeps at most
// one (see SingleInstance.h); the dialog destroys itself when closed.
#include "dialogs/PreferencesContext.h"

#include <wx/dialog.h>

struct AppSettings;
class AppearancePreferencesTab;
class GearPreferencesTab;
class GeneralPreferencesTab;
class WavelengthsPreferencesTab;
class wxButton;
class wxNotebook;

class PreferencesTabbedDialog : public wxDialog {
public:
    enum { ID_APPLY = wxID_HIGHEST + 1 };

    PreferencesTabbedDialog(wxWindow* parent, AppSettings* settings,
                            const PreferencesContext& context);

    // The Apply sequence, as the button runs it.
    void Apply();

    wxNotebook* GetNotebook() const { return m_notebook; }
    wxButton* GetApplyButton() const { return m_apply; }
    GeneralPreferencesTab* GetGeneralTab() const { return m_general; }
    AppearancePreferencesTab* GetAppearanceTab() const { return m_appearance; }
    GearPreferencesTab* GetGearTab() const { return m_gear; }
    WavelengthsPreferencesTab* GetWavelengthsTab() const { return m_wavelengths; }

private:
    void OnClose(wxCloseEvent& event);

    std::function<void()> m_profileChanged;
    wxNotebook* m_notebook = nullptr;
    wxButton* m_apply = nullptr;
    GeneralPreferencesTab* m_general = nullptr;
    AppearancePreferencesTab* m_appearance = nullptr;
    GearPreferencesTab* m_gear = nullptr;
    WavelengthsPreferencesTab* m_wavelengths = nullptr;
};
