#pragma once
// Reads a command's arguments one at a time, the same way for every command: an option is an
// argument starting with "--", its value either inline ("--option=value") or the next argument;
// anything else is a positional argument such as the FILE. Each reading step returns kCliOk or
// the usage error it has already reported, with the texts every command shares.
#include "cli/CliOutput.h"

#include <string>
#include <vector>

class OptionReader {
public:
    OptionReader(const std::vector<std::string>& args, CliOutput& io) : args_(args), io_(io) {}

    // Moves to the next argument; false after the last one.
    bool Next();
    // The same for the commands that answer --help where it stands: false at "--help" too, and
    // HelpAsked() then tells so.
    bool NextOrHelp() { return Next() && !HelpAsked(); }
    bool HelpAsked() const { return at_ < args_.size() && Arg() == "--help"; }

    // The argument as given.
    const std::string& Arg() const { return args_[at_]; }
    // The option's name: the argument without an inline "=value".
    const std::string& Name() const { return name_; }
    bool IsOption() const { return Arg().rfind("--", 0) == 0; }

    // The option's value, inline or the next argument ("NAME needs a value" when it is the last).
    int Value(std::string& value);
    // A value naming a file, which cannot be empty ("NAME needs a file name").
    int FileName(std::string& value);
    // An option that stands alone ("NAME takes no value" for "--option=value").
    int Flag();
    // The optional value of an option: the inline one, or the next argument when `accepts` it.
    // False when there is none (nothing is then taken).
    bool OptionalValue(bool (*accepts)(const std::string&), std::string& value);
    // The one positional FILE ("more than one FILE: 'A' and 'B'" for a second one).
    int File(std::string& file);
    // "unknown option 'NAME'", followed by " of COMMAND" when `command` is given.
    int Unknown(const char* command = nullptr);

private:
    const std::vector<std::string>& args_;
    CliOutput& io_;
    std::size_t at_ = 0;
    bool started_ = false;
    std::string name_;
    std::string inlineValue_;
    bool hasInlineValue_ = false;
};

// Whether any argument is "--help": the commands that read all their options before acting
// answer it wherever it stands.
bool AsksForHelp(const std::vector<std::string>& args);

// Whether two paths name the same file: the same text, or one file reached two ways. Outputs are
// checked against the inputs and each other with it, so no output overwrites what is read.
bool SameFile(const std::string& a, const std::string& b);
