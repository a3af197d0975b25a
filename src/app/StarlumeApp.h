#pragma once
// The application object and the state that outlives every window: log, application folder,
// settings, catalogs, button pictures and the profile of the current picture.
#include "core/base/Log.h"
#include "core/base/UserFiles.h"
#include "core/calibration/SampleProfile.h"
#include "core/catalogs/Catalogs.h"
#include "core/settings/AppSettings.h"

#include <wx/app.h>
#include <wx/bitmap.h>

#include <string>
#include <vector>

class MainFrame;

// Everything the application owns, with its start-up and shutdown. Kept apart from the wxApp
// so tests can run the start-up on a scratch working folder inside their own application.
class StarlumeSession {
public:
    StarlumeSession() = default;
    StarlumeSession(const StarlumeSession&) = delete;
    StarlumeSession& operator=(const StarlumeSession&) = delete;
    // Saves the settings when they were loaded, then closes the log.
    ~StarlumeSession();

    // Start-up from the log on: finds the user's files (FindUserFiles: the settings and log of
    // `workingFolder` when it holds "Starlume.ini", else those of the user's XDG folders), opens
    // the log (message box and false when it cannot), logs the start, loads the button pictures
    // and the catalogs, then the settings over the shipped ones; a settings file that cannot be
    // read or written is told in a message box. True when the main window may be created.
    bool Start(const std::string& workingFolder, const std::string& executablePath);

    // Saves the settings (only when they were loaded, and only once) and closes the log.
    void Finish();

    // One line in the log: time stamp, " : ", the printf-formatted message.
    void LogMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));

    const std::string& GetApplicationFolder() const { return m_applicationFolder; }
    const std::string& GetWorkingFolder() const { return m_workingFolder; }
    // Where this run reads and writes the user's files and finds the shipped resources.
    const UserFiles& GetUserFiles() const { return m_files; }
    bool SettingsLoaded() const { return m_settingsLoaded; }

    // Character cell of the main window's font, measured by the main window.
    int GetCharUnit() const { return m_charUnit; }
    int GetCharHeight() const { return m_charHeight; }
    void SetCharCell(int unit, int height) {
        m_charUnit = unit;
        m_charHeight = height;
    }

    AppSettings& GetSettings() { return m_settings; }
    const AppSettings& GetSettings() const { return m_settings; }
    // Gear, wavelengths, user lines and spectral types, with the two writers' paths.
    CatalogSet& GetCatalogs() { return m_catalogs; }
    const CatalogSet& GetCatalogs() const { return m_catalogs; }

    SampleProfile& GetProfile() { return m_profile; }
    const SampleProfile& GetProfile() const { return m_profile; }

    const wxBitmap& GetPlusBitmap() const { return m_plus; }
    const wxBitmap& GetMinusBitmap() const { return m_minus; }

private:
    bool LoadCatalogs();
    void LoadSettings();
    void SaveSettings();

    wxBitmap m_plus;
    wxBitmap m_minus;
    SampleProfile m_profile;
    CatalogSet m_catalogs;
    Log m_log;
    int m_charUnit = 7;
    int m_charHeight = 0;
    std::string m_workingFolder;
    std::string m_applicationFolder;
    UserFiles m_files;
    AppSettings m_settings;
    std::string m_settingsPath;
    bool m_settingsLoaded = false;
};

class StarlumeApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;

    StarlumeSession& GetSession() { return m_session; }

    // The command line's words as bytes, kept before the toolkit reads them: it drops a word
    // that is not UTF-8 text with only a line on the terminal, and a file name among them must
    // still be answered.
    static void KeepRawArguments(int argc, char** argv);

    // The main window's profile-changed operation, for windows that only know the application
    // (the preferences after Apply).
    void ProfileChanged();

private:
    StarlumeSession m_session;
    wxString m_fileToOpen; // "starlume FILE": opened as if dropped on the image panel
    static std::vector<std::string> s_rawArguments;
};
