#pragma once
// A scratch installation for window tests: an application folder with a Resources folder
// (button pictures, catalogs written by the test), a separate working folder, and the user's
// config, state, data and runtime folders, which the process's environment points at while the
// installation lives. Settings and log go to the user's folders, or stay in the working folder
// when a test puts "Starlume.ini" there first.
#include "app/MainFrame.h"
#include "app/StarlumeApp.h"
#include "gui/GuiTest.h"
#include "support/TempDir.h"

#include <wx/image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class ScratchInstall {
public:
    ScratchInstall() {
        std::filesystem::create_directories(dir.path() / "app" / "Resources");
        std::filesystem::create_directories(dir.path() / "work");
        Point("XDG_CONFIG_HOME", dir.file("config"), oldConfigHome_);
        Point("XDG_STATE_HOME", dir.file("state"), oldStateHome_);
        Point("XDG_DATA_HOME", dir.file("data"), oldDataHome_);
        Point("XDG_RUNTIME_DIR", dir.file("runtime"), oldRuntimeDir_);
    }
    ~ScratchInstall() {
        Restore("XDG_CONFIG_HOME", oldConfigHome_);
        Restore("XDG_STATE_HOME", oldStateHome_);
        Restore("XDG_DATA_HOME", oldDataHome_);
        Restore("XDG_RUNTIME_DIR", oldRuntimeDir_);
    }
    ScratchInstall(const ScratchInstall&) = delete;
    ScratchInstall& operator=(const ScratchInstall&) = delete;

    std::string AppFolder() const { return dir.file("app"); }
    std::string Resources() const { return dir.file("app/Resources"); }
    std::string WorkFolder() const { return dir.file("work"); }
    std::string Executable() const { return AppFolder() + "/starlume"; }
    bool KeepsWorkingFolderSettings() const {
        return std::filesystem::exists(WorkFolder() + "/Starlume.ini");
    }
    // Where the session reads and writes its settings and log.
    std::string SettingsPath() const {
        return KeepsWorkingFolderSettings() ? WorkFolder() + "/Starlume.ini"
                                            : dir.file("config/starlume/Starlume.ini");
    }
    std::string LogPath() const {
        return KeepsWorkingFolderSettings() ? WorkFolder() + "/Starlume.log"
                                            : dir.file("state/starlume/Starlume.log");
    }
    std::string LogText() const { return TempDir::read(LogPath()); }

    void WriteButtonPictures() const {
        wxImage image(8, 8);
        image.SaveFile(Resources() + "/Plus.png", wxBITMAP_TYPE_PNG);
        image.SaveFile(Resources() + "/Minus.png", wxBITMAP_TYPE_PNG);
    }
    void WriteResource(const std::string& name, const std::string& text) const {
        dir.write("app/Resources/" + name, text);
    }
    // "<user's data folder>/<name>": where the program writes the user's gear, lines, curves.
    std::string UserData(const std::string& name) const {
        return dir.file("data/starlume/" + name);
    }
    // What the program reads for `name`: the user's copy when there is one, else the shipped.
    std::string ReadCatalog(const std::string& name) const {
        const std::string own = UserData(name);
        return TempDir::read(std::filesystem::exists(own) ? own : Resources() + "/" + name);
    }
    void WriteSettings(const std::string& text) const { dir.write("work/Starlume.ini", text); }
    std::string SettingsText() const { return TempDir::read(SettingsPath()); }

    TempDir dir;

private:
    static void Point(const char* variable, const std::string& value, std::string& old) {
        if (const char* before = std::getenv(variable))
            old = before;
        setenv(variable, value.c_str(), 1);
    }
    static void Restore(const char* variable, const std::string& old) {
        if (old.empty())
            unsetenv(variable);
        else
            setenv(variable, old.c_str(), 1);
    }
    std::string oldConfigHome_;
    std::string oldStateHome_;
    std::string oldDataHome_;
    std::string oldRuntimeDir_;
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
