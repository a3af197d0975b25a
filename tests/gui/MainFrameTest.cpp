// The main window as built: controls, labels, tool tips, enabled states and the refusals of
// the commands that cannot run yet.
#include "gui/AppFixture.h"
#include "gui/Expectations.h"

#include "controls/wxDateEditCtrl.h"
#include "views/GraphViewer.h"
#include "views/ImageViewer.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/hyperlink.h>
// after the base class it derives from
#include <wx/generic/hyperlink.h>

#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>
#include <wx/treelist.h>

#include <filesystem>
#include <string>

namespace {

// Writes the button pictures into the test installation before StartWindow runs, so they are
// already on disk when the window is started; each test below then works on the frame that
// StartWindow leaves in the fixture.
class MainWindow : public MainFrameFixture {
protected:
    void SetUp() override {
        install.WriteButtonPictures();
        StartWindow();
    }
};

// Returns the tip's text, or an empty wxString when the window has no tool tip at all, so a
// missing tip fails the comparison instead of dereferencing a null pointer.
wxString ToolTipOf(wxWindow* window) {
    return window->GetToolTip() ? window->GetToolTip()->GetTip() : wxString();
}

TEST_F(MainWindow, TitleMenusAndStatusBar) {
    EXPECT_EQ(frame->GetTitle(), "Starlume - version 1.10");
    EXPECT_EQ(frame->GetName(), "frame");
    ASSERT_EQ(frame->GetIcons().GetIconCount(), 1u);
    EXPECT_TRUE(frame->GetIcons().GetIconByIndex(0).IsOk());
    EXPECT_EQ(frame->GetIcons().GetIconByIndex(0).GetWidth(), 48);
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    // The menu count is asserted first so that the loop below can index titles and items for
    // positions 0 to 3 without running past either array.
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    const char* const titles[] = {"File", "Edit", "Tools", "Help"};
    // Each inner list holds the expected item labels, in order, of the menu at the same position
    // in titles; the ellipsis labels are built with FromUTF8 so the U+2026 character compares as
    // one character and not as its raw bytes.
    const std::vector<std::vector<wxString>> items = {
        {wxString::FromUTF8("Open\u2026"), "Open recent", "Preferences", "Save",
         wxString::FromUTF8("Export FITS\u2026"), wxString::FromUTF8("Export graph\u2026"), "Exit"},
        {"Screen capture", "Smooth curve", "Flatten curves"},
        {"Instrument response", "Calculate Doppler shift", "Stellar properties calculator",
         "Calibrate from lamp frame", wxString::FromUTF8("Calibration frames\u2026")},
        {"About", "User's manual", "Online reference"}};
    for (size_t m = 0; m < 4; ++m) {
        EXPECT_EQ(bar->GetMenuLabelText(m), titles[m]);
        wxMenu* menu = bar->GetMenu(m);
        // The item count is checked before the labels, so an added or removed item fails here
        // rather than as a shifted run of label mismatches.
        ASSERT_EQ(menu->GetMenuItemCount(), items[m].size());
        for (size_t i = 0; i < items[m].size(); ++i)
            EXPECT_EQ(menu->FindItemByPosition(i)->GetItemLabelText(), items[m][i]);
    }
    // The first Tools item is itself a submenu, and its Create and Load entries are checked
    // through GetSubMenu.
    wxMenu* response = bar->GetMenu(2)->FindItemByPosition(0)->GetSubMenu();
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->FindItemByPosition(0)->GetItemLabelText(), "Create");
    EXPECT_EQ(response->FindItemByPosition(1)->GetItemLabelText(), "Load");
    ASSERT_NE(frame->GetStatusBar(), nullptr);
    EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 2);
}

