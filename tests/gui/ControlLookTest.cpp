// The image panel's controls in every state: a disabled "Subtract BG noise" or band button is
// drawn in grey, not in the white of an enabled one, and the borderless buttons keep the
// panel's grey behind their white label (the theme's light hover background would leave white
// on white).
#include "gui/AppFixture.h"

#include <wx/button.h>
#include <wx/checkbox.h>

namespace {

class ControlLook : public MainFrameFixture {
protected:
    void SetUp() override {
        install.WriteButtonPictures();
        StartWindow();
    }
};

TEST_F(ControlLook, DisabledLooksDisabledAndLabelsStayReadable) {
    std::vector<wxWindow*> band(frame->GetBandButtons().begin(), frame->GetBandButtons().end());
    band.push_back(frame->GetBackgroundCheck());
    for (bool enabled : {false, true, false}) {
        frame->EnableBandControls(enabled); // as after a calibration and a Reset
        for (wxWindow* w : band) {
            EXPECT_EQ(w->IsEnabled(), enabled) << w->GetLabel();
            EXPECT_EQ(w->GetForegroundColour() == *wxWHITE, enabled) << w->GetLabel();
        }
    }
    std::vector<wxButton*> buttons = frame->GetBandButtons();
    buttons.push_back(frame->GetPrevButton());
    buttons.push_back(frame->GetNextButton());
    for (wxButton* b : buttons) {
        const wxColour back = b->GetBackgroundColour();
        EXPECT_LT(back.Red() + back.Green() + back.Blue(), 3 * 128) << b->GetLabel();
        // Under the mouse a lighter grey, still dark enough for the white label.
        wxMouseEvent enter(wxEVT_ENTER_WINDOW);
        b->GetEventHandler()->ProcessEvent(enter);
        const wxColour hover = b->GetBackgroundColour();
        EXPECT_NE(hover, back) << b->GetLabel();
        EXPECT_LT(hover.Red() + hover.Green() + hover.Blue(), 3 * 128) << b->GetLabel();
        wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
        b->GetEventHandler()->ProcessEvent(leave);
        EXPECT_EQ(b->GetBackgroundColour(), back) << b->GetLabel();
    }
}

} // namespace
