#include "app/ReferenceCommands.h"

#include "app/CommandHosts.h"
#include "app/StarlumeApp.h"
#include "core/calibration/SampleProfile.h"
#include "core/catalogs/Catalogs.h"
#include "core/catalogs/ReferenceList.h"
#include "core/catalogs/WavelengthEntry.h"
#include "views/GraphViewer.h"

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

ReferenceCommands::ReferenceCommands(CommandHost* host, ReferenceControls controls)
    : m_host(host), m_controls(std::move(controls)) {
    m_controls.elementTree->Bind(wxEVT_TREELIST_ITEM_CHECKED, [this](wxTreeListEvent& event) {
        ElementToggled(event.GetItem());
    });
    m_controls.overlay->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ShowSelectedReference(); });
    m_controls.list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowSelectedReference(); });
    m_controls.browse->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) { BrowseForFile(); });
    for (wxButton* b : m_controls.typeButtons)
        b->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
            const auto* button = static_cast<wxButton*>(event.GetEventObject());
            const wxString label = button ? button->GetLabel() : wxString();
            GoToType(label.empty() ? ' ' : static_cast<char>(label[0].GetValue()));
        });
}

void ReferenceCommands::FillElementTree() {
    wxTreeListCtrl* tree = m_controls.elementTree;
    const CatalogSet& catalogs = m_host->Session().GetCatalogs();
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
    const std::string folder = ReferenceFolder(m_host->Session().GetApplicationFolder());
    for (const std::string& name : ListReferenceNames(folder))
        list->Append(wxString::FromUTF8(name));
}

void ReferenceCommands::ElementToggled(wxTreeListItem item) {
    wxTreeListCtrl* tree = m_controls.elementTree;
    if (item.IsOk())
        tree->CheckItemRecursively(item, tree->GetCheckedState(item));
    if (!m_host->Session().GetProfile().IsCalibrated())
        return;

    GraphViewer* graph = &m_host->Graph();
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
    if (!m_controls.overlay->GetValue()) {
        graph->ClearReferenceSpectrum();
        m_host->Graph().Refresh(true);
        return;
    }
    if (!m_host->Session().GetProfile().IsCalibrated())
        return;
    const wxListBox* list = m_controls.list;
    const int selection = list->GetSelection();
    if (selection == wxNOT_FOUND) {
        graph->ClearReferenceSpectrum();
    } else {
        const std::string name = list->GetString(static_cast<unsigned>(selection)).utf8_string();
        // A file that cannot be read leaves the reference shown before.
        graph->LoadReferenceSpectrum(
            ReferenceFilePath(m_host->Session().GetApplicationFolder(), name));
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
    graph->ClearReferenceSpectrum();
    m_controls.list->SetSelection(wxNOT_FOUND);
    graph->LoadReferenceSpectrum(dialog.GetPath().utf8_string());
    m_host->Graph().Refresh(true);
}

void ReferenceCommands::GoToType(char spectralClass) {
    wxListBox* list = m_controls.list;
    std::vector<std::string> names;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        names.push_back(list->GetString(i).utf8_string());
    const int index = FindFirstOfClass(names, spectralClass);
    if (index < 0)
        return;
    list->EnsureVisible(index);
    list->SetSelection(index);
    ShowSelectedReference();
}
