/*
 * Gives each fuzz process one scratch folder, made on first use from a mkdtemp pattern under the
 * temp directory and removed at exit, and writes each input there as a file. Any failure aborts,
 * so the fuzzer keeps the input.
 */
#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

std::string g_folder;

void RemoveFolder() {
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
}

const std::string& Folder() {
    if (g_folder.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "starlume-fuzz-XXXXXX");
        // mkdtemp replaces the XXXXXX in place, which is why the pattern is a writable string
        // rather than a literal.
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("starlume fuzz: cannot create a scratch folder");
            std::abort();
        }
        g_folder = pattern;
        std::atexit(RemoveFolder);
    }
    return g_folder;
}

} // namespace

std::string WriteFuzzFile(const std::uint8_t* data, std::size_t size, const char* suffix) {
    // Each call with the same suffix reuses one name, so a new input overwrites the previous one.
    const std::string path = Folder() + "/input" + suffix;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // With size 0 nothing is written, which leaves an empty file that callers use just to get a
    // path.
    if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size) ||
        std::fclose(file) != 0) {
        std::perror("starlume fuzz: cannot write the input file");
        std::abort();
    }
    return path;
}

void FuzzFailure(const char* target, const std::string& what) {
    std::fprintf(stderr, "starlume fuzz %s: %s\n", target, what.c_str());
    std::abort();
}
