/*
 * Builds the preferences window: a notebook of four pages that share one settings record and one
 * context, with a single Apply button under it. Apply first asks the General and Appearance pages
 * to copy their fields into the settings. It then saves the Gear and Wavelengths catalogs, but
 * only those whose pages report a change, and finally runs the optional profile-changed callback.
 * Closing destroys the dialog without applying anything.
 */
#include "dialogs/PreferencesTabbedDialog.h"

#include "dialogs/AppearancePreferencesTab.h"
#include "dialogs/GearPreferencesTab.h"
#include "dialogs/GeneralPreferencesTab.h"
#include "dialogs/WavelengthsPreferencesTab.h"

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

PreferencesTabbedDialog::PreferencesTabbedDialog(wxWindow* parent, AppSettings* settings,
                                                 const PreferencesContext& context)
    : wxDialog(parent, wxID_ANY, "Preferences", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog"),
      m_profileChanged(context.profileChanged) {
    m_notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    m_general = new GeneralPreferencesTab(m_notebook, settings, context.charUnit);
    m_appearance = new AppearancePreferencesTab(m_notebook, settings);
    m_gear = new GearPreferencesTab(m_notebook, context);
    m_wavelengths = new WavelengthsPreferencesTab(m_notebook, settings, context);
    m_notebook->AddPage(m_general, "General", false);
    m_notebook->AddPage(m_appearance, "Appearance", false);
    m_notebook->AddPage(m_gear, "Gear", false);
    m_notebook->AddPage(m_wavelengths, "Wavelengths", false);
    // ChangeSelection opens the dialog on General without sending page-changing events, unlike
    // SetSelection.
    m_notebook->ChangeSelection(0);

    m_apply = new wxButton(this, ID_APPLY, "Apply");
    // As the default button, Apply is what Enter triggers.
    m_apply->SetDefault();

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_apply, 0, wxALIGN_CENTRE_VERTICAL | wxALL, 4);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_notebook, 1, wxEXPAND, 0);
    sizer->Add(buttons, 0, 0, 0);
    SetSizerAndFit(sizer);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(); }, ID_APPLY);
    // No OK button: a wxID_OK command closes like the close box, applying nothing.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); }, wxID_OK);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_OK);
    Bind(wxEVT_CLOSE_WINDOW, &PreferencesTabbedDialog::OnClose, this);
}

void PreferencesTabbedDialog::Apply() {
    // If either page rejects its input, nothing is saved and the graph is not refreshed; the
    // short-circuit means Appearance is not applied at all when General fails.
    if (!m_general->Apply() || !m_appearance->Apply()) {
        return;
    }
    // A failed save is reported by its page and does not stop the rest.
    if (m_gear->IsChanged()) {
        m_gear->SaveGear();
    }
    if (m_wavelengths->IsChanged()) {
        m_wavelengths->SaveUserWavelengths();
    }
    // The callback comes from the context and may be empty; calling an empty std::function would
    // throw.
    if (m_profileChanged) {
        m_profileChanged();
    }
}

void PreferencesTabbedDialog::OnClose(wxCloseEvent& event) {
    // The owner's weak reference forgets the dialog as it is destroyed.
    Destroy();
    event.Skip();
}
