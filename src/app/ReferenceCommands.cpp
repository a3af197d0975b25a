/*
 * Drives the element-line and reference-spectrum controls against the session's profile and the
 * graph. The constructor binds each control. The Fill methods populate the tree from the catalogs
 * and the list from the reference folder, keeping m_entries index-aligned with the list rows. List
 * clicks, class buttons and typed spectral types all end in ShowSelectedReference, which loads the
 * selected entry's path into the graph. Browsing loads a chosen file and clears the list
 * selection. Every drawing path returns early while the profile is uncalibrated, except clearing
 * the overlay when its box is unticked.
 */
#include "app/ReferenceCommands.h"

#include "app/CommandHosts.h"
#include "app/StarlumeApp.h"
#include "core/calibration/SampleProfile.h"
#include "core/catalogs/Catalogs.h"
#include "core/catalogs/ReferenceList.h"
#include "core/catalogs/WavelengthEntry.h"
#include "views/GraphViewer.h"
#include "views/Messages.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/hyperlink.h>
// after the base class it derives from
#include <wx/generic/hyperlink.h>
#include <wx/listbox.h>

namespace {

constexpr const char* kBrowseTitle = "Choose a CALIBRATED data file";
// Calibrated data files and 1-D FITS spectra, as the amateur databases share them.
constexpr const char* kBrowseWildcard = "*.dat;*.fit;*.fits;*.fits.gz";

} // namespace

// The controls are moved in, so the typeButtons vector is held here while the widgets it points to
// stay the window's.
ReferenceCommands::ReferenceCommands(CommandHost* host, ReferenceControls controls)
    : m_host(host), m_controls(std::move(controls)) {
    m_controls.elementTree->Bind(wxEVT_TREELIST_ITEM_CHECKED, [this](wxTreeListEvent& event) {
        ElementToggled(event.GetItem());
    });
    m_controls.overlay->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ShowSelectedReference(); });
    m_controls.list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowSelectedReference(); });
    m_controls.browse->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) { BrowseForFile(); });
    // All class buttons share one handler, which tells them apart by their label.
    for (wxButton* b : m_controls.typeButtons)
        b->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
            const auto* button = static_cast<wxButton*>(event.GetEventObject());
            const wxString label = button ? button->GetLabel() : wxString();
            // The label's first character is the class, so a button labelled "G" calls
            // GoToType('G'); a missing button or an empty label gives ' '.
            GoToType(label.empty() ? ' ' : static_cast<char>(label[0].GetValue()));
        });
}

void ReferenceCommands::FillElementTree() {
    wxTreeListCtrl* tree = m_controls.elementTree;
    const CatalogSet& catalogs = m_host->Session().GetCatalogs();
    // Each group becomes a top-level item with its lines as children, the two levels that
    // ElementToggled walks.
    const wxTreeListItem root = tree->GetRootItem();
    for (const ElementGroup& group :
         ReadElementTree(catalogs.wavelengths, catalogs.userWavelengths)) {
        const wxTreeListItem parent = tree->AppendItem(root, wxString::FromUTF8(group.title));
        for (const std::string& line : group.lines)
            tree->AppendItem(parent, wxString::FromUTF8(line));
    }
}

void ReferenceCommands::FillReferenceList() {
    wxListBox* list = m_controls.list;
    // m_entries is replaced, but rows are appended to whatever the list holds, so alignment with
    // m_entries needs the list to start empty.
    m_entries = ListReferences(ReferenceFolder(m_host->Session().GetApplicationFolder()));
    // The list is not sorted by the toolkit, so its rows stay aligned with the entries.
    for (const ReferenceEntry& entry : m_entries)
        list->Append(wxString::FromUTF8(entry.name));
}

