/*
 * Date text box that leaves the typed text on screen but, when read, normalises it with
 * NormaliseDateEntry against today. A double-click parses that normalised text to choose the
 * calendar's first day. If the user picks a day and presses Ok, it is written back as yyyy-mm-dd.
 */
#include "controls/wxDateEditCtrl.h"

#include "controls/wxCalendarPicker.h"
#include "core/settings/DateEntry.h"

#include <wx/datetime.h>

namespace {

CalendarDay Today() {
    const wxDateTime now = wxDateTime::Today();
    // wxDateTime months count from zero, so the +1 turns March (2) into 3.
    return CalendarDay{now.GetYear(), static_cast<int>(now.GetMonth()) + 1, now.GetDay()};
}

// The day the calendar opens on for the box's text: that day when the text names a real
// one, otherwise an invalid date (the calendar then shows today).
wxDateTime InitialDay(const wxString& text) {
    // An empty box opens on today, not on an invalid date.
    if (text.empty())
        return wxDateTime::Today();
    CalendarDay day;
    // Any nonzero result from ParseIsoDate means the text names no real day.
    if (ParseIsoDate(text.utf8_str().data(), day) != 0)
        return wxInvalidDateTime;
    // The month goes back to wxDateTime's zero-based numbering.
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day.day),
                      static_cast<wxDateTime::Month>(day.month - 1), day.year);
}

} // namespace

wxDateEditCtrl::wxDateEditCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                               const wxPoint& pos, long style, int width)
    : wxTextCtrl(parent, id, wxEmptyString, pos, wxSize(width, -1), style, wxDefaultValidator,
                 "text") {
    SetToolTip(wxString("Enter a date as yyyy-mm-dd or mm-dd-yyyy.\n") +
               "You can use - or / for a separator.\nDouble click for calendar.\n" +
               "You can enter just a year for the first of the year.\n");
    Bind(wxEVT_LEFT_DCLICK, &wxDateEditCtrl::OnLeftDoubleClick, this);
    // Setting the value sends a text-changed event, so an empty start sends none.
    if (!value.empty())
        SetValue(value);
}

wxString wxDateEditCtrl::GetValue() const {
    const std::string shown = wxTextCtrl::GetValue().utf8_string();
    // Today is read on every call, so the result can depend on the current date.
    return wxString::FromUTF8(NormaliseDateEntry(shown, Today()));
}

void wxDateEditCtrl::SetValue(const wxString& text) {
    wxTextCtrl::SetValue(text);
}

void wxDateEditCtrl::OnLeftDoubleClick(wxMouseEvent&) {
    // This calls the overridden GetValue, so the calendar sees the normalised text rather than the
    // text on screen.
    wxDateTime day = InitialDay(GetValue());
    wxCalendarPicker picker(this, &day);
    // Writing the ISO form replaces whatever the user had typed.
    if (picker.ShowModal() == wxID_OK && day.IsValid())
        SetValue(day.Format("%Y-%m-%d"));
}
