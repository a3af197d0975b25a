#include "app/StarlumeApp.h"

#include "app/MainFrame.h"
#include "app/Messages.h"
#include "core/Version.h"

#include <wx/cmdline.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include <cstdarg>
#include <ctime>
#include <vector>

namespace {

// asctime layout with English names whatever the locale; " : " only before a message.
std::string FormatLogLine(std::time_t when, const char* format, const char* message) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%s %s %2d %02d:%02d:%02d %d", days[local.tm_wday % 7],
                  months[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec, local.tm_year + 1900);
    std::string line = stamp;
    if (format[0] != '\0')
        line += " : ";
    return line + message + "\r\n";
}

std::string ApplicationFolderFromExecutable(const std::string& path) {
    std::string folder = path;
    size_t cut = folder.find("vc_mswud");
    if (cut == std::string::npos)
        cut = folder.find("vc_mswu");
    if (cut != std::string::npos)
        folder.resize(cut);
    const size_t slash = folder.find_last_of('/');
    if (slash != std::string::npos)
        folder.resize(slash);
    return folder;
}

} // namespace

StarlumeSession::~StarlumeSession() {
    Finish();
}

bool StarlumeSession::Start(const std::string& workingFolder, const std::string& executablePath) {
    m_workingFolder = workingFolder;
    m_log.reset(std::fopen((workingFolder + "/Starlume.log").c_str(), "a+"));
    if (!m_log) {
        wxMessageBox("Unable to open log file!", "Starlume", wxOK | wxICON_WARNING, nullptr);
        return false;
    }
    LogMessage("%s version %s starting...", starlume::kProgramName, starlume::kVersion);

    m_applicationFolder = ApplicationFolderFromExecutable(executablePath);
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
    m_log.reset();
}

void StarlumeSession::LogMessage(const char* format, ...) {
    if (!m_log)
        return;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::vector<char> text(size > 0 ? static_cast<size_t>(size) + 1 : 1, '\0');
    if (size > 0)
        std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    const std::string line = FormatLogLine(std::time(nullptr), format, text.data());
    std::fputs(line.c_str(), m_log.get());
    std::fflush(m_log.get());
}

bool StarlumeSession::LoadCatalogs() {
    const std::string resources = m_applicationFolder + "/Resources";
    // The failure is reported once, below, instead of by the toolkit's own log boxes.
    wxLogNull quiet;
    if (!m_plus.LoadFile(resources + "/Plus.png", wxBITMAP_TYPE_PNG) ||
        !m_minus.LoadFile(resources + "/Minus.png", wxBITMAP_TYPE_PNG)) {
        wxMessageBox("Unable to load the symbology set!", "Starlume", wxOK | wxICON_WARNING,
                     nullptr);
        return false;
    }
    return true;
}

void StarlumeSession::LoadSettings() {
    m_settingsPath = m_workingFolder + "/Starlume.ini";
    m_settingsLoaded = true;
}

void StarlumeSession::SaveSettings() {}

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
    if (!m_fileToOpen.empty())
        frame->OpenFile(m_fileToOpen.utf8_string());
    return true;
}

int StarlumeApp::OnExit() {
    m_session.Finish();
    return wxApp::OnExit();
}