void ReferenceCommands::ElementToggled(wxTreeListItem item) {
    wxTreeListCtrl* tree = m_controls.elementTree;
    // The clicked item's new state is pushed down to its children, so ticking a group ticks all
    // its lines.
    if (item.IsOk())
        tree->CheckItemRecursively(item, tree->GetCheckedState(item));
    // The tree is updated before this return, so the checks are already right when a later toggle
    // draws them.
    if (!m_host->Session().GetProfile().IsCalibrated())
        return;

    GraphViewer* graph = &m_host->Graph();
    // The graph's lines are rebuilt from every checked leaf rather than adjusted for the one item
    // toggled, so group and single-line toggles end the same way.
    graph->ClearElementLines();
    for (wxTreeListItem group = tree->GetFirstChild(tree->GetRootItem()); group.IsOk();
         group = tree->GetNextSibling(group))
        for (wxTreeListItem line = tree->GetFirstChild(group); line.IsOk();
             line = tree->GetNextSibling(line))
            if (tree->GetCheckedState(line) == wxCHK_CHECKED)
                graph->AddElementLine(ParseElementTreeLine(tree->GetItemText(line).utf8_string()));
    m_host->Graph().Refresh(true);
}

void ReferenceCommands::ShowSelectedReference() {
    GraphViewer* graph = &m_host->Graph();
    // Unticking the box clears the overlay even before calibration.
    if (!m_controls.overlay->GetValue()) {
        graph->ClearReferenceSpectrum();
        m_host->Graph().Refresh(true);
        return;
    }
    if (!m_host->Session().GetProfile().IsCalibrated())
        return;
    const int selection = m_controls.list->GetSelection();
    // No selection (-1), or a row beyond the entries, clears the overlay.
    if (selection < 0 || static_cast<std::size_t>(selection) >= m_entries.size()) {
        graph->ClearReferenceSpectrum();
    } else {
        // The file behind the row, never one found again from its name: two files may show
        // the same name. A file that cannot be read leaves the reference shown before.
        graph->LoadReferenceSpectrum(m_entries[static_cast<std::size_t>(selection)].path);
    }
    m_host->Graph().Refresh(true);
}

void ReferenceCommands::BrowseForFile() {
    if (!m_host->Session().GetProfile().IsCalibrated())
        return;
    wxFileDialog dialog(m_host->DialogParent(), kBrowseTitle, wxEmptyString, wxEmptyString,
                        kBrowseWildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return;
    GraphViewer* graph = &m_host->Graph();
    // The previous reference is cleared before loading, so a failed browse leaves none shown,
    // unlike a list selection.
    graph->ClearReferenceSpectrum();
    // The list is deselected so no row appears to match the browsed file.
    m_controls.list->SetSelection(wxNOT_FOUND);
    std::string error;
    // A failure that comes with no message is passed over without a warning.
    if (graph->LoadReferenceSpectrum(dialog.GetPath().utf8_string(), &error) != 0 &&
        !error.empty())
        ShowWarning(m_host->DialogParent(), wxString::FromUTF8(error));
    m_host->Graph().Refresh(true);
}

void ReferenceCommands::GoToType(char spectralClass) {
    // When FindFirstOfClass gives a negative index, SelectEntry does nothing and the selection
    // stays.
    SelectEntry(FindFirstOfClass(m_entries, spectralClass));
}

void ReferenceCommands::SpectralTypeChanged(const std::string& type) {
    const int index = FindReferenceForType(m_entries, type);
    // Each keystroke sends the box's text: the reference already chosen is not read again.
    if (index != m_controls.list->GetSelection())
        SelectEntry(index);
}

void ReferenceCommands::SelectEntry(int index) {
    // A negative index means no entry, so the selection and the overlay stay as they are.
    if (index < 0)
        return;
    wxListBox* list = m_controls.list;
    // Setting the selection from code raises no wxEVT_LISTBOX, so the overlay is updated by the
    // explicit call below.
    list->EnsureVisible(index);
    list->SetSelection(index);
    ShowSelectedReference();
}
