#pragma once
// The settings a command uses, read as the window would read them.
#include "cli/CliOutput.h"

#include <string>

struct AppSettings;

// The settings file a command reads without --settings: the user's, as the window finds it
// (FindUserFiles: "./Starlume.ini" when the working folder holds one, else
// "$XDG_CONFIG_HOME/starlume/Starlume.ini"), when it exists; empty otherwise. The shipped
// settings are never read.
std::string DefaultCliSettingsPath();

// The given settings file, or DefaultCliSettingsPath(). The file is only read (never created
// or written). Without one, the settings' defaults hold and a reference is read whole; a file
// that leaves out a reference cut-off (or leaves it blank) keeps the whole range at that end.
// Status 1 when the file cannot be read.
int LoadCliSettings(const std::string& path, AppSettings& settings, CliOutput& io);
