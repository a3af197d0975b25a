/*
 * Keeps the "Open recent" submenu in step with the settings' recent-file list and sends every open
 * through one path. Open adds the file to the list, rebuilds the menu and then calls the opener
 * given at construction; the file dialog and the recent items both end there. Menu ids run upward
 * from the first recent id by list index, so an item's id minus that base is its index.
 */
#include "app/FileCommands.h"

#include "app/CommandHosts.h"
#include "app/StarlumeApp.h"
#include "core/settings/RecentFiles.h"
#include "views/Messages.h"

#include <wx/filedlg.h>
#include <wx/menu.h>

#include <filesystem>
#include <system_error>
#include <utility>

FileCommands::FileCommands(CommandHost* host, wxMenu* recentMenu, int firstRecentId,
                           std::function<void(const std::string&)> open)
    : m_host(host), m_recentMenu(recentMenu), m_firstRecentId(firstRecentId),
      m_open(std::move(open)) {
    // The submenu is filled at once, so it shows the saved list before any command runs.
    RebuildRecentMenu();
}

const char* FileCommands::Wildcard() {
    // Both cases spelled out: the toolkit's patterns match case as given.
    return "Pictures and videos (*.fit;*.fits;*.fts;*.ser;*.jpg;*.jpeg;*.gif;*.png;*.bmp;*.tif;"
           "*.tiff)|*.fit;*.fits;*.fts;*.ser;*.jpg;*.jpeg;*.gif;*.png;*.bmp;*.tif;*.tiff;*.FIT;"
           "*.FITS;*.FTS;*.SER;*.JPG;*.JPEG;*.GIF;*.PNG;*.BMP;*.TIF;*.TIFF|All files (*)|*";
}

void FileCommands::ChooseAndOpen() {
    const auto& recent = m_host->Session().GetSettings().recentFiles;
    // The dialog starts in the folder of the newest recent file. With no recent files the folder
    // is empty, and the dialog uses its own default.
    const wxString folder =
        recent.empty()
            ? wxString()
            : wxString::FromUTF8(std::filesystem::path(recent.front()).parent_path().string());
    wxFileDialog dialog(m_host->DialogParent(), "Open", folder, wxEmptyString, Wildcard(),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return;
    Open(dialog.GetPath().utf8_string());
}

void FileCommands::OpenRecent(int index) {
    auto& recent = m_host->Session().GetSettings().recentFiles;
    // The bound id range can exceed the list's length, so an index past the end does nothing.
    if (index < 0 || index >= static_cast<int>(recent.size()))
        return;
    const std::string path = recent[index];
    std::error_code ec;
    // With an error code this form of exists returns false instead of throwing, so an unreadable
    // path also counts as gone.
    if (!std::filesystem::exists(path, ec)) {
        RemoveRecentFile(recent, path);
        RebuildRecentMenu();
        ShowWarning(m_host->DialogParent(),
                    wxString::FromUTF8("The file '" + path +
                                       "' cannot be found; it is taken off the recent files."));
        return;
    }
    Open(path);
}

void FileCommands::Open(const std::string& path) {
    // The path is recorded before the opener runs, so a file the opener then fails to read still
    // stays first in the list.
    AddRecentFile(m_host->Session().GetSettings().recentFiles, path);
    RebuildRecentMenu();
    m_open(path);
}

void FileCommands::RebuildRecentMenu() {
    // Items are destroyed from position 0 until none are left, so no item pointers need to be
    // kept.
    while (m_recentMenu->GetMenuItemCount() > 0)
        m_recentMenu->Destroy(m_recentMenu->FindItemByPosition(0));
    const auto& recent = m_host->Session().GetSettings().recentFiles;
    for (std::size_t i = 0; i < recent.size(); ++i) {
        wxString label = wxString::FromUTF8(recent[i]);
        label.Replace("&", "&&"); // a path's own "&" is not a mnemonic
        // Numbered from 1 with a mnemonic: list index 0 becomes "&1 <path>" under id
        // firstRecentId.
        m_recentMenu->Append(m_firstRecentId + static_cast<int>(i),
                             wxString::Format("&%zu %s", i + 1, label));
    }
}
