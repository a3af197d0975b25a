#pragma once
// A small modal chooser: lists the files of one folder that have one extension (matched
// without regard to case) and returns the name the user selects with Ok. The main window uses
// it to pick an instrument-response curve.
//
//   FileListDialog chooser(this, "Choose an IR curve", folder, "dat");
//   if (chooser.ShowModal() == wxID_OK) use(chooser.GetSelectedName());
#include <wx/dialog.h>

#include <string>
#include <vector>

class wxListCtrl;

class FileListDialog : public wxDialog {
public:
    // extension without the dot.
    FileListDialog(wxWindow* parent, const wxString& title, const std::string& folder,
                   const std::string& extension);
    // The same over a list of names gathered by the caller (from several folders).
    FileListDialog(wxWindow* parent, const wxString& title, const std::vector<std::string>& names);

    // Replaces the list with the folder's matching names (no path); a missing folder gives an
    // empty list.
    void FillList(const std::string& folder, const std::string& extension);
    void FillNames(const std::vector<std::string>& names);

    // What Ok does before it ends the dialog: takes the first selected item as the chosen name
    // and returns true, or shows "You must select an IR curve!" and returns false.
    bool AcceptSelection();

    // The name chosen with Ok (with its extension); empty before.
    const std::string& GetSelectedName() const { return m_selectedName; }
    wxListCtrl* GetList() const { return m_list; }

private:
    void Build();
    void OnOk(wxCommandEvent& event);

    wxListCtrl* m_list = nullptr;
    std::string m_selectedName;
};
