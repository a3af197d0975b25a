#pragma once
// A scratch installation for window tests: an application folder with a Resources folder
// (button pictures, catalogs written by the test) and a separate working folder for the log
// and the settings file.
#include "app/MainFrame.h"
#include "app/StarlumeApp.h"
#include "gui/GuiTest.h"
#include "support/TempDir.h"

#include <wx/image.h>

#include <filesystem>
#include <memory>
#include <string>

class ScratchInstall {
public:
    ScratchInstall() {
        std::filesystem::create_directories(dir.path() / "app" / "Resources");
        std::filesystem::create_directories(dir.path() / "work");
    }

    std::string AppFolder() const { return dir.file("app"); }
    std::string Resources() const { return dir.file("app/Resources"); }
    std::string WorkFolder() const { return dir.file("work"); }
    std::string Executable() const { return AppFolder() + "/starlume"; }
    std::string LogText() const { return TempDir::read(WorkFolder() + "/Starlume.log"); }

    void WriteButtonPictures() const {
        wxImage image(8, 8);
        image.SaveFile(Resources() + "/Plus.png", wxBITMAP_TYPE_PNG);
        image.SaveFile(Resources() + "/Minus.png", wxBITMAP_TYPE_PNG);
    }
    void WriteResource(const std::string& name, const std::string& text) const {
        dir.write("app/Resources/" + name, text);
    }
    void WriteSettings(const std::string& text) const { dir.write("work/Starlume.ini", text); }
    std::string SettingsText() const { return TempDir::read(WorkFolder() + "/Starlume.ini"); }

    TempDir dir;
};

// A started session with its main window shown; the window is destroyed before the session.
class MainFrameFixture : public ::testing::Test {
protected:
    void StartWindow() {
        session = std::make_unique<StarlumeSession>();
        ASSERT_TRUE(session->Start(install.WorkFolder(), install.Executable()));
        frame = new MainFrame(session.get());
        frame->Show();
        guitest::WaitFor([&] { return frame->IsShownOnScreen(); });
    }
    void CloseWindow() {
        if (frame) {
            frame->Destroy();
            frame = nullptr;
            guitest::Pump(std::chrono::milliseconds(20));
        }
    }
    void TearDown() override {
        CloseWindow();
        session.reset();
    }

    ScratchInstall install;
    std::unique_ptr<StarlumeSession> session;
    MainFrame* frame = nullptr;
};
