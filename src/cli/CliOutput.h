#pragma once
// Where a command's results and messages go: results to standard output or to files, messages
// (usage errors, the readers' and the calibration's texts) to standard error, one line each.
// Every function returning int returns the command's exit status (kCliOk when all went well).
#include "cli/CliCommands.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

class Spectrum;

// An output named "-" is standard output, as for standard tools.
inline constexpr const char kStandardOutput[] = "-";

class CliOutput {
public:
    // `help` is the whole --help text, which every command prints for --help.
    CliOutput(std::FILE* out, std::FILE* err, std::string help);

    std::FILE* Out() const { return out_; }
    std::FILE* Err() const { return err_; }

    // The command line itself is wrong: the problem and a pointer to --help (status 2).
    int Usage(const std::string& problem);
    // The file, the band or the calibration was refused: the message alone (status 1).
    int Fail(const std::string& message);
    // The --help text on standard output; status 1 with the system's reason when it cannot be
    // written there.
    int Help();

    // `text` on standard output, flushed.
    int Print(const std::string& text);
    // Standard output gets exactly the bytes a data file would hold.
    int PrintSeries(const Spectrum& series);
    // Whether series with uncertainties are written with them as a third column (off at first:
    // every data file has two columns).
    void WriteUncertainties(bool on) { uncertainties_ = on; }
    // Flushes standard output; status 1 with the system's reason when it cannot be written.
    int Flush();

    // Every file output is written beside its target first and renamed over it only when all of
    // them were written, so a failure leaves no new file and no half-replaced one behind. "-" is
    // standard output; FIFOs and devices are written in place (see OutputFile).
    // `binaries` are further outputs given as their bytes and paths.
    int WriteAll(const std::vector<std::pair<const Spectrum*, std::string>>& series,
                 const std::vector<std::pair<std::string, std::string>>& binaries = {});

private:
    std::FILE* out_;
    std::FILE* err_;
    std::string help_;
    bool uncertainties_ = false;
};
