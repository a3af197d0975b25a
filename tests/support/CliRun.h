#pragma once
// Runs the built starlume-cli with arguments and collects its exit status, standard output and
// standard error (through files in the test's own folder).
#include "support/TempDir.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

inline CliRun RunCli(const TempDir& dir, const std::vector<std::string>& args) {
    std::string command = ShellQuote(STARLUME_CLI_PATH);
    for (const std::string& a : args) {
        command += " " + ShellQuote(a);
    }
    const std::string out = dir.file("stdout.txt");
    const std::string err = dir.file("stderr.txt");
    command += " >" + ShellQuote(out) + " 2>" + ShellQuote(err) + " </dev/null";
    CliRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = TempDir::read(out);
    run.err = TempDir::read(err);
    return run;
}
