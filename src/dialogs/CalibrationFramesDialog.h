#pragma once
// "Calibration frames": the bias, dark and flat files a light frame is reduced with, one list
// per kind with "Add..." (a file chooser taking several files) and "Remove" (the selected
// entries). OK hands the lists back to the owner, which keeps them in the settings; Cancel
// drops the changes. Modal:
//
//   CalibrationFramesDialog dialog(parent, settings.calibrationFrames, wildcard);
//   if (dialog.ShowModal() == wxID_OK) settings.calibrationFrames = dialog.GetLists();
#include "core/settings/CalibrationFrameLists.h"

#include <wx/dialog.h>

#include <string>

class wxButton;
class wxListBox;

class CalibrationFramesDialog : public wxDialog {
public:
    // `wildcard`: the file chooser's filter, in the toolkit's "label|patterns" form.
    CalibrationFramesDialog(wxWindow* parent, const CalibrationFrameLists& lists,
                            const wxString& wildcard);

    // What "Add..." of a kind does: the chooser, then the chosen files not yet listed at the
    // end of the list; the chooser opens in the folder of the last file added.
    void AddFrames(FrameKind kind);
    // What "Remove" of a kind does: the selected entries leave the list.
    void RemoveSelected(FrameKind kind);

    // The lists as they stand now.
    const CalibrationFrameLists& GetLists() const { return m_lists; }
    wxListBox* GetList(FrameKind kind) const { return m_boxes[Index(kind)]; }
    wxButton* GetAddButton(FrameKind kind) const { return m_add[Index(kind)]; }
    wxButton* GetRemoveButton(FrameKind kind) const { return m_remove[Index(kind)]; }

private:
    static int Index(FrameKind kind) { return static_cast<int>(kind); }
    void ShowList(FrameKind kind);

    CalibrationFrameLists m_lists;
    wxString m_wildcard;
    wxString m_folder; // where the chooser opens
    wxListBox* m_boxes[3] = {};
    wxButton* m_add[3] = {};
    wxButton* m_remove[3] = {};
};
