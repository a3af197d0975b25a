// The About box: logo read each time (silent when missing), credits, version, Enter acts as Ok.
#include "gui/AppFixture.h"
#include "gui/Expectations.h"

#include "dialogs/AboutDialog.h"

#include <wx/button.h>
#include <wx/log.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

namespace {

// Counts every log message while it lives.
class LogCounter : public wxLog {
public:
    // Becomes the active log target when built and restores the previous target when destroyed, so
    // it counts only messages logged within its lifetime.
    LogCounter() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogCounter() override { wxLog::SetActiveTarget(m_previous); }
    int count = 0;

protected:
    // Counts every record, whatever its level or text.
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override { ++count; }

private:
    wxLog* m_previous;
};

// Collects the labels of the dialog's direct children that are static texts, in child order.
std::vector<wxString> Labels(wxWindow* dialog) {
    std::vector<wxString> labels;
    for (wxWindow* child : dialog->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            labels.push_back(text->GetLabel());
    return labels;
}

// Finds the logo through its window name, "staticBitmap"; the result is null if no bitmap has that
// name.
wxStaticBitmap* Logo(wxWindow* dialog) {
    return dynamic_cast<wxStaticBitmap*>(dialog->FindWindow("staticBitmap"));
}

TEST(AboutDialogTest, WithAndWithoutTheLogo) {
    TempDir dir;
    wxImage picture(30, 20);
    const std::string logoPath = dir.file("Logo.png");
    ASSERT_TRUE(picture.SaveFile(logoPath, wxBITMAP_TYPE_PNG));
    {
        AboutDialog dialog(nullptr, logoPath);
        EXPECT_EQ(dialog.GetTitle(), "Starlume");
        EXPECT_EQ(dialog.GetName(), "dialog");
        ASSERT_NE(Logo(&dialog), nullptr);
        EXPECT_EQ(Logo(&dialog)->GetBitmap().GetWidth(), 30);
        const std::vector<wxString> labels = Labels(&dialog);
        ASSERT_EQ(labels.size(), 4u) << "three credit lines and the version";
        EXPECT_EQ(labels[3], "Software version: 1.10");
        auto* ok = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->GetLabel(), "Ok");
        EXPECT_EQ(dialog.GetDefaultItem(), ok);
    }
    // Counting starts after the first dialog, so it covers only the missing and the unreadable
    // logo.
    LogCounter log;
    {
        AboutDialog dialog(nullptr, dir.file("missing/Logo.png"));
        ASSERT_NE(Logo(&dialog), nullptr);
        EXPECT_FALSE(Logo(&dialog)->GetBitmap().IsOk());
    }
    {
        // A file named like a PNG that holds no picture.
        dir.write("Broken.png", "not a picture");
        AboutDialog dialog(nullptr, dir.file("Broken.png"));
        EXPECT_FALSE(Logo(&dialog)->GetBitmap().IsOk());
    }
    // Flushing delivers any held messages before the count is checked.
    wxLog::FlushActive();
    EXPECT_EQ(log.count, 0) << "a missing or unreadable logo is silent";
}

TEST(AboutDialogTest, EnterActsAsOk) {
    AboutDialog dialog(nullptr, "no-such-logo.png");
    dialog.Show();
    // Waits until the window is really on screen before sending keys to it.
    ASSERT_TRUE(guitest::WaitFor([&] { return dialog.IsShownOnScreen(); }));
    dialog.Raise();
    // Ok gets focus so the simulated Enter reaches the dialog.
    dialog.FindWindow(wxID_OK)->SetFocus();
    bool okPressed = false;
    dialog.FindWindow(wxID_OK)->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
        okPressed = true;
        event.Skip(); // the dialog's own Ok handling closes it
    });
    // Processes pending events so the show, raise and focus take effect before the key press.
    guitest::Pump();
    wxUIActionSimulator keys;
    keys.Char(WXK_RETURN);
    // The dialog closes only through the Ok handling, which okPressed confirms below.
    EXPECT_TRUE(guitest::WaitFor([&] { return !dialog.IsShown(); }));
    EXPECT_TRUE(okPressed);
}

class AboutCommand : public MainFrameFixture {
protected:
    void SetUp() override {
        // The button pictures are written to the install before the main window starts.
        install.WriteButtonPictures();
        StartWindow();
    }
};

TEST_F(AboutCommand, OpensModallyOverTheMainWindow) {
    // wxTEST_DIALOG expects the About box to open modally from the command, checks its parent and
    // closes it with wxID_OK.
    wxTEST_DIALOG(guitest::SendCommand(frame, MainFrame::ID_ABOUT),
                  ExpectDialog<AboutDialog>([&](AboutDialog& dialog) {
                      EXPECT_EQ(dialog.GetParent(), frame);
                      return wxID_OK;
                  }));
}

} // namespace
