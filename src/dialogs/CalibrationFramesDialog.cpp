/*
 * Edits a copy of the calibration frame lists, with one list box and an Add and a Remove button
 * for each kind in kFrameKinds. The buttons call AddFrames or RemoveSelected. These change m_lists
 * through AddFramePaths or RemoveFramePaths, then ShowList rebuilds that kind's box from its list,
 * so box rows and list entries stay in the same order. m_folder follows the folder of the last
 * path listed and is where the next file chooser opens.
 */
#include "dialogs/CalibrationFramesDialog.h"

#include "dialogs/DialogLook.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include <vector>

namespace {

constexpr int kBorder = 4;

} // namespace

CalibrationFramesDialog::CalibrationFramesDialog(wxWindow* parent,
                                                 const CalibrationFrameLists& lists,
                                                 const wxString& wildcard)
    : wxDialog(parent, wxID_ANY, "Calibration frames", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "calibrationFrames"),
      m_lists(lists), m_wildcard(wildcard) {
    dialoglook::PaintPanel(this);
    // unit is the width of "W" less one, or 10 when that width is 1 pixel or less; a 9-pixel "W"
    // gives unit 8 and list boxes 352 pixels wide.
    const wxSize cell = GetTextExtent("W");
    const int unit = cell.GetWidth() > 1 ? cell.GetWidth() - 1 : 10;
    auto* layout = new wxBoxSizer(wxVERTICAL);
    for (const FrameKind kind : kFrameKinds) {
        // Index casts the kind to int; the three-slot arrays require kinds 0 to 2.
        const int i = Index(kind);
        layout->Add(dialoglook::Label(this, FrameKindLabel(kind)), 0, wxLEFT | wxTOP, 2 * kBorder);
        // Four entries high, wide enough for a usual path; longer paths scroll sideways.
        m_boxes[i] = new wxListBox(this, wxID_ANY, wxDefaultPosition,
                                   wxSize(44 * unit, 4 * cell.GetHeight() + 2 * kBorder), 0,
                                   nullptr, wxLB_EXTENDED | wxLB_HSCROLL | wxLB_NEEDED_SB);
        m_add[i] = new wxButton(this, wxID_ANY, wxString::FromUTF8("Add\u2026"));
        m_add[i]->SetToolTip(
            wxString::Format("Add %s frames (FITS or SER files)", wxString(FrameKindKey(kind))));
        m_remove[i] = new wxButton(this, wxID_ANY, "Remove");
        m_remove[i]->SetToolTip("Take the selected files off the list");
        auto* buttons = new wxBoxSizer(wxVERTICAL);
        buttons->Add(m_add[i], 0, wxEXPAND | wxBOTTOM, kBorder);
        buttons->Add(m_remove[i], 0, wxEXPAND);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(m_boxes[i], 1, wxEXPAND | wxRIGHT, kBorder);
        row->Add(buttons, 0);
        layout->Add(row, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 2 * kBorder);
        // Each lambda captures its own kind by value, so every button acts on its own list only.
        m_add[i]->Bind(wxEVT_BUTTON, [this, kind](wxCommandEvent&) { AddFrames(kind); });
        m_remove[i]->Bind(wxEVT_BUTTON, [this, kind](wxCommandEvent&) { RemoveSelected(kind); });
        ShowList(kind);
        // After the loop, m_folder is the folder of the last entry of the last non-empty kind in
        // kFrameKinds order; it stays empty when all lists are empty.
        if (!m_lists.Of(kind).empty())
            m_folder = wxFileName(wxString::FromUTF8(m_lists.Of(kind).back())).GetPath();
    }
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, wxRIGHT, kBorder);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0);
    layout->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 2 * kBorder);
    SetSizerAndFit(layout);
    Centre();
}

void CalibrationFramesDialog::AddFrames(FrameKind kind) {
    wxFileDialog chooser(this, wxString::Format("Add %s frames", wxString(FrameKindKey(kind))),
                         m_folder, wxEmptyString, m_wildcard,
                         wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
    // Cancelling the chooser leaves the list and m_folder as they were.
    if (chooser.ShowModal() != wxID_OK)
        return;
    wxArrayString chosen;
    chooser.GetPaths(chosen);
    std::vector<std::string> paths;
    for (const wxString& path : chosen)
        paths.push_back(path.utf8_string());
    // The list and the chooser folder change only when AddFramePaths reports at least one path
    // added.
    if (AddFramePaths(m_lists.Of(kind), paths) > 0) {
        m_folder = wxFileName(wxString::FromUTF8(m_lists.Of(kind).back())).GetPath();
        ShowList(kind);
    }
}

void CalibrationFramesDialog::RemoveSelected(FrameKind kind) {
    wxArrayInt selected;
    GetList(kind)->GetSelections(selected);
    // The selected row numbers index m_lists directly, since ShowList keeps rows in list order.
    RemoveFramePaths(m_lists.Of(kind), std::vector<int>(selected.begin(), selected.end()));
    ShowList(kind);
}

void CalibrationFramesDialog::ShowList(FrameKind kind) {
    wxListBox* box = GetList(kind);
    // Clearing and refilling also drops any selection left from before.
    box->Clear();
    for (const std::string& path : m_lists.Of(kind))
        box->Append(wxString::FromUTF8(path));
    // Remove is disabled while the list is empty.
    GetRemoveButton(kind)->Enable(!m_lists.Of(kind).empty());
}
