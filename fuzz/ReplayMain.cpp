// Runs one fuzz target over the files of its corpus folders: no new inputs, a few seconds.
//   starlume_fuzz_replay TARGET FOLDER_OR_FILE...
#include "FuzzTarget.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// A function-local static, so registrations running during other files' static initialization
// always find the map already constructed.
std::map<std::string, FuzzFunction>& Targets() {
    static std::map<std::string, FuzzFunction> targets;
    return targets;
}

} // namespace

bool RegisterFuzzTarget(const char* name, FuzzFunction function) {
    // If a name is registered twice, the later function replaces the earlier one.
    Targets()[name] = function;
    return true;
}

int main(int argc, char** argv) {
    // A missing path or an unknown target prints the registered names and exits with 2.
    if (argc < 3 || Targets().count(argv[1]) == 0) {
        std::fprintf(stderr, "usage: %s TARGET FOLDER_OR_FILE...\ntargets:", argv[0]);
        for (const auto& [name, function] : Targets()) {
            std::fprintf(stderr, " %s", name.c_str());
        }
        std::fprintf(stderr, "\n");
        return 2;
    }
    const FuzzFunction run = Targets()[argv[1]];
    std::vector<std::filesystem::path> files;
    for (int i = 2; i < argc; ++i) {
        if (std::filesystem::is_directory(argv[i])) {
            // The folder is not searched recursively: files in subfolders are not replayed.
            for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
        } else {
            files.emplace_back(argv[i]);
        }
    }
    // Sorting fixes the replay order, since the order of directory entries is unspecified.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // The return value is ignored: a finding shows up only as a crash or a FuzzFailure abort.
        run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%s: %zu inputs replayed\n", argv[1], files.size());
    // Exits with 1 when no files were collected, so empty corpus folders do not pass silently.
    return files.empty() ? 1 : 0;
}
