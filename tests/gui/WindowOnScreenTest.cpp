// The main window on the screen the tests run on: the whole window fits, and every control
// either lies inside the window's client area or can be scrolled into view in the left column;
// then it lies whole on the display, inside the visible area of every window it sits in, and
// nothing covers it.
// ctest runs this also on 1366 x 768 and 1280 x 720 screens (STARLUME_TEST_SCREEN, read by
// tools/run-gui-tests.sh); STARLUME_SCREENSHOT_DIR, when set, receives a picture of the window.
#include "gui/AppFixture.h"

#include "app/CalibrationCommands.h"
#include "app/ReductionCommands.h"
#include "app/ScienceCommands.h"
#include "views/GraphViewer.h"
#include "views/ImageViewer.h"

#include "controls/wxDateEditCtrl.h"
#include "dialogs/NonLinearCalibrationDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcscreen.h>
#include <wx/grid.h>
#include <wx/display.h>
#include <wx/hyperlink.h>
// after the base class it derives from
#include <wx/generic/hyperlink.h>

#include <wx/listbox.h>
#include <wx/scrolwin.h>
#include <wx/textctrl.h>
#include <wx/treelist.h>
#include <wx/utils.h>

#include <algorithm>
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
        const ReductionControls& reduction = frame->GetReduction()->Controls();
        for (wxWindow* w :
             {static_cast<wxWindow*>(reduction.reduce), static_cast<wxWindow*>(reduction.frames),
              static_cast<wxWindow*>(reduction.cleanCosmics),
              static_cast<wxWindow*>(reduction.optimal),
              static_cast<wxWindow*>(reduction.twoSidedSky)})
            c.push_back(w);
        ScienceCommands* science = frame->GetScience();
        for (wxWindow* w : {static_cast<wxWindow*>(science->GetFullDepthCheck()),
                            static_cast<wxWindow*>(science->GetStretchCheck()),
                            static_cast<wxWindow*>(science->GetStraightenButton()),
                            static_cast<wxWindow*>(science->GetStackButton())})
            c.push_back(w);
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

bool IsOrHolds(wxWindow* outer, wxWindow* w) {
    for (; w != nullptr; w = w->GetParent())
        if (w == outer)
            return true;
    return false;
}

// The part of a window's client area on the screen.
wxRect ClientOnScreen(wxWindow* w) {
    return wxRect(w->ClientToScreen(wxPoint(0, 0)), w->GetClientSize());
}

// What the column's scroll bar sends when the user clicks one of its arrows or drags it to
// the top.
void ScrollColumn(wxScrolledWindow* column, wxEventType type) {
    wxScrollWinEvent event(type, 0, wxVERTICAL);
    event.SetEventObject(column);
    column->GetEventHandler()->ProcessEvent(event);
    guitest::Pump();
}

// Scrolls the column as a user would, from the top a line at a time, until the control lies
// whole in its visible area or the column scrolls no further.
void ScrollIntoView(wxScrolledWindow* column, wxWindow* w) {
    ScrollColumn(column, wxEVT_SCROLLWIN_TOP);
    for (;;) {
        if (w->GetScreenRect().GetBottom() <= ClientOnScreen(column).GetBottom())
            return;
        const int before = column->GetViewStart().y;
        ScrollColumn(column, wxEVT_SCROLLWIN_LINEDOWN);
        if (column->GetViewStart().y == before)
            return;
    }
}

