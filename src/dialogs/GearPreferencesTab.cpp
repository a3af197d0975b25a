/*
 * Builds the gear page as three side-by-side columns, each a label, a list box filled from the
 * gear catalog, and add and delete picture buttons, wired by lambdas to Add, Edit and Delete for
 * that list. Those handlers run the matching entry dialog on an escaped buffer, show the result
 * unescaped and set m_changed. SaveGear reads the three boxes back, writes them through the
 * catalog's free SaveGear, then reparses the in-memory catalog from the same text.
 */
#include "dialogs/GearPreferencesTab.h"

#include "core/base/EscapedText.h"
#include "core/catalogs/Catalogs.h"
#include "dialogs/DialogLook.h"
#include "dialogs/EntryListParts.h"
#include "dialogs/GearEntryDialog.h"

#include <wx/button.h>
#include <wx/gbsizer.h>
#include <wx/listbox.h>

namespace {

// The texts for one list: its label, the two button tips, the warning for Delete with nothing
// selected, and the delete question.
struct ListTexts {
    const char* label;
    const char* addTip;
    const char* deleteTip;
    const char* noSelection;
    const char* question;
};

// Indexed by List, so the rows must stay in the enum's order: OPTICS, CAMERAS, SCOPES.
const ListTexts kTexts[] = {
    {"Optics/telescopes", "Add a new optics choice", "Delete the currently selected optics choice",
     "You must select an optics entry to delete.", "Are you sure you want to delete this?"},
    {"Cameras", "Add a new camera", "Delete the currently selected camera",
     "You must select a camera to delete.", "Are you sure you want to delete this camera?"},
    {"Spectroscopes", "Add a new scope", "Delete the currently selected scope",
     "You must select a scope to delete.", "Are you sure you want to delete this scope?"},
};

} // namespace

GearPreferencesTab::GearPreferencesTab(wxWindow* parent, const PreferencesContext& context)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
              "panel"),
      m_document(context.gear), m_path(context.gearPath), m_charUnit(context.charUnit) {
    dialoglook::PaintPanel(this);
    // Without a catalog document the three lists start empty.
    const GearLists gear = context.gear ? ReadGearLists(*context.gear) : GearLists();
    const std::vector<std::string>* items[] = {&gear.optics, &gear.cameras, &gear.scopes};

    auto* sizer = new wxGridBagSizer();
    const int flags = wxALL;
    for (int list = OPTICS; list <= SCOPES; ++list) {
        const ListTexts& texts = kTexts[list];
        // Each list takes two grid columns: optics 0 and 1, cameras 2 and 3, scopes 4 and 5; the
        // label and box span both, the add and delete buttons take one each.
        const int column = 2 * list;
        GearList& entry = m_lists[list];
        entry.box = MakeEntryList(this, 12, m_charUnit, *items[list]);
        entry.add = MakePictureButton(this, context.plus, texts.addTip, m_charUnit);
        entry.remove = MakePictureButton(this, context.minus, texts.deleteTip, m_charUnit);
        sizer->Add(dialoglook::Label(this, texts.label), wxGBPosition(0, column), wxGBSpan(1, 2),
                   flags, 2);
        sizer->Add(entry.box, wxGBPosition(1, column), wxGBSpan(1, 2), flags, 2);
        sizer->Add(entry.add, wxGBPosition(2, column), wxDefaultSpan, flags, 2);
        sizer->Add(entry.remove, wxGBPosition(2, column + 1), wxDefaultSpan, flags, 2);

        // Captured by value, so each lambda keeps its own list after the loop moves on.
        const List which = static_cast<List>(list);
        entry.add->Bind(wxEVT_BUTTON, [this, which](wxCommandEvent&) { Add(which); });
        entry.remove->Bind(wxEVT_BUTTON, [this, which](wxCommandEvent&) { Delete(which); });
        entry.box->Bind(wxEVT_LISTBOX_DCLICK, [this, which](wxCommandEvent&) { Edit(which); });
    }
    SetSizerAndFit(sizer);
}

// Each dialog lives only for its ShowModal call; the buffer is changed only after a valid Ok. The
// final return covers a value outside the enum.
bool GearPreferencesTab::RunEntryDialog(List list, std::string& buffer) {
    switch (list) {
    case OPTICS:
        return OpticsDialog(this, buffer, m_charUnit).ShowModal() == wxID_OK;
    case CAMERAS:
        return CameraDialog(this, buffer, m_charUnit).ShowModal() == wxID_OK;
    case SCOPES:
        return ScopeDialog(this, buffer, m_charUnit).ShowModal() == wxID_OK;
    }
    return false;
}

void GearPreferencesTab::Add(List list) {
    // The entry dialogs edit the escaped form; the lists show names as typed.
    std::string buffer;
    if (RunEntryDialog(list, buffer)) {
        // The buffer comes back escaped; the list shows the name as typed.
        m_lists[list].box->Append(wxString::FromUTF8(UnescapeText(buffer)));
        m_changed = true;
    }
}

void GearPreferencesTab::Edit(List list) {
    wxListBox* box = m_lists[list].box;
    // With nothing selected a double-click does nothing, while Delete warns.
    const int selected = box->GetSelection();
    if (selected == wxNOT_FOUND) {
        return;
    }
    // The list holds plain names, so the selection is escaped before the dialog, which edits the
    // escaped form.
    std::string buffer = EscapeText(box->GetString(static_cast<unsigned>(selected)).utf8_string());
    if (RunEntryDialog(list, buffer)) {
        box->SetString(static_cast<unsigned>(selected), wxString::FromUTF8(UnescapeText(buffer)));
        m_changed = true;
    }
}

void GearPreferencesTab::Delete(List list) {
    wxListBox* box = m_lists[list].box;
    const int selected = box->GetSelection();
    if (selected == wxNOT_FOUND) {
        dialoglook::Warn(this, kTexts[list].noSelection);
        return;
    }
    // The entry is removed only after the user confirms.
    if (dialoglook::Ask(this, kTexts[list].question)) {
        box->Delete(static_cast<unsigned>(selected));
        m_changed = true;
    }
}

std::vector<std::string> GearPreferencesTab::Items(List list) const {
    return EntryListItems(m_lists[list].box);
}

int GearPreferencesTab::SaveGear() {
    const std::vector<std::string> optics = Items(OPTICS);
    const std::vector<std::string> cameras = Items(CAMERAS);
    const std::vector<std::string> scopes = Items(SCOPES);
    std::string reason;
    // The leading :: picks the free SaveGear, not this member; any nonzero result returns 1 before
    // the in-memory catalog is touched.
    if (::SaveGear(m_path, optics, cameras, scopes, reason) != 0) {
        dialoglook::Warn(this, "Unable to save gear!");
        return 1;
    }
    // The same text that was written is parsed, so the in-memory catalog matches the file; if
    // parsing fails it is cleared rather than left with the old lists.
    if (m_document && m_document->ParseText(GearFileText(optics, cameras, scopes)) != 0) {
        m_document->Clear();
    }
    dialoglook::Inform(this, "You must restart in order to see your gear changes.");
    return 0;
}