TEST_F(MainWindow, InitialState) {
    // The qualified call reads the text through the wxTextCtrl version rather than any
    // wxDateEditCtrl override, and compares it with today's date written as year-month-day.
    EXPECT_EQ(frame->GetDateBox()->wxTextCtrl::GetValue(), wxDateTime::Today().Format("%Y-%m-%d"));
    EXPECT_EQ(frame->GetObjectBox()->GetValue(), "");
    // The graph's title shows the object box's text, "Spectrum" while it is empty.
    EXPECT_EQ(frame->GetGraph()->GetHeaderTexts().title, "Spectrum");
    // Focus can only be expected while the frame is the active window, so an inactive frame passes
    // without the focus check.
    EXPECT_TRUE(frame->GetObjectBox()->HasFocus() || !frame->IsActive());
    // Selection 0 with an empty value means the first entry of the spectral type list is the empty
    // one.
    EXPECT_EQ(frame->GetSpectralTypeBox()->GetSelection(), 0);
    EXPECT_EQ(frame->GetSpectralTypeBox()->GetValue(), "");
    EXPECT_EQ(frame->GetWavelengthBox(1)->GetString(0), "0 - Zero order");
    EXPECT_EQ(frame->GetWavelengthBox(1)->GetSelection(), 0);
    EXPECT_EQ(frame->GetPixelBox(1)->GetValue(), "");
    EXPECT_EQ(frame->GetPixelBox(2)->GetValue(), "");

    // At start the band buttons and the background check are enabled, while the frame navigation
    // buttons stay disabled.
    for (wxButton* b : frame->GetBandButtons())
        EXPECT_TRUE(b->IsEnabled()) << b->GetLabel();
    EXPECT_TRUE(frame->GetBackgroundCheck()->IsEnabled());
    EXPECT_FALSE(frame->GetPrevButton()->IsEnabled());
    EXPECT_FALSE(frame->GetNextButton()->IsEnabled());

    // The display switches show what the viewers draw at start: every curve, the legend and
    // the band lines.
    for (wxCheckBox* c :
         {frame->GetShowIRCheck(), frame->GetShowCalibratedCheck(), frame->GetShowCorrectedCheck(),
          frame->GetShowSampleLinesCheck(), frame->GetShowLegendCheck()})
        EXPECT_TRUE(c->GetValue()) << c->GetLabel();
    EXPECT_TRUE(frame->GetImage()->GetShowBandLines());
    for (wxCheckBox* c : {frame->GetBackgroundCheck(), frame->GetOverlayCheckBox()})
        EXPECT_FALSE(c->GetValue()) << c->GetLabel();

    EXPECT_EQ(frame->GetBackgroundColour(), wxColour(80, 80, 80));
    EXPECT_EQ(frame->GetForegroundColour(), *wxWHITE);
    EXPECT_EQ(frame->GetNotesBox()->GetBackgroundColour(), wxColour(80, 80, 80));
    EXPECT_TRUE(frame->GetNotesBox()->IsMultiLine());
    EXPECT_EQ(frame->GetBrowseLink()->GetNormalColour(), *wxWHITE);
    EXPECT_EQ(frame->GetElementTree()->GetColumnCount(), 1u);
}

TEST_F(MainWindow, FitsA1280By1024Screen) {
    // Fitted to its sizers, the whole window lies on the test screen (1280 x 1024) without the
    // toolkit squeezing it below the sizers' minimum, at (50, 50) or as near as it fits.
    const wxRect shown = frame->GetRect();
    // The sizer's minimum size is the smallest layout the controls need; a client width below it
    // would mean the toolkit had squeezed the window.
    const wxSize needed = frame->GetSizer()->GetMinSize();
    EXPECT_GE(frame->GetClientSize().x, needed.x);
    EXPECT_GE(shown.x, 0);
    EXPECT_LE(shown.GetRight(), 1279) << shown.x << " + " << shown.width;
    EXPECT_LE(shown.GetBottom(), 1023) << shown.y << " + " << shown.height;
    // The top edge is 50 unless the window is too tall to fit below it; for a height of 1000 the
    // expected y is min(50, 24) = 24, which puts the bottom edge at 1023.
    EXPECT_EQ(shown.y, std::min(50, 1024 - shown.height));
}

