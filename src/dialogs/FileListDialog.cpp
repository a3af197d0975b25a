/*
 * Modal chooser of one file name from a single-column list. The list is filled either with the
 * names ListFilesWithExtension finds in a folder or with names the caller gives. Both constructors
 * build the same window first, then fill it. Ok goes through AcceptSelection, which stores the
 * chosen name and ends the modal loop, or warns and keeps the dialog open; Cancel is left to
 * wxDialog's default handling.
 */
#include "dialogs/FileListDialog.h"

#include "core/base/FileNames.h"

#include <wx/button.h>
#include <wx/gbsizer.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>

FileListDialog::FileListDialog(wxWindow* parent, const wxString& title, const std::string& folder,
                               const std::string& extension)
    : wxDialog(parent, wxID_ANY, title) {
    Build();
    FillList(folder, extension);
}

FileListDialog::FileListDialog(wxWindow* parent, const wxString& title,
                               const std::vector<std::string>& names)
    : wxDialog(parent, wxID_ANY, title) {
    Build();
    FillNames(names);
}

void FileListDialog::Build() {
    SetBackgroundColour(wxColour(80, 80, 80));
    SetForegroundColour(*wxWHITE);
    const wxSize w = GetTextExtent("W");
    const int unit = w.GetWidth() > 1 ? w.GetWidth() - 1 : 10;

    m_list =
        new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(20 * unit + 8, 8 * w.GetHeight()),
                       wxLC_REPORT | wxLC_HRULES | wxLC_SINGLE_SEL);
    m_list->AppendColumn("File", wxLIST_FORMAT_LEFT, 20 * unit);
    auto* ok = new wxButton(this, wxID_OK, "Ok");
    ok->SetDefault();
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");

    auto* grid = new wxGridBagSizer();
    grid->Add(m_list, wxGBPosition(0, 0), wxGBSpan(1, 3), wxEXPAND | wxALL, 5);
    grid->Add(ok, wxGBPosition(1, 1), wxDefaultSpan, wxALL, 5);
    grid->Add(cancel, wxGBPosition(1, 2), wxDefaultSpan, wxALL, 5);
    SetSizerAndFit(grid);
    Centre();

    // Binding Ok here replaces the default Ok handling, so the dialog cannot end with wxID_OK
    // while nothing is selected.
    Bind(wxEVT_BUTTON, &FileListDialog::OnOk, this, wxID_OK);
}

void FileListDialog::FillList(const std::string& folder, const std::string& extension) {
    FillNames(ListFilesWithExtension(folder, extension));
}

void FileListDialog::FillNames(const std::vector<std::string>& names) {
    m_list->DeleteAllItems();
    for (const std::string& name : names)
        m_list->InsertItem(m_list->GetItemCount(), wxString::FromUTF8(name));
}

bool FileListDialog::AcceptSelection() {
    // Searching from -1 finds the first selected row, or gives -1 when none is selected; single
    // selection allows at most one.
    const long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0) {
        wxMessageBox("You must select an IR curve!", "Starlume", wxOK | wxICON_WARNING, this);
        return false;
    }
    m_selectedName = m_list->GetItemText(item).utf8_string();
    return true;
}

void FileListDialog::OnOk(wxCommandEvent&) {
    if (AcceptSelection())
        EndModal(wxID_OK);
}
