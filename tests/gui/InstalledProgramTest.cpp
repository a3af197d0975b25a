// The window run from an installed layout: the program at "<prefix>/bin/starlume" finds its
// resources in "<prefix>/share/starlume", and what the user makes (a response curve, gear) goes
// to the user's data folder. tools/test-installed.sh runs this against a real installation made
// read-only, with STARLUME_INSTALLED_PREFIX naming it, and then checks that nothing under the
// prefix changed; without that variable the test is skipped.
#include "gui/AppFixture.h"
#include "gui/Expectations.h"

#include "app/SpectrumCommands.h"
#include "controls/wxEscapedTextCtrl.h"
#include "core/calibration/SampleProfile.h"
#include "dialogs/CreateInstrumentResponseDialog.h"
#include "dialogs/GearEntryDialog.h"
#include "dialogs/GearPreferencesTab.h"
#include "dialogs/PreferencesTabbedDialog.h"
#include "views/GraphViewer.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void Click(wxWindow* button) {
    guitest::SendCommand(button, button->GetId(), wxEVT_BUTTON);
}

class InstalledProgram : public MainFrameFixture {
protected:
    void SetUp() override {
        const char* prefix = std::getenv("STARLUME_INSTALLED_PREFIX");
        if (prefix == nullptr || *prefix == '\0')
            GTEST_SKIP() << "STARLUME_INSTALLED_PREFIX names no installation";
        prefix_ = prefix;
        session = std::make_unique<StarlumeSession>();
        ASSERT_TRUE(session->Start(install.WorkFolder(), prefix_ + "/bin/starlume"));
        frame = new MainFrame(session.get());
        frame->Show();
        guitest::WaitFor([&] { return frame->IsShownOnScreen(); });
    }
    std::string Shipped(const std::string& name) const {
        return prefix_ + "/share/starlume/" + name;
    }

    std::string prefix_;
};

TEST_F(InstalledProgram, SavesACurveAndGearInTheUsersFolders) {
    // A calibrated profile (zero order at column 100, 10 A per pixel) and a shipped reference.
    std::vector<unsigned char> rgb(800 * 20 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<unsigned char>(50 + (i / 3 % 800 * 37) % 150);
    ASSERT_EQ(session->GetProfile().Extract(rgb.data(), 800, 20, 5, 15, false), 0);
    frame->ProfileChanged();
    frame->GetPixelBox(1)->SetValue("100");
    frame->GetWavelengthBox(1)->SetValue("0 - Zero order");
    frame->GetPixelBox(2)->SetValue("600");
    frame->GetWavelengthBox(2)->SetValue("5000");
    Click(frame->GetCalibrateButton());
    ASSERT_TRUE(session->GetProfile().IsCalibrated());
    session->GetSettings().referenceSpectrumLowerCutoff = 3500.0f;
    session->GetSettings().referenceSpectrumUpperCutoff = 10000.0f;
    ASSERT_EQ(frame->GetGraph()->LoadReferenceSpectrum(Shipped("ReferenceSpectra/uka.dat")), 0);

    // Create a response curve and save it.
    guitest::SendCommand(frame, MainFrame::ID_IR_CREATE);
    CreateInstrumentResponseDialog* dialog = frame->GetSpectrumCommands().GetIRDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->GetStartText()->SetValue("4000");
    dialog->GetStopText()->SetValue("6000");
    dialog->GetNameText()->SetValue("Installed curve");
    wxTEST_DIALOG(guitest::SendCommand(dialog, wxID_OK, wxEVT_BUTTON),
                  ExpectMessage("Your IR curved was saved successfully.\n"
                                "Would you like to open and apply it now?",
                                wxICON_QUESTION, wxID_NO));
    EXPECT_TRUE(std::filesystem::is_regular_file(
        install.UserData("InstrumentResponse/Installed curve.dat")));

    // Add a camera to the gear and apply.
    guitest::SendCommand(frame, MainFrame::ID_PREFERENCES);
    PreferencesTabbedDialog* preferences = frame->GetPreferencesDialog();
    ASSERT_NE(preferences, nullptr);
    GearPreferencesTab* gear = preferences->GetGearTab();
    wxTEST_DIALOG(Click(gear->GetAddButton(GearPreferencesTab::CAMERAS)),
                  ExpectDialog<GearEntryDialog>([](GearEntryDialog& entry) {
                      entry.GetField()->SetValue("Installed camera");
                      Click(entry.FindWindow(wxID_OK));
                      return entry.GetReturnCode() == wxID_OK ? wxID_OK : wxID_CANCEL;
                  }));
    wxTEST_DIALOG(Click(preferences->GetApplyButton()),
                  ExpectMessage("You must restart in order to see your gear changes.",
                                wxICON_INFORMATION));
    EXPECT_NE(TempDir::read(install.UserData("Gear.xml")).find("Installed camera"),
              std::string::npos);
    EXPECT_EQ(TempDir::read(Shipped("Gear.xml")).find("Installed camera"), std::string::npos);
    preferences->Close();
}

} // namespace