// Where the control is not as the user sees it: off the display, cut by the visible area of a
// window it lies in, or covered (at its middle or near a corner the window under the pointer
// would be another one). Empty when it is whole in view.
std::string NotInView(wxWindow* w, const wxRect& display) {
    const wxRect r = w->GetScreenRect();
    if (!Inside(r, display))
        return "off the display";
    for (wxWindow* p = w->GetParent(); p != nullptr; p = p->GetParent()) {
        const wxRect visible = ClientOnScreen(p);
        if (!Inside(r, visible))
            return "cut by " + Describe(p) + " showing " + std::to_string(visible.x) + "," +
                   std::to_string(visible.y) + " " + std::to_string(visible.width) + "x" +
                   std::to_string(visible.height);
        if (p->IsTopLevel())
            break;
    }
    const int inset = std::min({3, r.width / 2, r.height / 2});
    const wxPoint points[] = {{r.x + r.width / 2, r.y + r.height / 2},
                              {r.x + inset, r.y + inset},
                              {r.GetRight() - inset, r.y + inset},
                              {r.x + inset, r.GetBottom() - inset},
                              {r.GetRight() - inset, r.GetBottom() - inset}};
    for (const wxPoint& at : points) {
        wxWindow* found = wxFindWindowAtPoint(at);
        if (!IsOrHolds(w, found))
            return "covered at " + std::to_string(at.x) + "," + std::to_string(at.y) + " by " +
                   (found ? Describe(found) : std::string("nothing"));
    }
    return "";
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

    for (wxWindow* w : Controls()) {
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->IsShownOnScreen()) << Describe(w);
        EXPECT_GT(w->GetSize().x, 0) << Describe(w);
        EXPECT_GT(w->GetSize().y, 0) << Describe(w);
        if (InColumn(w, column))
            ScrollIntoView(column, w);
        const std::string problem = NotInView(w, screen);
        EXPECT_EQ(problem, "") << Describe(w);
    }
    ScrollColumn(column, wxEVT_SCROLLWIN_TOP);

    // A column that holds more than it shows says so with a scroll bar in sight, one that takes
    // room of its own rather than one drawn only while the pointer is over the column.
    const int scrollBarWidth = column->GetSize().x - column->GetClientSize().x;
    if (column->GetVirtualSize().y > column->GetClientSize().y) {
        EXPECT_GT(scrollBarWidth, 0) << Describe(column);
    }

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

// The polynomial dialog, opened as the user opens it (Shift and "Calibrate"), lies whole on the
// screen beside the graph, where the user right-clicks the lines that fill its grid; each of its
// controls can be seen and clicked.
TEST_F(WindowOnScreen, PolynomialDialogBesideTheGraph) {
    std::vector<unsigned char> rgb(800 * 20 * 3, 100); // a grey picture: 800 samples
    ASSERT_EQ(session->GetProfile().Extract(rgb.data(), 800, 20, 5, 15, false), 0);
    frame->ProfileChanged();
    frame->SetShiftQuery([] { return true; });
    guitest::SendCommand(frame->GetCalibrateButton(), frame->GetCalibrateButton()->GetId(),
                         wxEVT_BUTTON);
    NonLinearCalibrationDialog* dialog = frame->GetCalibrationCommands().GetPolynomialDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(guitest::WaitFor([&] { return dialog->IsShownOnScreen(); }));
    dialog->Raise();
    guitest::Pump(std::chrono::milliseconds(100));

    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxRect placed = dialog->GetScreenRect();
    EXPECT_TRUE(Inside(placed, area)) << Describe(dialog);
    EXPECT_FALSE(placed.Intersects(frame->GetGraph()->GetScreenRect()))
        << Describe(dialog) << " over the graph " << Describe(frame->GetGraph());
    for (wxWindow* w : {static_cast<wxWindow*>(dialog->GetGrid()),
                        static_cast<wxWindow*>(dialog->GetOrderChoice()),
                        static_cast<wxWindow*>(dialog->GetCoefficientText()),
                        static_cast<wxWindow*>(dialog->GetFitButton()),
                        static_cast<wxWindow*>(dialog->GetCalibrateButton()),
                        static_cast<wxWindow*>(dialog->GetResetButton()),
                        static_cast<wxWindow*>(dialog->GetCloseButton())})
        EXPECT_EQ(NotInView(w, area), "") << Describe(w);
    dialog->Close();
}

} // namespace
