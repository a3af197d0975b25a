#pragma once
// One command of the command line: its name, its usage text and what runs it. Each command
// lives in its own file (InfoCommand.cpp, ProfileCommand.cpp, ...); CliCommands.cpp lists them
// and assembles the --help text from their usage texts.
#include "cli/CliOutput.h"

#include <string>
#include <vector>

struct CliCommand {
    const char* name;
    const char* synopsis; // its line under "Usage:", after "  starlume-cli "
    const char* help;     // its paragraphs of --help, each followed by an empty line
    // Runs the command on the arguments after its name; returns the exit status.
    int (*run)(const std::vector<std::string>& args, CliOutput& io);
};

extern const CliCommand kInfoCommand;
extern const CliCommand kProfileCommand;
extern const CliCommand kFitCommand;
extern const CliCommand kIrCommand;
extern const CliCommand kMeasureCommand;
extern const CliCommand kCentresCommand;
extern const CliCommand kCalibrateCommand;
