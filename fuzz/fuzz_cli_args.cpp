// The command line's argument parser: any arguments give status 0, 1 or 2 with the texts the
// commands promise. A usage error (2) is one "starlume-cli: " line and the pointer to --help; a
// refusal (1) says something; neither prints a result. Input: the arguments after the program's
// name, separated by NUL bytes (at most 24, each at most 200 bytes).
//
// The program runs in a scratch folder holding a small picture, a spectrum data file and a
// reference, rebuilt for every input, and an argument holding "/" is left out: only files of
// that folder can be read or written, whatever the arguments name.
#include "FuzzTarget.h"

#include "cli/CliCommands.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr std::size_t kMostArguments = 24;
constexpr std::size_t kLongestArgument = 200;

// A FITS header card: 80 characters.
std::string Card(const std::string& text) {
    return text + std::string(80 - text.size(), ' ');
}

// 8 x 6 unsigned 16-bit FITS picture with a brighter band in rows 2 ... 3.
std::string PictureBytes() {
    std::string header =
        Card("SIMPLE  =                    T") + Card("BITPIX  =                   16") +
        Card("NAXIS   =                    2") + Card("NAXIS1  =                    8") +
        Card("NAXIS2  =                    6") + Card("BZERO   =                32768") +
        Card("OBJECT  = 'fuzz'") + Card("END");
    header.resize(2880, ' ');
    std::string data;
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 8; ++column) {
            const int value = (row == 2 || row == 3 ? 30000 : 2000) + 100 * column - 32768;
            data.push_back(static_cast<char>((value >> 8) & 0xFF));
            data.push_back(static_cast<char>(value & 0xFF));
        }
    }
    data.resize(2880, '\0');
    return header + data;
}

// A spectrum data file with an absorption line at 4060 A, and a flat reference.
void WriteFixtures() {
    std::ofstream("a.fits", std::ios::binary) << PictureBytes();
    std::ofstream spectrum("s.dat", std::ios::binary);
    std::ofstream reference("r.dat", std::ios::binary);
    reference << "# h\r\n# h\r\n# h\r\n";
    for (int x = 4000; x <= 4120; x += 2) {
        const int depth = x >= 4054 && x <= 4066 ? 40 : 0;
        spectrum << x << "\t" << 100 - depth << "\r\n";
        reference << x << "\t2\r\n";
    }
}

// A fresh scratch folder, made the working folder, holding only the fixtures.
void ResetFolder() {
    static const std::filesystem::path folder =
        std::filesystem::path(WriteFuzzFile(nullptr, 0, "")).parent_path() / "cli";
    std::error_code ec;
    std::filesystem::current_path(folder.parent_path(), ec);
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directory(folder, ec);
    std::filesystem::current_path(folder, ec);
    if (ec) {
        FuzzFailure("cli_args", "cannot make the scratch folder: " + ec.message());
    }
    WriteFixtures();
}

// What a stream opened with open_memstream holds once closed.
struct Captured {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* file = nullptr;
    Captured() : file(::open_memstream(&buffer, &size)) {
        if (file == nullptr) {
            FuzzFailure("cli_args", "cannot capture the output");
        }
    }
    ~Captured() { std::free(buffer); }
    Captured(const Captured&) = delete;
    Captured& operator=(const Captured&) = delete;
    std::string Close() {
        std::fclose(file);
        file = nullptr;
        return std::string(buffer, size);
    }
};

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

STARLUME_FUZZ_TARGET(cli_args) {
    std::vector<std::string> args = {"starlume-cli"};
    std::string current;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i < size && data[i] != '\0') {
            current.push_back(static_cast<char>(data[i]));
            continue;
        }
        if (current.find('/') != std::string::npos || current.size() > kLongestArgument ||
            args.size() > kMostArguments) {
            return 0;
        }
        args.push_back(current);
        current.clear();
    }
    ResetFolder();
    std::vector<const char*> argv;
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    Captured out;
    Captured err;
    const int status =
        RunCommandLine(static_cast<int>(argv.size()), argv.data(), out.file, err.file);
    const std::string outText = out.Close();
    const std::string errText = err.Close();
    const std::string pointer = "Try 'starlume-cli --help'.\n";
    if (status == 2) {
        if (errText.rfind("starlume-cli: ", 0) != 0 || !EndsWith(errText, pointer) ||
            errText.find('\n') + 1 + pointer.size() != errText.size()) {
            FuzzFailure("cli_args", "a usage error not in its two lines: " + errText);
        }
        if (!outText.empty()) {
            FuzzFailure("cli_args", "a usage error that printed a result: " + outText);
        }
    } else if (status == 1) {
        if (errText.size() < 2 || errText.back() != '\n') {
            FuzzFailure("cli_args", "a refusal without a sentence: '" + errText + "'");
        }
    } else if (status != 0) {
        FuzzFailure("cli_args", "status " + std::to_string(status));
    }
    // The figures of measure and fit are numbers (measure's snr may be "inf" by its help).
    const bool figures = args.size() > 1 && (args[1] == "measure" || args[1] == "fit");
    if (figures && outText.rfind("Usage:", 0) != 0 &&
        (outText.find("nan") != std::string::npos ||
         (args[1] == "fit" && outText.find("inf") != std::string::npos))) {
        FuzzFailure("cli_args", "a figure that is no number: " + outText);
    }
    return 0;
}
