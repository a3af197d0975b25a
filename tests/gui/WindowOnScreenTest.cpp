// The main window on the screen the tests run on: the whole window fits, and every control
// either lies inside the window's client area or can be scrolled into view in the left column.
// ctest runs this also on 1366 x 768 and 1280 x 720 screens (STARLUME_TEST_SCREEN, read by
// tools/run-gui-tests.sh); STARLUME_SCREENSHOT_DIR, when set, receives a picture of the window.
#include "gui/AppFixture.h"

#include "views/GraphViewer.h"
#include "views/ImageViewer.h"

#include "controls/wxDateEditCtrl.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/hyperlink.h>
// after the base class it derives from
#include <wx/generic/hyperlink.h>

#include <wx/listbox.h>
#include <wx/scrolwin.h>
#include <wx/textctrl.h>
#include <wx/treelist.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class WindowOnScreen : public MainFrameFixture {
protected:
    void SetUp() override {
        install.WriteButtonPictures();
        StartWindow();
        guitest::Pump(std::chrono::milliseconds(100));
    }

    std::vector<wxWindow*> Controls() const {
        std::vector<wxWindow*> c = {frame->GetDateBox(),
                                    frame->GetObjectBox(),
                                    frame->GetSpectralTypeBox(),
                                    frame->GetOpticsBox(),
                                    frame->GetScopeBox(),
                                    frame->GetCameraBox(),
                                    frame->GetNotesBox(),
                                    frame->GetPixelBox(1),
                                    frame->GetWavelengthBox(1),
                                    frame->GetPixelBox(2),
                                    frame->GetWavelengthBox(2),
                                    frame->GetDispersionBox(),
                                    frame->GetCalibrateButton(),
                                    frame->GetResetButton(),
                                    frame->GetAutoCalibrateButton(),
                                    frame->GetLineListBox(),
                                    frame->GetElementTree(),
                                    frame->GetOverlayCheckBox(),
                                    frame->GetBrowseLink(),
                                    frame->GetReferenceList(),
                                    frame->GetShowIRCheck(),
                                    frame->GetShowCalibratedCheck(),
                                    frame->GetShowCorrectedCheck(),
                                    frame->GetShowSampleLinesCheck(),
                                    frame->GetShowLegendCheck(),
                                    frame->GetBackgroundCheck(),
                                    frame->GetPrevButton(),
                                    frame->GetNextButton(),
                                    frame->GetGraph(),
                                    frame->GetImage()};
        for (wxButton* b : frame->GetTypeButtons())
            c.push_back(b);
        for (wxButton* b : frame->GetBandButtons())
            c.push_back(b);
        return c;
    }
};

bool Inside(const wxRect& inner, const wxRect& outer) {
    return outer.Contains(inner.GetTopLeft()) && outer.Contains(inner.GetBottomRight());
}

std::string Describe(wxWindow* w) {
    const wxRect r = w->GetScreenRect();
    return (w->GetLabel().empty() ? w->GetName() : w->GetLabel()).utf8_string() + " at " +
           std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

bool InColumn(wxWindow* w, wxWindow* column) {
    for (wxWindow* p = w->GetParent(); p != nullptr; p = p->GetParent())
        if (p == column)
            return true;
    return false;
}

TEST_F(WindowOnScreen, EveryControlVisibleOrReachable) {
    const wxRect screen = wxDisplay(0u).GetGeometry();
    if (const char* wanted = std::getenv("STARLUME_TEST_SCREEN")) {
        ASSERT_EQ(wxString::Format("%dx%d", screen.width, screen.height), wanted);
    }
    const wxRect area = wxDisplay(0u).GetClientArea();
    EXPECT_TRUE(Inside(frame->GetScreenRect(), area))
        << Describe(frame) << " on " << area.width << "x" << area.height;

    const wxRect client(frame->ClientToScreen(wxPoint(0, 0)), frame->GetClientSize());
    wxScrolledWindow* column = frame->GetLeftColumn();
    ASSERT_NE(column, nullptr);
    ASSERT_TRUE(Inside(column->GetScreenRect(), client)) << Describe(column);
    int rateX = 0;
    int rateY = 0;
    column->GetScrollPixelsPerUnit(&rateX, &rateY);

    for (wxWindow* w : Controls()) {
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->IsShownOnScreen()) << Describe(w);
        EXPECT_GT(w->GetSize().x, 0) << Describe(w);
        EXPECT_GT(w->GetSize().y, 0) << Describe(w);
        if (!InColumn(w, column)) {
            EXPECT_TRUE(Inside(w->GetScreenRect(), client)) << Describe(w);
            continue;
        }
        // Scroll the control to the top of the column (or as far as the column scrolls) and
        // look: it must then lie inside the column's visible area.
        const wxRect view(column->ClientToScreen(wxPoint(0, 0)), column->GetClientSize());
        const int top = column->CalcUnscrolledPosition(w->GetPosition()).y;
        column->Scroll(0, rateY > 0 ? top / rateY : 0);
        const bool shown = guitest::WaitFor([&] { return Inside(w->GetScreenRect(), view); },
                                            std::chrono::milliseconds(1000));
        EXPECT_TRUE(shown) << Describe(w) << " in column " << view.x << "," << view.y << " "
                           << view.width << "x" << view.height;
    }
    column->Scroll(0, 0);

    // The graph and the picture keep a usable size.
    EXPECT_GE(frame->GetGraph()->GetClientSize().x, 600);
    EXPECT_GE(frame->GetGraph()->GetClientSize().y, 200);
    EXPECT_GE(frame->GetImage()->GetClientSize().y, 60);

    if (const char* dir = std::getenv("STARLUME_SCREENSHOT_DIR")) {
        guitest::Pump(std::chrono::milliseconds(200));
        const wxRect r = frame->GetScreenRect();
        wxBitmap shot(r.width, r.height, 24);
        {
            wxMemoryDC to(shot);
            wxScreenDC from;
            to.Blit(0, 0, r.width, r.height, &from, r.x, r.y);
        }
        shot.SaveFile(wxString::Format("%s/window-%dx%d.png", dir, screen.width, screen.height),
                      wxBITMAP_TYPE_PNG);
    }
}

} // namespace
