#include "app/ReferenceCommands.h"

#include "app/MainFrame.h"
#include "app/StarlumeApp.h"
#include "core/calibration/SampleProfile.h"
#include "core/catalogs/Catalogs.h"
#include "core/catalogs/ReferenceList.h"
#include "core/catalogs/WavelengthEntry.h"
#include "views/GraphViewer.h"

#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>

namespace {

constexpr const char* kBrowseTitle = "Choose a CALIBRATED data file";
// Calibrated data files and 1-D FITS spectra, as the amateur databases share them.
constexpr const char* kBrowseWildcard = "*.dat;*.fit;*.fits;*.fits.gz";

} // namespace

void ReferenceCommands::FillElementTree() {
    wxTreeListCtrl* tree = m_frame->GetElementTree();
    const CatalogSet& catalogs = m_frame->GetSession()->GetCatalogs();
    const wxTreeListItem root = tree->GetRootItem();
    for (const ElementGroup& group :
         ReadElementTree(catalogs.wavelengths, catalogs.userWavelengths)) {
        const wxTreeListItem parent = tree->AppendItem(root, wxString::FromUTF8(group.title));
        for (const std::string& line : group.lines)
            tree->AppendItem(parent, wxString::FromUTF8(line));
    }
}

void ReferenceCommands::FillReferenceList() {
    wxListBox* list = m_frame->GetReferenceList();
    const std::string folder = ReferenceFolder(m_frame->GetSession()->GetApplicationFolder());
    for (const std::string& name : ListReferenceNames(folder))
        list->Append(wxString::FromUTF8(name));
}

void ReferenceCommands::ElementToggled(wxTreeListItem item) {
    wxTreeListCtrl* tree = m_frame->GetElementTree();
    if (item.IsOk())
        tree->CheckItemRecursively(item, tree->GetCheckedState(item));
    if (!m_frame->GetSession()->GetProfile().IsCalibrated())
        return;

    GraphViewer* graph = m_frame->GetGraph();
    graph->ClearElementLines();
    for (wxTreeListItem group = tree->GetFirstChild(tree->GetRootItem()); group.IsOk();
         group = tree->GetNextSibling(group))
        for (wxTreeListItem line = tree->GetFirstChild(group); line.IsOk();
             line = tree->GetNextSibling(line))
            if (tree->GetCheckedState(line) == wxCHK_CHECKED)
                graph->AddElementLine(ParseElementTreeLine(tree->GetItemText(line).utf8_string()));
    m_frame->RefreshGraph(true);
}

void ReferenceCommands::ShowSelectedReference() {
    GraphViewer* graph = m_frame->GetGraph();
    if (!m_frame->GetOverlayCheckBox()->GetValue()) {
        graph->ClearReferenceSpectrum();
        m_frame->RefreshGraph(true);
        return;
    }
    if (!m_frame->GetSession()->GetProfile().IsCalibrated())
        return;
    const wxListBox* list = m_frame->GetReferenceList();
    const int selection = list->GetSelection();
    if (selection == wxNOT_FOUND) {
        graph->ClearReferenceSpectrum();
    } else {
        const std::string name = list->GetString(static_cast<unsigned>(selection)).utf8_string();
        // A file that cannot be read leaves the reference shown before.
        graph->LoadReferenceSpectrum(
            ReferenceFilePath(m_frame->GetSession()->GetApplicationFolder(), name));
    }
    m_frame->RefreshGraph(true);
}

void ReferenceCommands::BrowseForFile() {
    if (!m_frame->GetSession()->GetProfile().IsCalibrated())
        return;
    wxFileDialog dialog(m_frame, kBrowseTitle, wxEmptyString, wxEmptyString, kBrowseWildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return;
    GraphViewer* graph = m_frame->GetGraph();
    graph->ClearReferenceSpectrum();
    m_frame->GetReferenceList()->SetSelection(wxNOT_FOUND);
    graph->LoadReferenceSpectrum(dialog.GetPath().utf8_string());
    m_frame->RefreshGraph(true);
}

void ReferenceCommands::GoToType(char spectralClass) {
    wxListBox* list = m_frame->GetReferenceList();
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
