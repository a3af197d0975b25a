#include "app/StarlumeApp.h"

#include "app/MainFrame.h"
#include "core/base/ApplicationFolder.h"
#include "core/base/FixedText.h"
#include "core/base/TextFiles.h"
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
    if (!m_log.Open(workingFolder + "/Starlume.log")) {
        wxMessageBox("Unable to open log file!", "Starlume", wxOK | wxICON_WARNING, nullptr);
        return false;
    }
    LogMessage("%s version %s starting...", starlume::kProgramName, starlume::kVersion);

    m_applicationFolder = ApplicationFolderFromExecutable(executablePath);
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
    const std::string resources = ResourcesFolder(m_applicationFolder);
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
    const CatalogLoadReport report = ::LoadCatalogs(m_applicationFolder, m_catalogs);
    for (const std::string& line : report.logLines)
        LogMessage("%s", line.c_str());
    return report.ok;
}

void StarlumeSession::LoadSettings() {
    m_settingsPath = m_workingFolder + "/Starlume.ini";
    std::string readFrom = m_settingsPath;
    std::error_code ec;
    if (!std::filesystem::exists(m_settingsPath, ec)) {
        // A first start in this folder (a desktop launcher starts in the home folder): begin
        // from the shipped settings, which hold the read-only keys such as the reference
        // cut-offs, rather than from an empty file.
        const std::string shipped = ResourcesFolder(m_applicationFolder) + "/Starlume.ini";
        std::string bytes;
        if (std::filesystem::is_regular_file(shipped, ec) && ReadWholeFile(shipped, bytes) == 0) {
            LogMessage("Settings start from '%s'.", shipped.c_str());
            if (WriteFileAtomically(m_settingsPath, bytes) != 0)
                readFrom = shipped; // the exit still tries the working folder
        }
    }
    m_settings.Load(readFrom);
    m_settingsLoaded = true;
}

void StarlumeSession::SaveSettings() {
    // The program is ending: a failure to write cannot be reported any more, and the file
    // keeps its old content.
    m_settings.Save(m_settingsPath);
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
