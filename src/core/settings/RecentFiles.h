#pragma once
// The short list of files the user opened last, newest first, kept in the settings.
#include <string>
#include <vector>

// How many files the list keeps.
constexpr int kRecentFilesLimit = 8;

// Puts `path` first, dropping an earlier place of the same path and the oldest beyond the limit.
void AddRecentFile(std::vector<std::string>& recent, const std::string& path);
// Takes `path` off the list; nothing when it is not there.
void RemoveRecentFile(std::vector<std::string>& recent, const std::string& path);
