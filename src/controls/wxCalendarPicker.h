#pragma once
// Small modal month calendar. ShowModal gives wxID_OK with the chosen day written into the
// caller's date, or wxID_CANCEL with the date untouched.
#include <wx/datetime.h>
#include <wx/dialog.h>

#include <wx/calctrl.h>

class wxCalendarPicker : public wxDialog {
public:
    // `date`: in, the day to show (an invalid date shows today); out, the chosen day.
    wxCalendarPicker(wxWindow* parent, wxDateTime* date);

    // Runs the dialog; on "Ok" the calendar's day is copied into the caller's date.
    int ShowModal() override;

    wxCalendarCtrl* GetCalendar() const { return m_calendar; }

private:
    wxDateTime* m_date;
    wxCalendarCtrl* m_calendar = nullptr;
};
