#pragma once
// The settings a command uses, read as the window would read them.
#include "cli/CliOutput.h"

#include <string>

struct AppSettings;

// The given settings file, or ./Starlume.ini when it exists. The file is only read (never
// created or written). Without one, the settings' defaults hold and a reference is read whole;
// a file that leaves out a reference cut-off (or leaves it blank) keeps the whole range at that
// end. Status 1 when a given file, or ./Starlume.ini, cannot be read.
int LoadCliSettings(const std::string& path, AppSettings& settings, CliOutput& io);
