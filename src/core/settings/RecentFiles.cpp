/*
 * Edits the recent-file list in place, newest first.
 */
#include "core/settings/RecentFiles.h"

#include <algorithm>

void AddRecentFile(std::vector<std::string>& recent, const std::string& path) {
    // Removing first keeps one copy: re-adding the third path moves it to index 0.
    RemoveRecentFile(recent, path);
    recent.insert(recent.begin(), path);
    if (recent.size() > static_cast<std::size_t>(kRecentFilesLimit))
        recent.resize(kRecentFilesLimit);
}

void RemoveRecentFile(std::vector<std::string>& recent, const std::string& path) {
    recent.erase(std::remove(recent.begin(), recent.end(), path), recent.end());
}
