/*
 * Modal date dialog: the constructor lays out a calendar above Ok and Cancel buttons, and
 * ShowModal writes the calendar's day back through the pointer given to the constructor, but only
 * when the dialog ends with wxID_OK.
 */
#include "controls/wxCalendarPicker.h"

#include <wx/button.h>
#include <wx/calctrl.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>

wxCalendarPicker::wxCalendarPicker(wxWindow* parent, wxDateTime* date)
    : wxDialog(parent, wxID_ANY, "Choose a date", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog"),
      m_date(date) {
    // A null pointer or an invalid date opens the calendar on today.
    const wxDateTime initial = date && date->IsValid() ? *date : wxDateTime::Today();
    m_calendar = new wxCalendarCtrl(this, wxID_ANY, initial, wxDefaultPosition, wxDefaultSize,
                                    wxCAL_SHOW_HOLIDAYS, "CalendarCtrl");
    auto* ok = new wxButton(this, wxID_OK, "Ok");
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    ok->SetDefault();

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, wxALIGN_CENTER | wxALL, 2);
    buttons->Add(cancel, 0, wxALIGN_CENTER | wxALL, 2);

    auto* grid = new wxGridBagSizer();
    grid->Add(m_calendar, wxGBPosition(0, 0), wxGBSpan(1, 2), wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(buttons, wxGBPosition(1, 0), wxGBSpan(1, 2), wxALIGN_RIGHT | wxALL, 5);
    // The dialog is fitted to its contents first so that CentreOnParent centres it at its final
    // size.
    SetSizerAndFit(grid);
    CentreOnParent();
    // "Ok", "Cancel" and the close box end the dialog through the dialog's own handlers; a
    // double-click on a day only selects it.
}

int wxCalendarPicker::ShowModal() {
    const int result = wxDialog::ShowModal();
    // Cancel, the close box or a null pointer leave the caller's date as it was.
    if (result == wxID_OK && m_date)
        *m_date = m_calendar->GetDate();
    return result;
}
