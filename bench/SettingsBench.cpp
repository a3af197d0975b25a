// Settings store speed on a 64k-line file (a settings file that grew by accident, or a hostile
// one): lookups and updates must not slow with the square of the file's length.
//   SettingsLookup   the last key of the file, found among 65,536 records
//   SettingsInsert   a new key inserted at the end of the last section (found after a walk
//                    through every record)
//   SettingsLoadSave the whole file read into records and written back
#include "core/base/IniFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string LargeSettingsFile() {
    const std::string path =
        (std::filesystem::temp_directory_path() / "starlume-bench-settings.ini").string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int section = 0; section < 256; ++section) {
        out << "[SECTION" << section << "]\r\n";
        for (int key = 0; key < 255; ++key) {
            out << "key" << key << "=" << section * 1000 + key << "\r\n";
        }
    }
    return path;
}

void SettingsLookup(benchmark::State& state) {
    IniFile ini(LargeSettingsFile());
    ini.Load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ini.GetInt("SECTION255", "key254", -1));
    }
}
BENCHMARK(SettingsLookup)->Unit(benchmark::kMicrosecond);

void SettingsInsert(benchmark::State& state) {
    IniFile ini(LargeSettingsFile());
    ini.Load();
    int n = 0;
    for (auto _ : state) {
        ++n;
        ini.SetInt("SECTION255", ("new" + std::to_string(n)).c_str(), n);
    }
}
BENCHMARK(SettingsInsert)->Unit(benchmark::kMicrosecond);

void SettingsLoadSave(benchmark::State& state) {
    const std::string path = LargeSettingsFile();
    for (auto _ : state) {
        IniFile ini(path);
        ini.Load();
        ini.WriteFile();
    }
    std::filesystem::remove(path);
}
BENCHMARK(SettingsLoadSave)->Unit(benchmark::kMillisecond);

} // namespace
