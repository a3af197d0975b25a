// Pictures of the real main window and dialogs for the user's manual. Not a test: disabled in
// the normal run, started by tools/make_manual.sh (which enables it and names the folder the
// pictures go to in STARLUME_SCREENSHOT_DIR), so the manual's pictures can be made again
// whenever the window changes.
#include "gui/AppFixture.h"
#include "gui/Expectations.h"

#include "app/SpectrumCommands.h"
#include "dialogs/CreateInstrumentResponseDialog.h"
#include "dialogs/FileListDialog.h"
#include "views/GraphViewer.h"
#include "views/ImageViewer.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>

#include <dlfcn.h>

namespace fs = std::filesystem;

namespace {

// The toolkit's own screen reader, found in the libraries the program already loaded: it reads
// a window's pixels from the X server as they are now (a wxScreenDC can hand back an older
// copy of the screen).
bool SaveWindowPixels(wxWindow* window, const std::string& path) {
    using GetWindow = void* (*)(void*);
    using FromWindow = void* (*)(void*, int, int, int, int);
    using Save = int (*)(void*, const char*, const char*, void**, ...);
    using Unref = void (*)(void*);
    auto getWindow = reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    auto fromWindow =
        reinterpret_cast<FromWindow>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_from_window"));
    auto save = reinterpret_cast<Save>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_save"));
    auto unref = reinterpret_cast<Unref>(dlsym(RTLD_DEFAULT, "g_object_unref"));
    if (!getWindow || !fromWindow || !save || !unref)
        return false;
    void* gdkWindow = getWindow(window->GetHandle());
    const wxSize size = window->GetSize();
    void* pixbuf = gdkWindow ? fromWindow(gdkWindow, 0, 0, size.x, size.y) : nullptr;
    if (!pixbuf)
        return false;
    const bool saved = save(pixbuf, path.c_str(), "png", nullptr, nullptr) != 0;
    unref(pixbuf);
    return saved;
}

const std::string kResources = std::string(STARLUME_SOURCE_DIR) + "/Resources";

class ManualScreenshots : public ::testing::Test {
protected:
    void SetUp() override {
        const char* out = std::getenv("STARLUME_SCREENSHOT_DIR");
        if (out == nullptr || *out == '\0')
            GTEST_SKIP() << "STARLUME_SCREENSHOT_DIR names the folder for the pictures";
        outDir = out;
        fs::create_directories(outDir);
        // An installation that reads the shipped resources, with its own curve folder.
        const fs::path resources = dir.path() / "app" / "Resources";
        fs::create_directories(resources / "InstrumentResponse");
        fs::create_directories(dir.path() / "work");
        for (const auto& entry : fs::directory_iterator(kResources))
            if (entry.path().filename() != "InstrumentResponse")
                fs::create_symlink(entry.path(), resources / entry.path().filename());
        fs::copy_file(kResources + "/Starlume.ini", dir.path() / "work" / "Starlume.ini");
        session = std::make_unique<StarlumeSession>();
        ASSERT_TRUE(session->Start(dir.file("work"), dir.file("app/starlume")));
        frame = new MainFrame(session.get());
        frame->SetSize(1280, 800);
        frame->Move(0, 0);
        frame->Show();
        guitest::WaitFor([&] { return frame->IsShownOnScreen(); });
    }
    void TearDown() override {
        if (frame)
            frame->Destroy();
        guitest::Pump(std::chrono::milliseconds(20));
        session.reset();
    }

    // The window as it is on the screen (controls drawn by the toolkit included).
    void Shoot(wxWindow* window, const std::string& name) {
        window->Raise();
        window->Refresh();
        window->Update();
        guitest::Pump(std::chrono::milliseconds(400));
        ASSERT_TRUE(SaveWindowPixels(window, outDir + "/" + name)) << name;
    }

    void OpenSampleAndCalibrate() {
        // Opened by a name relative to the working folder, so the picture's label shows a
        // plain file name rather than the path of a scratch folder.
        fs::copy_file(kResources + "/Samples/sample_a0v.fits", dir.path() / "work" / "vega.fits");
        const fs::path previous = fs::current_path();
        fs::current_path(dir.path() / "work");
        frame->OpenFile("vega.fits");
        // The file is read after the call returns: the working folder stays until it is shown.
        const bool shown =
            guitest::WaitFor([&] { return frame->GetGraph()->HasRawSpectrum(); });
        fs::current_path(previous);
        ASSERT_TRUE(shown);
        frame->GetObjectBox()->SetValue("Vega");
        frame->GetSpectralTypeBox()->SetValue("A0V");
        frame->GetPixelBox(1)->SetValue("150");
        frame->GetWavelengthBox(1)->SetValue("0 - Zero order");
        frame->GetPixelBox(2)->ChangeValue("");
        frame->GetDispersionBox()->SetValue("8");
    }
    void ClickCalibrate() {
        guitest::SendCommand(frame->GetCalibrateButton(), frame->GetCalibrateButton()->GetId(),
                             wxEVT_BUTTON);
    }

    TempDir dir;
    std::string outDir;
    std::unique_ptr<StarlumeSession> session;
    MainFrame* frame = nullptr;
};

TEST_F(ManualScreenshots, DISABLED_Take) {
    Shoot(frame, "empty-window.png");

    OpenSampleAndCalibrate();
    Shoot(frame, "raw-spectrum.png");

    ClickCalibrate();
    ASSERT_TRUE(session->GetProfile().IsCalibrated());
    ASSERT_EQ(frame->GetGraph()->LoadReferenceSpectrum(kResources + "/ReferenceSpectra/uka.dat"),
              0);
    frame->RefreshGraph(true);
    Shoot(frame, "calibrated-with-reference.png");

    guitest::SendCommand(frame, MainFrame::ID_IR_CREATE);
    CreateInstrumentResponseDialog* dialog = frame->GetSpectrumCommands().GetIRDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->GetNameText()->SetValue("A0V C8 grating");
    dialog->SetStartWavelength(4000.0f);
    dialog->SetStopWavelength(7000.0f);
    dialog->Move(400, 250);
    Shoot(dialog, "create-ir-dialog.png");
    wxTEST_DIALOG(guitest::SendCommand(dialog, wxID_OK, wxEVT_BUTTON),
                  ExpectMessage("Your IR curved was saved successfully.\n"
                                "Would you like to open and apply it now?",
                                wxICON_QUESTION, wxID_YES));
    frame->GetShowIRCheck()->SetValue(true);
    frame->GetShowCorrectedCheck()->SetValue(true);
    frame->RefreshGraph(true);
    Shoot(frame, "corrected-spectrum.png");

    FileListDialog chooser(frame, "Choose an IR curve",
                           session->GetUserFiles().CurveFolder(), "dat");
    chooser.GetList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    chooser.Move(400, 250);
    chooser.Show();
    guitest::WaitFor([&] { return chooser.IsShownOnScreen(); });
    Shoot(&chooser, "ir-curve-chooser.png");
    chooser.Hide();
}

} // namespace