TEST_F(MainWindow, LabelsAndToolTips) {
    const std::vector<std::pair<wxWindow*, wxString>> expected = {
        {frame->GetPixelBox(1),
         "To fill in, right-click on graph and select \"Add as 1st calibration point\""},
        {frame->GetPixelBox(2),
         "To fill in, right-click on graph and select \"Add as 2nd calibration point\""},
        {frame->GetDispersionBox(), "Enter a dispesion A/px for a one-point calibration or this "
                                    "will autofill if doing a two-point calibration."},
        {frame->GetCalibrateButton(), "Calibrate raw spectrum using 2 points or one point and a "
                                      "dispersion.\nShift click for non-linear calibration"},
        {frame->GetResetButton(), "Clear the current calibration"},
        {frame->GetPrevButton(), "Go to the PREVIOUS frame in this SER video file"},
        {frame->GetNextButton(), "Go to the NEXT frame in this SER video file"},
    };
    // Each pair is compared through ToolTipOf, so a control without a tip shows up as an empty
    // string against its expected text.
    for (const auto& [window, tip] : expected)
        EXPECT_EQ(ToolTipOf(window), tip);

    // The rows follow the order of GetBandButtons: each row holds the label and then the tool tip
    // of the button at the same index.
    const char* const band[][2] = {
        {"CW", "Rotate clockwise by 1 degree, 10 degrees if the SHIFT key is pressed or 0.1 "
               "degree if the CTRL key is pressed."},
        {"CCW", "Rotate counter clockwise by 1 degree, 10 degrees if the SHIFT key is pressed or "
                "0.1 degree if the CTRL key is pressed."},
        {"Squeeze", "Squeeze the sample area by 1 pixel or 10 pixels if the SHIFT key is pressed."},
        {"Spread", "Widen the sample area by 1 pixel or 10 pixels if the SHIFT key is pressed."},
        {"Up", "Move the sample area up by 1 pixel or 10 pixels if the SHIFT key is pressed."},
        {"Down", "Move the sample area down by 1 pixel or 10 pixels if the SHIFT key is pressed."},
    };
    // The count is asserted first so the loop's indexes 0 to 5 stay within both the button list
    // and the table.
    ASSERT_EQ(frame->GetBandButtons().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(frame->GetBandButtons()[i]->GetLabel(), band[i][0]);
        EXPECT_EQ(ToolTipOf(frame->GetBandButtons()[i]), band[i][1]);
    }

    // The string holds the seven letters plus its terminator; index i gives both the label and the
    // letter in the tip, for example i = 3 gives "F" and "Go to type F references".
    const char letters[] = "OBAFGKM";
    ASSERT_EQ(frame->GetTypeButtons().size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(frame->GetTypeButtons()[i]->GetLabel(), wxString(letters[i]));
        EXPECT_EQ(ToolTipOf(frame->GetTypeButtons()[i]),
                  wxString::Format("Go to type %c references", letters[i]));
    }
    EXPECT_EQ(frame->GetShowIRCheck()->GetLabel(), "Show IR curve");
    EXPECT_EQ(frame->GetShowCalibratedCheck()->GetLabel(), "Show calibrated spectrum");
    EXPECT_EQ(frame->GetShowCorrectedCheck()->GetLabel(), "Show corrected spectrum");
    EXPECT_EQ(frame->GetShowSampleLinesCheck()->GetLabel(), "Show sample lines");
    EXPECT_EQ(frame->GetShowLegendCheck()->GetLabel(), "Show legend");
    EXPECT_EQ(frame->GetBackgroundCheck()->GetLabel(), "Subtract BG noise");
    EXPECT_EQ(frame->GetOverlayCheckBox()->GetLabel(), "Overlay reference");
    EXPECT_EQ(frame->GetBrowseLink()->GetLabel(), "Browse for file");
}

TEST_F(MainWindow, DopplerNeedsACalibration) {
    wxTEST_DIALOG(guitest::SendCommand(frame, MainFrame::ID_DOPPLER),
                  ExpectMessage("You must first calibrate your spectrum."));
    // Besides the message, no Doppler dialog may be left open after the refusal.
    EXPECT_FALSE(frame->IsDopplerDialogOpen());
}

TEST_F(MainWindow, CreatingAnIRCurveNeedsCalibrationAndReference) {
    wxTEST_DIALOG(
        guitest::SendCommand(frame, MainFrame::ID_IR_CREATE),
        ExpectMessage("You must have a calibrated spectrum AND a reference spectrum displayed."));
}

TEST_F(MainWindow, CalibrateWithoutPictureRefuses) {
    // Both paths are tried: the shift query is forced to false and then to true, and the
    // shift-click path must refuse in the same way without opening the polynomial calibration.
    for (bool shift : {false, true}) {
        frame->SetShiftQuery([shift] { return shift; });
        wxTEST_DIALOG(guitest::SendCommand(frame->GetCalibrateButton(),
                                           frame->GetCalibrateButton()->GetId(), wxEVT_BUTTON),
                      ExpectMessage("No spectrum loaded to calibrate."));
        EXPECT_FALSE(frame->IsPolynomialCalibrationOpen());
    }
}

