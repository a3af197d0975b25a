/*
 * Shows the user wavelength entries as text lines in a list box and lets the user add, edit (by
 * double-click) and delete them. Adding and editing go through WavelengthDialog; deleting asks for
 * confirmation first. Edits touch only the list and set m_changed; nothing reaches the file until
 * SaveUserWavelengths. Saving writes the list items to the stored path and then re-parses the
 * shared catalog document from the same entries.
 */
#include "dialogs/WavelengthsPreferencesTab.h"

#include "core/catalogs/Catalogs.h"
#include "core/catalogs/WavelengthEntry.h"
#include "dialogs/DialogLook.h"
#include "dialogs/EntryListParts.h"
#include "dialogs/WavelengthDialog.h"

#include <wx/button.h>
#include <wx/gbsizer.h>
#include <wx/listbox.h>

WavelengthsPreferencesTab::WavelengthsPreferencesTab(wxWindow* parent, AppSettings*,
                                                     const PreferencesContext& context)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
              "panel"),
      m_document(context.userWavelengths), m_path(context.userWavelengthsPath),
      m_charUnit(context.charUnit) {
    dialoglook::PaintPanel(this);
    // A null catalog document reads as a list without entries.
    const std::vector<std::string> entries =
        context.userWavelengths ? ReadUserWavelengthEntries(*context.userWavelengths)
                                : std::vector<std::string>();
    m_list = MakeEntryList(this, 20, m_charUnit, entries);
    m_add = MakePictureButton(this, context.plus, "Add a new wavelength", m_charUnit);
    m_delete = MakePictureButton(this, context.minus, "Delete the currently selected wavelength",
                                 m_charUnit);
    auto* sizer = new wxGridBagSizer();
    sizer->Add(m_list, wxGBPosition(0, 0), wxGBSpan(1, 2), wxALL, 2);
    sizer->Add(m_add, wxGBPosition(1, 0), wxDefaultSpan, wxALL, 2);
    sizer->Add(m_delete, wxGBPosition(1, 1), wxDefaultSpan, wxALL, 2);
    SetSizerAndFit(sizer);

    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Add(); });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Delete(); });
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { Edit(); });
}

void WavelengthsPreferencesTab::Add() {
    ElementLine record;
    // The list changes, and m_changed is set, only after a valid OK; Cancel discards the new
    // record.
    if (WavelengthDialog(this, record, m_charUnit).ShowModal() == wxID_OK) {
        m_list->Append(wxString::FromUTF8(FormatWavelengthEntry(record)));
        m_changed = true;
    }
}

void WavelengthsPreferencesTab::Edit() {
    const int selected = m_list->GetSelection();
    if (selected == wxNOT_FOUND) {
        return;
    }
    const auto index = static_cast<unsigned>(selected);
    // The selected line is parsed into a record, edited, and then formatted back into the same
    // slot, so the list stays pure text.
    ElementLine record = ParseWavelengthEntry(m_list->GetString(index).utf8_string());
    if (WavelengthDialog(this, record, m_charUnit).ShowModal() == wxID_OK) {
        m_list->SetString(index, wxString::FromUTF8(FormatWavelengthEntry(record)));
        m_changed = true;
    }
}

void WavelengthsPreferencesTab::Delete() {
    const int selected = m_list->GetSelection();
    if (selected == wxNOT_FOUND) {
        dialoglook::Warn(this, "You must select a wavelength entry to delete.");
        return;
    }
    // Declining the confirmation leaves both the list and m_changed as they were.
    if (dialoglook::Ask(this, "Are you sure you want to delete this?")) {
        m_list->Delete(static_cast<unsigned>(selected));
        m_changed = true;
    }
}

int WavelengthsPreferencesTab::SaveUserWavelengths() {
    const std::vector<std::string> entries = EntryListItems(m_list);
    std::string reason;
    // The leading :: calls the free save function rather than this member of the same name. On
    // failure the page warns, returns 1 and leaves the shared document untouched.
    if (::SaveUserWavelengths(m_path, entries, reason) != 0) {
        dialoglook::Warn(this, "Unable to save wavelengths!");
        return 1;
    }
    // After a successful write, the shared document is re-parsed from the saved entries so a later
    // preferences dialog lists them; a document that fails to parse is cleared instead.
    if (m_document && m_document->ParseText(UserWavelengthsFileText(entries)) != 0) {
        m_document->Clear();
    }
    dialoglook::Inform(this, "You must restart in order to see your changes.");
    return 0;
}
