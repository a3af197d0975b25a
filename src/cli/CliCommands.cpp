/*
 * Dispatches the command line to one of the listed commands and builds the --help text they all
 * share. RunCommandLine makes one CliOutput holding that help, drops argv[0] and answers "--help",
 * "-h" or "help" in first place itself. Otherwise it hands the remaining arguments to the command
 * whose name equals the first one. kCommands drives both the "Usage:" lines and the name lookup,
 * while kHelpOrder only orders the help paragraphs.
 */
#include "cli/CliCommands.h"

#include "cli/CliCommand.h"
#include "cli/CliOutput.h"

#include <string>
#include <vector>

namespace {

// The commands, in the order of the "Usage:" lines.
const CliCommand* const kCommands[] = {&kInfoCommand, &kProfileCommand, &kCentresCommand,
                                       &kFitCommand,  &kIrCommand,      &kMeasureCommand,
                                       &kCalibrateCommand};

// The order of the commands' paragraphs in --help: fit last, as profile's --fit-order and
// calibrate's output point down to it; calibrate after profile, whose options it takes.
const CliCommand* const kHelpOrder[] = {&kInfoCommand,      &kProfileCommand, &kCentresCommand,
                                        &kIrCommand,        &kMeasureCommand, &kCalibrateCommand,
                                        &kFitCommand};

const char kFileHelp[] =
    R"(FILE is a FITS image (.fit, .fits), a monochrome SER video (.ser) or a JPEG, GIF, PNG, BMP or
TIFF picture, recognised by its name as in the program's window.

)";

const char kClosingHelp[] =
    R"(An output file is replaced only when every output was written; its permissions are kept, a
symbolic link is written through to its target, and a FIFO or device is written in place.

Messages go to standard error and the exit status is not 0 when the file, the band or the
calibration is refused (status 1) or the command line is wrong (status 2, also for an output
that names the input FILE); no output file is then written.

Example:
  starlume-cli profile m57.fits --band 1012:1030 --subtract-background \
      --two-point 500:4861:700:6563 --raw m57_raw.dat --calibrated m57_calibrated.dat
)";

// The whole --help text: every command's usage line, then the paragraphs.
std::string HelpText() {
    // Each command adds one line, such as "  starlume-cli info FILE".
    std::string text = "Usage:\n";
    for (const CliCommand* command : kCommands) {
        text += std::string("  starlume-cli ") + command->synopsis + "\n";
    }
    // The closing usage line is fixed here rather than taken from a command.
    text += "  starlume-cli --help\n\n";
    text += kFileHelp;
    for (const CliCommand* command : kHelpOrder) {
        text += command->help;
    }
    return text + kClosingHelp;
}

} // namespace

int RunCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    CliOutput io(out, err, HelpText());
    // With argc 0 both ends are argv and args is empty. Otherwise the program name is skipped, so
    // {"starlume-cli", "info", "a.fits"} gives {"info", "a.fits"}.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    if (args.empty()) {
        return io.Usage("no command given");
    }
    // Copied by value, because the erase below shifts args[0] away.
    const std::string command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        return io.Help();
    }
    // The command sees only the arguments after its name.
    args.erase(args.begin());
    for (const CliCommand* c : kCommands) {
        if (command == c->name) {
            return c->run(args, io);
        }
    }
    // Only names listed in kCommands can run; anything else, "help" aside, is status 2.
    return io.Usage("unknown command '" + command + "'");
}
