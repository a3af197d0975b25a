// Profile speed:
//   Extract/11, Extract/400     band sums on a 4096-column picture (11 and 400 rows)
//   ExtractWithBackground/11    the same with the sky estimate subtracted
//   CliProfile4096              whole process: `starlume-cli profile` on a 4096 x 4096 unsigned
//                               16-bit FITS file, default band, profile written to a file
//   AstropyProfile4096          whole process: tools/astropy_profile.py on the same file (the
//                               same profile with astropy + numpy); skipped without them
// Goal: CliProfile4096 at most 0.3 x AstropyProfile4096 (run both in one run: they are paired).
// The astropy benchmark fails when its profile is not byte for byte the command line's.
#include "core/calibration/SampleProfile.h"
#include "core/frames/SampleBand.h"

#include "ShellQuote.h"

#include <benchmark/benchmark.h>
#include <fitsio.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kColumns = 4096;
constexpr int kRows = 1024;
constexpr long kFitsSide = 4096;

const std::vector<unsigned char>& Picture() {
    static const std::vector<unsigned char> picture = [] {
        std::vector<unsigned char> rgb(3 * static_cast<size_t>(kColumns) * kRows);
        uint32_t state = 12345; // a cheap pseudo-random grey, so nothing is special-cased
        for (size_t i = 0; i < rgb.size(); i += 3) {
            state = state * 1664525u + 1013904223u;
            const auto grey = static_cast<unsigned char>(state >> 24);
            rgb[i] = rgb[i + 1] = rgb[i + 2] = grey;
        }
        return rgb;
    }();
    return picture;
}

void Extract(benchmark::State& state, bool background) {
    const std::vector<unsigned char>& rgb = Picture();
    const int rows = static_cast<int>(state.range(0));
    const int top = kRows / 2 - rows / 2;
    SampleProfile profile;
    for (auto _ : state) {
        if (profile.Extract(rgb.data(), kColumns, kRows, top, top + rows - 1, background) != 0) {
            state.SkipWithError("extraction refused");
            return;
        }
        benchmark::DoNotOptimize(profile.Samples().data());
    }
    state.SetItemsProcessed(state.iterations() * kColumns * rows);
}

void BM_Extract(benchmark::State& state) {
    Extract(state, false);
}
void BM_ExtractWithBackground(benchmark::State& state) {
    Extract(state, true);
}
BENCHMARK(BM_Extract)->Arg(11)->Arg(400);
BENCHMARK(BM_ExtractWithBackground)->Arg(11);

class Folder {
public:
    Folder()
        : path_(std::filesystem::temp_directory_path() /
                ("starlume-profile-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    std::string file(const char* name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

const Folder& BenchFolder() {
    static const Folder folder;
    return folder;
}

// 4096 x 4096 unsigned 16-bit samples (BITPIX 16, BZERO 32768), written once per run.
const std::string& BigFits() {
    static const std::string path = [] {
        const std::string file = BenchFolder().file("profile4096.fits");
        fitsfile* f = nullptr;
        int status = 0;
        long axes[2] = {kFitsSide, kFitsSide};
        fits_create_diskfile(&f, file.c_str(), &status);
        fits_create_img(f, USHORT_IMG, 2, axes, &status);
        std::vector<unsigned short> row(kFitsSide);
        for (long y = 0; y < kFitsSide && status == 0; ++y) {
            for (long x = 0; x < kFitsSide; ++x) {
                row[x] = static_cast<unsigned short>((x * 37 + y * 101) & 0xFFFF);
            }
            fits_write_img(f, TUSHORT, y * kFitsSide + 1, kFitsSide, row.data(), &status);
        }
        fits_close_file(f, &status);
        return status == 0 ? file : std::string();
    }();
    return path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void RunCommand(benchmark::State& state, const std::string& command) {
    if (BigFits().empty()) {
        state.SkipWithError("cannot write the FITS file");
        return;
    }
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
    }
}

void BM_CliProfile4096(benchmark::State& state) {
    RunCommand(state, Quote(STARLUME_CLI_PATH) + " profile " + Quote(BigFits()) + " --raw " +
                          Quote(BenchFolder().file("cli.dat")));
}
BENCHMARK(BM_CliProfile4096)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_AstropyProfile4096(benchmark::State& state) {
    const std::string python = "/usr/bin/python3";
    if (std::system((python + " -c 'import astropy, numpy' 2>/dev/null").c_str()) != 0) {
        state.SkipWithError("astropy and numpy are not installed for /usr/bin/python3");
        return;
    }
    RunCommand(state, python + " " + Quote(STARLUME_SOURCE_DIR "/tools/astropy_profile.py") + " " +
                          Quote(BigFits()) + " " + Quote(BenchFolder().file("py.dat")));
    const std::string cli = ReadFile(BenchFolder().file("cli.dat"));
    if (!cli.empty() && cli != ReadFile(BenchFolder().file("py.dat"))) {
        state.SkipWithError("the astropy profile differs from the command line's");
    }
}
BENCHMARK(BM_AstropyProfile4096)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace
