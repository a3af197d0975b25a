#pragma once
// File > Open... and File > Open recent: choose a picture or video with the file dialog, or one
// of the files opened last (kept in the settings). Opening goes through the host's OpenFile,
// exactly as a drop on the image panel.
#include <functional>
#include <string>

class CommandHost;
class wxMenu;

class FileCommands {
public:
    // `recentMenu` is the "Open recent" submenu, its items numbered from `firstRecentId`; it
    // is filled here. `open` opens one file as a drop would.
    FileCommands(CommandHost* host, wxMenu* recentMenu, int firstRecentId,
                 std::function<void(const std::string&)> open);

    // File > Open...: the file dialog over the supported types, from the folder of the newest
    // recent file; the chosen file is opened.
    void ChooseAndOpen();
    // Open recent item `index` (0 the newest): a file that is gone is said so and taken off
    // the list.
    void OpenRecent(int index);
    // Opens `path` and puts it first in the recent list.
    void Open(const std::string& path);

    // The file dialog's types: "Pictures and videos (...)|<patterns>|All files (*)|*".
    static const char* Wildcard();

private:
    void RebuildRecentMenu();

    CommandHost* m_host;
    wxMenu* m_recentMenu;
    int m_firstRecentId;
    std::function<void(const std::string&)> m_open;
};
