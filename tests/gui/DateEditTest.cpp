// The date box: normalised reading, unchanged display, and the calendar on double-click.
#include "gui/Expectations.h"

#include "controls/wxCalendarPicker.h"
#include "controls/wxDateEditCtrl.h"

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/tooltip.h>

namespace {

// The fixture counts every text-changed event the date box sends, so tests can check how many a
// change produced.
class DateEdit : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "date");
        auto* panel = new wxPanel(frame);
        box = new wxDateEditCtrl(panel, wxID_ANY);
        box->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ++textEvents; });
        frame->Show();
        guitest::WaitFor([&] { return frame->IsShownOnScreen(); });
    }
    void TearDown() override {
        frame->Destroy();
        guitest::Pump(std::chrono::milliseconds(20));
    }
    void DoubleClick() {
        wxMouseEvent click(wxEVT_LEFT_DCLICK);
        click.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(click);
    }

    wxFrame* frame = nullptr;
    wxDateEditCtrl* box = nullptr;
    int textEvents = 0;
};

TEST_F(DateEdit, ConstructionDefaults) {
    EXPECT_EQ(box->GetName(), "text");
    EXPECT_EQ(box->GetSize().GetWidth(), wxDateEditCtrl::kDefaultWidth);
    EXPECT_EQ(box->GetValue(), "");
    ASSERT_NE(box->GetToolTip(), nullptr);
    EXPECT_EQ(box->GetToolTip()->GetTip(),
              "Enter a date as yyyy-mm-dd or mm-dd-yyyy.\nYou can use - or / for a "
              "separator.\nDouble click for calendar.\nYou can enter just a year for the first "
              "of the year.\n");
}

// GetValue returns the normalised yyyy-mm-dd form while the box keeps the typed text. A bare year
// reads as January 1, "+1d" and "-1m" are offsets from today, and an empty box reads as empty.
TEST_F(DateEdit, ReadsNormalisedShowsAsTyped) {
    box->SetValue("2023/12/25");
    EXPECT_EQ(textEvents, 1);
    EXPECT_EQ(box->GetValue(), "2023-12-25");
    EXPECT_EQ(box->wxTextCtrl::GetValue(), "2023/12/25");
    box->SetValue("2023");
    EXPECT_EQ(box->GetValue(), "2023-01-01");
    box->SetValue("+1d");
    EXPECT_EQ(box->GetValue(), wxDateTime::Today().Add(wxDateSpan::Day()).Format("%Y-%m-%d"));
    box->SetValue("-1m");
    EXPECT_EQ(box->GetValue(),
              wxDateTime::Today().Subtract(wxDateSpan::Month()).Format("%Y-%m-%d"));
    box->SetValue("");
    EXPECT_EQ(box->GetValue(), "");
}

// The calendar opens on 2023-01-05, read from "2023-1-5". OK writes the chosen day in normalised
// form into the shown text and sends exactly one text event.
TEST_F(DateEdit, CalendarOkWritesTheChosenDay) {
    box->SetValue("2023-1-5");
    textEvents = 0;
    wxTEST_DIALOG(DoubleClick(), ExpectDialog<wxCalendarPicker>([](wxCalendarPicker& picker) {
                      EXPECT_EQ(picker.GetTitle(), "Choose a date");
                      EXPECT_EQ(picker.GetCalendar()->GetDate().Format("%Y-%m-%d"), "2023-01-05");
                      EXPECT_NE(picker.FindWindow(wxID_OK), nullptr);
                      EXPECT_NE(picker.FindWindow(wxID_CANCEL), nullptr);
                      picker.GetCalendar()->SetDate(wxDateTime(9, wxDateTime::Feb, 2023));
                      return wxID_OK;
                  }));
    EXPECT_EQ(box->wxTextCtrl::GetValue(), "2023-02-09");
    EXPECT_EQ(textEvents, 1);
}

// An impossible day makes the calendar open on today. Cancel leaves the typed text as it was and
// sends no event.
TEST_F(DateEdit, ImpossibleDayOpensOnTodayAndCancelChangesNothing) {
    box->SetValue("2023-02-30");
    textEvents = 0;
    wxTEST_DIALOG(DoubleClick(), ExpectDialog<wxCalendarPicker>([](wxCalendarPicker& picker) {
                      EXPECT_EQ(picker.GetCalendar()->GetDate().Format("%Y-%m-%d"),
                                wxDateTime::Today().Format("%Y-%m-%d"));
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(box->wxTextCtrl::GetValue(), "2023-02-30");
    EXPECT_EQ(textEvents, 0);
}

TEST_F(DateEdit, EmptyBoxOpensOnToday) {
    wxTEST_DIALOG(DoubleClick(), ExpectDialog<wxCalendarPicker>([](wxCalendarPicker& picker) {
                      EXPECT_EQ(picker.GetCalendar()->GetDate().Format("%Y-%m-%d"),
                                wxDateTime::Today().Format("%Y-%m-%d"));
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(box->wxTextCtrl::GetValue(), "");
}

// The picker gets a pointer to the day and copies the calendar's date into it only when the answer
// is OK. With Cancel the date stays 2024-03-14.
TEST(CalendarPicker, OkCopiesTheDateCancelDoesNot) {
    for (int answer : {wxID_CANCEL, wxID_OK}) {
        wxDateTime day(14, wxDateTime::Mar, 2024);
        wxCalendarPicker picker(nullptr, &day);
        EXPECT_EQ(picker.GetName(), "dialog");
        int result = 0;
        wxTEST_DIALOG(result = picker.ShowModal(),
                      ExpectDialog<wxCalendarPicker>([answer](wxCalendarPicker& p) {
                          p.GetCalendar()->SetDate(wxDateTime(20, wxDateTime::Mar, 2024));
                          return answer;
                      }));
        EXPECT_EQ(result, answer);
        EXPECT_EQ(day.Format("%Y-%m-%d"), answer == wxID_OK ? "2024-03-20" : "2024-03-14");
    }
}

} // namespace
