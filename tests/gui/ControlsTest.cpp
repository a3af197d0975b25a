// The escaped text box and the colour swatch.
#include "gui/Expectations.h"

#include "controls/wxColorPicker.h"
#include "controls/wxEscapedTextCtrl.h"

#include <wx/colordlg.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/panel.h>

namespace {

// The fixture gives each test a frame with a panel, shown on screen. The wait lets painting and
// dialogs work, and TearDown pumps events for 20 ms so the destroyed frame is actually deleted
// before the next test.
class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "controls");
        panel = new wxPanel(frame);
        frame->Show();
        guitest::WaitFor([&] { return frame->IsShownOnScreen(); });
    }
    void TearDown() override {
        frame->Destroy();
        guitest::Pump(std::chrono::milliseconds(20));
    }
    // The double click is delivered straight to the control's event handler, so no real mouse is
    // needed.
    void DoubleClick(wxWindow* window) {
        wxMouseEvent click(wxEVT_LEFT_DCLICK);
        click.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(click);
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
};

TEST_F(Controls, EscapedTextShowsPlainAndHandsOutEscaped) {
    // The control is created with escaped text, shows "it's" and hands "it\'s" back. A qualified
    // wxTextCtrl::GetValue call reads the shown text and bypasses the control's own GetValue.
    auto* box = new wxEscapedTextCtrl(panel, wxID_ANY, "it\\'s");
    int events = 0;
    box->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++events; });
    EXPECT_EQ(box->GetName(), "text");
    EXPECT_EQ(box->wxTextCtrl::GetValue(), "it's");
    EXPECT_EQ(box->GetValue(), "it\\'s");

    struct Case {
        const char* typed;
        const char* escaped;
    };
    // In these pairs each backslash is doubled, a quote keeps its escape, and "<" gets a space on
    // each side even where spaces already stand. UTF-8 letters pass through unchanged.
    const Case cases[] = {{"plain", "plain"},   {"a\\b", "a\\\\b"},
                          {"\\'", "\\\\\\'"},   {"x<y", "x < y"},
                          {"x < y", "x  <  y"}, {"\xc3\xa9t\xc3\xa9 <", "\xc3\xa9t\xc3\xa9  < "}};
    for (const Case& c : cases) {
        box->wxTextCtrl::SetValue(wxString::FromUTF8(c.typed));
        EXPECT_EQ(box->GetValue().utf8_string(), c.escaped) << c.typed;
        // Setting the escaped value back must restore exactly what was shown.
        box->SetValue(box->GetValue());
        EXPECT_EQ(box->wxTextCtrl::GetValue().utf8_string(), c.typed) << "round trip";
    }
    events = 0;
    box->SetValue("");
    EXPECT_EQ(box->GetValue(), "");
    EXPECT_EQ(events, 1) << "clearing still sends a text-changed event";
}

TEST_F(Controls, ColourSwatchPaintsItsColourOutlinedInBlack) {
    // The alpha of 128 stays in the colour but is not written by FormatRgb.
    auto* picker = new wxColorPicker(panel, wxSize(20, 20), wxColour(10, 200, 30, 128));
    EXPECT_EQ(picker->GetName(), "panel");
    EXPECT_EQ(picker->GetSize(), wxSize(20, 20));
    EXPECT_EQ(picker->FormatRgb(), "10 200 30") << "alpha is not written";
    EXPECT_EQ(picker->GetColour().Alpha(), 128);
    // The class is registered with wxWidgets' runtime type information, so it can be created by
    // name.
    EXPECT_TRUE(wxClassInfo::FindClass("wxColorPicker") != nullptr);
    wxObject* dynamic = wxCreateDynamicObject("wxColorPicker");
    EXPECT_NE(dynamic, nullptr);
    delete dynamic;

    // The swatch on screen: read back what the paint left.
    picker->SetColour(wxColour(10, 200, 30));
    picker->Update();
    wxImage shot;
    // The swatch is repainted and its client area copied into a 24-bit bitmap, repeating until the
    // centre pixel shows the green of 200. A paint can arrive late, so a single read could see
    // stale pixels.
    ASSERT_TRUE(guitest::WaitFor([&] {
        picker->Refresh();
        picker->Update();
        wxClientDC dc(picker);
        wxBitmap bitmap(20, 20, 24);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, 20, 20, &dc, 0, 0);
        memory.SelectObject(wxNullBitmap);
        shot = bitmap.ConvertToImage();
        return shot.GetGreen(10, 10) == 200;
    }));
    EXPECT_EQ(shot.GetRed(10, 10), 10);
    EXPECT_EQ(shot.GetBlue(10, 10), 30);
    // The pixel on the left edge must be black, which is the outline.
    EXPECT_EQ(shot.GetRed(0, 10) + shot.GetGreen(0, 10) + shot.GetBlue(0, 10), 0) << "outline";
}

TEST_F(Controls, ColourDialogOkChangesTheSwatchCancelDoesNot) {
    auto* picker = new wxColorPicker(panel, wxSize(20, 20), wxColour(1, 2, 3));
    // The dialog opens on the swatch's colour. A colour is picked but the dialog is cancelled, so
    // the swatch must keep 1 2 3.
    wxTEST_DIALOG(DoubleClick(picker), ExpectDialog<wxColourDialog>([](wxColourDialog& dialog) {
                      EXPECT_EQ(dialog.GetColourData().GetColour(), wxColour(1, 2, 3))
                          << "opens on the shown colour";
                      ColourDialogAccess::Choose(dialog, wxColour(40, 50, 60));
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(picker->FormatRgb(), "1 2 3");
    wxTEST_DIALOG(DoubleClick(picker), ChooseColourAndOk(wxColour(40, 50, 60)));
    EXPECT_EQ(picker->FormatRgb(), "40 50 60");
    // A single click does nothing (an unexpected dialog would fail the test).
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    picker->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(picker->FormatRgb(), "40 50 60");
}

} // namespace