TEST_F(MainWindow, CalibrationPixelsFromTheGraph) {
    // Pixel 0 is written as "0", not left empty, so a calibration point at the first column can
    // still be entered.
    frame->SetCalibrationPixel(1, 0);
    frame->SetCalibrationPixel(2, 612);
    EXPECT_EQ(frame->GetPixelBox(1)->GetValue(), "0");
    EXPECT_EQ(frame->GetPixelBox(2)->GetValue(), "612");
}

TEST_F(MainWindow, FrameNavigationAndBandControls) {
    frame->EnableFrameNavigation(true);
    EXPECT_TRUE(frame->GetPrevButton()->IsEnabled());
    EXPECT_TRUE(frame->GetNextButton()->IsEnabled());
    // Disabling the band group turns off the six band buttons and the background check but leaves
    // the frame navigation buttons as they were.
    frame->EnableBandControls(false);
    for (wxButton* b : frame->GetBandButtons())
        EXPECT_FALSE(b->IsEnabled());
    EXPECT_FALSE(frame->GetBackgroundCheck()->IsEnabled());
    EXPECT_TRUE(frame->GetPrevButton()->IsEnabled()); // not part of the band group
    // Loading a new picture enables the band buttons again.
    frame->NewPictureLoaded();
    for (wxButton* b : frame->GetBandButtons())
        EXPECT_TRUE(b->IsEnabled());
}

// "starlume FILE": a name that is UTF-8 text opens the picture; one that is not (the program
// cannot name that file) is answered with a message and a log line, not ignored.
TEST_F(MainWindow, TheFileNamedOnTheCommandLineOpensOrIsRefusedAloud) {
    const char* const why = "The file named on the command line cannot be opened because its "
                            "name is not valid UTF-8: rename the file and open it again.";
    // The lone byte 0xE9 with no continuation byte after it is not valid UTF-8, so this name
    // cannot be turned into text.
    const std::string latin1 = install.dir.file("Wega\xe9.png");
    // The picture is saved under an ASCII name and then renamed with the raw bytes, so a file with
    // the invalid name really exists on disk.
    ASSERT_TRUE(wxImage(16, 8).SaveFile(install.dir.file("plain.png"), wxBITMAP_TYPE_PNG));
    std::filesystem::rename(install.dir.file("plain.png"), latin1); // the bytes as they are
    wxTEST_DIALOG(frame->OpenCommandLineFile(latin1), ExpectMessage(why));
    EXPECT_FALSE(frame->GetImage()->HasPicture());
    // The refusal is also written to the log as " : " followed by the message and a CRLF line
    // ending.
    EXPECT_NE(install.LogText().find(std::string(" : ") + why + "\r\n"), std::string::npos);

    // The pair C3 A9 is a valid two-byte UTF-8 sequence, so this name decodes and the file opens.
    const std::string utf8 = install.dir.file("Wega \xc3\xa9.png");
    ASSERT_TRUE(wxImage(16, 8).SaveFile(wxString::FromUTF8(utf8), wxBITMAP_TYPE_PNG));
    frame->OpenCommandLineFile(utf8);
    EXPECT_TRUE(frame->GetImage()->HasPicture());
    // The file label must give back exactly the bytes of the name that was passed in.
    EXPECT_EQ(frame->GetImage()->GetFileLabel().utf8_string(), utf8);
}

TEST_F(MainWindow, ExitClosesTheWindow) {
    wxWindow* closing = frame;
    bool destroyed = false;
    // Only the frame's own destroy event sets the flag; Skip lets any other handler of the event
    // still run.
    closing->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == closing)
            destroyed = true;
        e.Skip();
    });
    guitest::SendCommand(frame, MainFrame::ID_EXIT);
    // The pointer is cleared so nothing later touches a window that is already being destroyed.
    frame = nullptr;
    // WaitFor polls until the destroy event arrives, because the window is not destroyed at once
    // when the command is sent.
    EXPECT_TRUE(guitest::WaitFor([&] { return destroyed; }));
}

} // namespace
