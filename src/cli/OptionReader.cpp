/*
 * Walks one command's arguments with a cursor: Next moves to the current argument and splits an
 * inline value off an option, and the reading methods act on that argument, sometimes taking the
 * following one as its value. Any usage error goes through the shared output. Two free helpers
 * find --help anywhere and compare paths.
 */
#include "cli/OptionReader.h"

#include <filesystem>
#include <system_error>

bool OptionReader::Next() {
    // The first call stays on argument 0. Later calls step past the current one, which may be a
    // value that Value or OptionalValue already took.
    if (started_) {
        ++at_;
    }
    started_ = true;
    if (at_ >= args_.size()) {
        return false;
    }
    name_ = Arg();
    inlineValue_.clear();
    const std::string::size_type eq = name_.find('=');
    // Only options are split at '=': "--frame=3" gives the name "--frame" and the value "3", while
    // a positional "a=b.fits" keeps its whole text.
    hasInlineValue_ = IsOption() && eq != std::string::npos;
    if (hasInlineValue_) {
        inlineValue_ = name_.substr(eq + 1);
        name_.erase(eq);
    }
    return true;
}

int OptionReader::Value(std::string& value) {
    if (hasInlineValue_) {
        value = inlineValue_;
        return kCliOk;
    }
    // The next argument is taken even when it starts with "--".
    if (at_ + 1 >= args_.size()) {
        return io_.Usage(name_ + " needs a value");
    }
    value = args_[++at_];
    return kCliOk;
}

int OptionReader::FileName(std::string& value) {
    if (int status = Value(value); status != kCliOk) {
        return status;
    }
    return value.empty() ? io_.Usage(name_ + " needs a file name") : kCliOk;
}

int OptionReader::Flag() {
    return hasInlineValue_ ? io_.Usage(name_ + " takes no value") : kCliOk;
}

bool OptionReader::OptionalValue(bool (*accepts)(const std::string&), std::string& value) {
    if (hasInlineValue_) {
        value = inlineValue_;
        return true;
    }
    if (at_ + 1 < args_.size() && accepts(args_[at_ + 1])) {
        value = args_[++at_];
        return true;
    }
    return false;
}

int OptionReader::File(std::string& file) {
    if (!file.empty()) {
        return io_.Usage("more than one FILE: '" + file + "' and '" + name_ + "'");
    }
    file = Arg();
    return kCliOk;
}

int OptionReader::Unknown(const char* command) {
    std::string problem = "unknown option '" + name_ + "'";
    if (command != nullptr) {
        problem += std::string(" of ") + command;
    }
    return io_.Usage(problem);
}

bool AsksForHelp(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "--help") {
            return true;
        }
    }
    return false;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // Errors are swallowed, so a path that cannot be checked counts as a different file unless the
    // two texts match.
    return a == b || std::filesystem::equivalent(a, b, ec);
}
