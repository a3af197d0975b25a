#include "app/StarlumeApp.h"

#include "app/MainFrame.h"
#include "core/base/ApplicationFolder.h"
#include "core/base/FixedText.h"
#include "core/base/TextFiles.h"
#include "core/base/UserFiles.h"
#include "core/base/Version.h"
#include "views/Messages.h"

#include <wx/cmdline.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include <algorithm>
#include <cstdarg>
#include <filesystem>
#include <system_error>

StarlumeSession::~StarlumeSession() {
    Finish();
}

bool StarlumeSession::Start(const std::string& workingFolder, const std::string& executablePath) {
    m_workingFolder = workingFolder;
    m_applicationFolder = ApplicationFolderFromExecutable(executablePath);
    m_files = FindUserFiles(ReadXdgEnvironment(), workingFolder,
                            ShippedResourcesFolder(m_applicationFolder));
    // A folder that cannot be made shows as the log failing to open, just below.
    MakeUserFolder(std::filesystem::path(m_files.logFile).parent_path().string());
    if (!m_log.Open(m_files.logFile)) {
        wxMessageBox("Unable to open log file!", "Starlume", wxOK | wxICON_WARNING, nullptr);
        return false;
    }
    LogMessage("%s version %s starting...", starlume::kProgramName, starlume::kVersion);

    CopyText(m_settings.applicationFolder, m_applicationFolder);
    LogMessage("Application folder is '%s'.", m_applicationFolder.c_str());

    LoadCatalogs(); // failures are logged; start-up goes on
    LoadSettings();
    return true;
}

void StarlumeSession::Finish() {
    if (m_settingsLoaded) {
        SaveSettings();
        m_settingsLoaded = false;
    }
    m_log.Close();
}

void StarlumeSession::LogMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    m_log.MessageV(format, args);
    va_end(args);
}

bool StarlumeSession::LoadCatalogs() {
    const std::string& resources = m_files.resourcesFolder;
    {
        // The failure is reported once, below, instead of by the toolkit's own log boxes.
        wxLogNull quiet;
        if (!m_plus.LoadFile(resources + "/Plus.png", wxBITMAP_TYPE_PNG) ||
            !m_minus.LoadFile(resources + "/Minus.png", wxBITMAP_TYPE_PNG)) {
            wxMessageBox("Unable to load the symbology set!", "Starlume", wxOK | wxICON_WARNING,
                         nullptr);
            return false;
        }
    }
    const CatalogLoadReport report = ::LoadCatalogs(m_files, m_catalogs);
    for (const std::string& line : report.logLines)
        LogMessage("%s", line.c_str());
    return report.ok;
}

void StarlumeSession::LoadSettings() {
    m_settingsPath = m_files.settingsFile;
    std::string reason;
    const std::string folder = std::filesystem::path(m_settingsPath).parent_path().string();
    if (!MakeUserFolder(folder, &reason))
        LogMessage("Unable to make the folder '%s': %s", folder.c_str(), reason.c_str());
    // The shipped settings are the defaults under the user's file: they hold the keys the
    // program reads but never writes (the reference cut-offs), and are never copied.
    // A file kept in the working folder is read alone, as it always was (it began as a copy of
    // the shipped one).
    const bool kept = m_settingsPath == m_workingFolder + "/" + kSettingsFileName;
    const std::string shipped = kept ? std::string() : m_files.ShippedPath(kSettingsFileName);
    LogMessage("Settings are read from '%s'.", m_settingsPath.c_str());
    std::string problem;
    if (m_settings.Load(m_settingsPath, shipped) != 0) {
        problem = "Unable to read the settings file '" + m_settingsPath +
                  "': the defaults apply and changes to the settings will not be kept.";
    } else {
        // Tried now rather than at exit, when nobody could be told and the run's changes
        // would be lost silently. The probe leaves nothing behind.
        OutputFile probe(m_settingsPath);
        if (probe.Prepare("", &reason) != 0) {
            LogMessage("%s", reason.c_str());
            problem = "Unable to write the settings file '" + m_settingsPath +
                      "': changes to the settings will not be kept.";
        }
    }
    if (!problem.empty()) {
        LogMessage("%s", problem.c_str());
        wxMessageBox(wxString::FromUTF8(problem), "Starlume", wxOK | wxICON_WARNING, nullptr);
    }
    m_settingsLoaded = true;
}

void StarlumeSession::SaveSettings() {
    // The program is ending: nobody can be told any more (an unwritable file was told at
    // start-up), so the failure goes to the log and the file keeps its old content.
    if (m_settings.Save(m_settingsPath) != 0)
        LogMessage("Unable to write the settings file '%s'.", m_settingsPath.c_str());
}

void StarlumeApp::OnInitCmdLine(wxCmdLineParser& parser) {
    wxApp::OnInitCmdLine(parser);
    parser.AddParam("FILE", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
}

bool StarlumeApp::OnCmdLineParsed(wxCmdLineParser& parser) {
    if (!wxApp::OnCmdLineParsed(parser))
        return false;
    if (parser.GetParamCount() > 0)
        m_fileToOpen = wxFileName(parser.GetParam(0)).GetAbsolutePath();
    return true;
}

bool StarlumeApp::OnInit() {
    if (!wxApp::OnInit())
        return false;
    wxInitAllImageHandlers();
    const std::string workingFolder = wxGetCwd().utf8_string();
    const std::string executable = wxStandardPaths::Get().GetExecutablePath().utf8_string();
    if (!m_session.Start(workingFolder, executable))
        return false;
    auto* frame = new MainFrame(&m_session);
    frame->Show();
    SetTopWindow(frame);
    if (!m_fileToOpen.empty()) {
        frame->OpenFile(m_fileToOpen.utf8_string());
    } else {
        // A name the toolkit dropped is answered rather than ignored.
        for (const std::string& word : s_rawArguments)
            if (wxString::FromUTF8(word).empty() && !word.empty()) {
                frame->OpenCommandLineFile(word);
                break;
            }
    }
    return true;
}

std::vector<std::string> StarlumeApp::s_rawArguments;

void StarlumeApp::KeepRawArguments(int argc, char** argv) {
    s_rawArguments.assign(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 0));
}

void StarlumeApp::ProfileChanged() {
    if (auto* frame = dynamic_cast<MainFrame*>(GetTopWindow()))
        frame->ProfileChanged();
}

int StarlumeApp::OnExit() {
    m_session.Finish();
    return wxApp::OnExit();
}
