// The harness itself: scripted message boxes, unexpected dialogs, drawing into memory.
#include "gui/GuiTest.h"

#include <wx/dcmemory.h>

TEST(GuiHarness, ScriptedMessageBoxAnswers) {
    int answer = 0;
    // The expectation answers the message box with wxYES, so the call returns without waiting for
    // a user.
    wxTEST_DIALOG(answer = wxMessageBox("Question?", "Starlume", wxYES_NO | wxICON_QUESTION),
                  wxExpectModal<wxMessageDialog>(wxYES));
    EXPECT_EQ(answer, wxYES);
}

TEST(GuiHarness, MemoryDcPixelsCanBeChecked) {
    wxBitmap bitmap(20, 10);
    {
        // The scope ends the DC before ConvertToImage, because a bitmap still selected into a
        // memory DC cannot be converted.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(*wxRED_PEN);
        dc.DrawLine(0, 5, 20, 5);
    }
    const wxImage image = bitmap.ConvertToImage();
    // Pixel (3, 5) lies on the red line; (3, 2) keeps the white background.
    EXPECT_EQ(image.GetRed(3, 5), 255);
    EXPECT_EQ(image.GetGreen(3, 5), 0);
    EXPECT_EQ(image.GetGreen(3, 2), 255);
}

TEST(GuiHarness, FrameShowsAndCloses) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "probe");
    frame->Show();
    EXPECT_TRUE(guitest::WaitFor([&] { return frame->IsShownOnScreen(); }));
    // Destroy only queues the frame's deletion, so pending events are pumped here.
    frame->Destroy();
    guitest::Pump();
}
