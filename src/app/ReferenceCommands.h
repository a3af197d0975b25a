#pragma once
// Element lines and reference spectra of the main window: the element tree, the overlay box,
// the reference list, "Browse for file" and the spectral-class buttons.
//
// Nothing here is drawn before the profile is calibrated: ticks and selections made earlier
// take effect at the next toggle or selection once it is.
#include "core/catalogs/ReferenceList.h"

#include <wx/treelist.h>

#include <string>
#include <vector>

class CommandHost;
class wxButton;
class wxCheckBox;
class wxGenericHyperlinkCtrl;
class wxListBox;

// The References section's controls; they belong to the window.
struct ReferenceControls {
    wxTreeListCtrl* elementTree = nullptr;
    // "Overlay reference" and "Browse for file" side by side, the reference list below them.
    wxCheckBox* overlay = nullptr;
    wxGenericHyperlinkCtrl* browse = nullptr;
    wxListBox* list = nullptr;
    std::vector<wxButton*> typeButtons; // O, B, A, F, G, K, M
};

class ReferenceCommands {
public:
    // Binds the controls' events to the commands below.
    ReferenceCommands(CommandHost* host, ReferenceControls controls);

    // Called once while the window is built: the catalog's groups and "User defined" in the
    // element tree (unchecked, collapsed), the reference folder's entries in the list, grouped
    // by class with the class templates before the subtypes. List row i is Entries()[i].
    void FillElementTree();
    void FillReferenceList();

    // The user ticked or cleared `item`: its lines follow it; once calibrated, the graph marks
    // every checked line.
    void ElementToggled(wxTreeListItem item);
    // "Overlay reference" toggled or the list's selection changed: the selected reference on
    // the graph, or none.
    void ShowSelectedReference();
    // "Browse for file": any calibrated data file as the reference (the overlay box is not
    // consulted).
    void BrowseForFile();
    // The first reference of the class, selected and shown as a selection would be.
    void GoToType(char spectralClass);
    // The object's spectral type as typed or chosen: the reference for that type, when there is
    // one and it is not selected already, is selected and shown as a selection would be (an
    // overlay on show is replaced by it). Otherwise the selection and the overlay stay.
    void SpectralTypeChanged(const std::string& type);

    const ReferenceControls& Controls() const { return m_controls; }
    const std::vector<ReferenceEntry>& Entries() const { return m_entries; }

private:
    // Selects list row `index`, scrolled into view, and shows it.
    void SelectEntry(int index);

    CommandHost* m_host;
    ReferenceControls m_controls;
    std::vector<ReferenceEntry> m_entries; // in list order
};
