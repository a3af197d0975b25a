/*
 * Sends a command's results to `out` and its messages to `err`, and turns each outcome into an
 * exit status. Usage escapes the problem through OneLine before adding the pointer to --help.
 * Print, Help and PrintSeries end with Flush, so a failed write becomes status 1. WriteAll first
 * renders every output to text, then prepares every file output, and only then commits them in
 * order. Outputs named "-" are written to standard output at their place in that same order.
 */
#include "cli/CliOutput.h"

#include "core/base/TextFiles.h"
#include "core/spectrum/Spectrum.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

CliOutput::CliOutput(std::FILE* out, std::FILE* err, std::string help)
    : out_(out), err_(err), help_(std::move(help)) {}

namespace {

// A usage problem quotes the arguments as typed, and an argument may hold any byte: control
// characters are written as C escapes ("\n", "\x1b") so the problem stays one line and cannot
// move the terminal's cursor or colours. Other bytes, UTF-8 included, pass as they are.
std::string OneLine(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Printable ASCII and every byte from 0x80 up pass unchanged, which keeps UTF-8 intact.
        // Only control bytes and DEL reach the escapes below.
        if (byte >= 0x20 && byte != 0x7F) {
            shown.push_back(c);
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\t') {
            shown += "\\t";
        } else {
            // "\x", two hex digits and the terminator take 5 bytes, so 8 is enough. ESC (0x1b),
            // for example, becomes the four characters \x1b.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            shown += escape;
        }
    }
    return shown;
}

} // namespace

int CliOutput::Usage(const std::string& problem) {
    // Only the problem is escaped. A typed argument "a", newline, "b" is shown on one line as
    // a\nb.
    std::fprintf(err_, "starlume-cli: %s\nTry 'starlume-cli --help'.\n", OneLine(problem).c_str());
    return kCliUsageError;
}

int CliOutput::Fail(const std::string& message) {
    // Written as given, unescaped; the readers' messages come here.
    std::fprintf(err_, "%s\n", message.c_str());
    return kCliFailed;
}

int CliOutput::Help() {
    std::fputs(help_.c_str(), out_);
    return Flush();
}

int CliOutput::Print(const std::string& text) {
    std::fputs(text.c_str(), out_);
    return Flush();
}

int CliOutput::PrintSeries(const Spectrum& series) {
    std::string bytes;
    try {
        // Rendering can need a large string, so running out of memory becomes status 1 instead of
        // an exception leaving the command.
        bytes = series.DataFileText(uncertainties_);
    } catch (const std::bad_alloc&) {
        return Fail("Out of memory!");
    }
    std::fwrite(bytes.data(), 1, bytes.size(), out_);
    return Flush();
}

int CliOutput::Flush() {
    // ferror also catches an error that an earlier fputs or fwrite left set, even when this fflush
    // itself succeeds.
    if (std::fflush(out_) != 0 || std::ferror(out_)) {
        std::fprintf(err_, "Unable to write to standard output: %s.\n", std::strerror(errno));
        return kCliFailed;
    }
    return kCliOk;
}

int CliOutput::WriteAll(const std::vector<std::pair<const Spectrum*, std::string>>& series,
                        const std::vector<std::pair<std::string, std::string>>& binaries) {
    std::vector<std::string> texts;
    // Series come first and binaries are appended after them with a null spectrum, so texts[i]
    // always belongs to outputs[i]. With two series and one binary, indices 0 and 1 are the series
    // and 2 is the binary.
    std::vector<std::pair<const Spectrum*, std::string>> outputs = series;
    try {
        for (const auto& [s, path] : series) {
            texts.push_back(s->DataFileText(uncertainties_));
        }
        for (const auto& [bytes, path] : binaries) {
            texts.push_back(bytes);
            outputs.emplace_back(nullptr, path);
        }
    } catch (const std::bad_alloc&) {
        return Fail("Out of memory!");
    }
    std::vector<OutputFile> files;
    files.reserve(outputs.size());
    std::string error;
    // Every file output is prepared before any is committed, so a Prepare failure returns with
    // nothing committed. Outputs named "-" get no OutputFile.
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (outputs[i].second == kStandardOutput) {
            continue;
        }
        files.emplace_back(outputs[i].second);
        if (files.back().Prepare(texts[i], &error) != 0) {
            return Fail(error + ".");
        }
    }
    // `next` walks `files` in creation order, which lines up because both loops skip exactly the
    // "-" entries.
    size_t next = 0;
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (outputs[i].second == kStandardOutput) {
            std::fwrite(texts[i].data(), 1, texts[i].size(), out_);
            if (int status = Flush(); status != kCliOk) {
                return status;
            }
        } else if (files[next++].Commit(&error) != 0) {
            return Fail(error + ".");
        }
    }
    return kCliOk;
}
