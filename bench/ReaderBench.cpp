// Frame reader speed on files the benchmark writes itself (in the system's temp folder):
//   FitsToRgb   4096 x 4096 unsigned 16-bit FITS -> 8-bit RGB buffer already touched; goal
//               <= 3 x PlainRead
//   PlainRead   read() of the same file's bytes into a buffer already touched (the floor: no
//               first-touch page faults, which a fresh 32 MiB buffer would add to every run)
//   SerNextFrame 1920 x 1200 x 16-bit SER, next frame -> RGB buffer; goal <= 5 ms per frame
#include "sources/FitsImage.h"
#include "sources/SerFile.h"

#include <benchmark/benchmark.h>
#include <fitsio.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr long kFitsSide = 4096;
constexpr int kSerWidth = 1920;
constexpr int kSerHeight = 1200;
constexpr int kSerFrames = 8;

// The files live in one scratch folder, removed when the program ends.
class BenchFolderHolder {
public:
    BenchFolderHolder()
        : path_(std::filesystem::temp_directory_path() /
                ("starlume-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~BenchFolderHolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    BenchFolderHolder(const BenchFolderHolder&) = delete;
    BenchFolderHolder& operator=(const BenchFolderHolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

const std::filesystem::path& BenchFolder() {
    static const BenchFolderHolder folder;
    return folder.path();
}

// A gradient, so every grey value occurs and nothing compresses into a special case.
const std::string& FitsPath() {
    static const std::string path = [] {
        const std::string file = (BenchFolder() / "bench.fits").string();
        fitsfile* fits = nullptr;
        int status = 0;
        long axes[2] = {kFitsSide, kFitsSide};
        fits_create_diskfile(&fits, file.c_str(), &status);
        fits_create_img(fits, USHORT_IMG, 2, axes, &status);
        std::vector<std::uint16_t> row(static_cast<std::size_t>(kFitsSide));
        for (long y = 0; y < kFitsSide; ++y) {
            for (long x = 0; x < kFitsSide; ++x) {
                row[static_cast<std::size_t>(x)] =
                    static_cast<std::uint16_t>((x * 16 + y) & 0xFFFF);
            }
            fits_write_img(fits, TUSHORT, y * kFitsSide + 1, kFitsSide, row.data(), &status);
        }
        fits_close_file(fits, &status);
        if (status != 0) {
            throw std::runtime_error("cannot write the benchmark FITS file");
        }
        return file;
    }();
    return path;
}

const std::string& SerPath() {
    static const std::string path = [] {
        const std::string file = (BenchFolder() / "bench.ser").string();
        std::string header("LUCAM-RECORDER");
        auto put32 = [&header](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) {
                header.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
            }
        };
        for (std::uint32_t v : {0u, 0u, 0u, std::uint32_t{kSerWidth}, std::uint32_t{kSerHeight},
                                16u, std::uint32_t{kSerFrames}}) {
            put32(v);
        }
        header.resize(178, '\0');
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(header.data(), static_cast<std::streamsize>(header.size()));
        std::vector<char> frame(static_cast<std::size_t>(kSerWidth) * kSerHeight * 2);
        for (int k = 0; k < kSerFrames; ++k) {
            for (std::size_t i = 0; i < frame.size(); ++i) {
                frame[i] = static_cast<char>((i + static_cast<std::size_t>(k)) & 0xFF);
            }
            out.write(frame.data(), static_cast<std::streamsize>(frame.size()));
        }
        if (!out) {
            throw std::runtime_error("cannot write the benchmark SER file");
        }
        return file;
    }();
    return path;
}

void PlainRead(benchmark::State& state) {
    const std::string& path = FitsPath();
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    std::vector<std::uint8_t> bytes(size); // zero-filled once, so its pages are resident
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::read(fd, bytes.data() + done, size - done);
            if (n <= 0) {
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        if (done != size) {
            state.SkipWithError("short read");
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(size));
}
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);

void FitsToRgb(benchmark::State& state) {
    const std::string& path = FitsPath();
    // Touched once, as PlainRead's buffer: the figure is the reading and the conversion.
    std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(kFitsSide * kFitsSide), 1);
    for (auto _ : state) {
        FitsImage fits;
        fits.Init(path);
        if (fits.ReadHeader() != 0 || fits.ReadPixels(rgb.data(), rgb.size()) != 0) {
            state.SkipWithError(fits.error);
            break;
        }
        fits.Close();
        benchmark::DoNotOptimize(rgb.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(FitsToRgb)->Unit(benchmark::kMillisecond);

void SerNextFrame(benchmark::State& state) {
    SerFile ser;
    if (!ser.Open(SerPath())) {
        state.SkipWithError(ser.error);
        return;
    }
    std::vector<std::uint8_t> rgb(ser.RgbSize());
    for (auto _ : state) {
        if (ser.frameIndex + 1 >= ser.FrameCount()) {
            ser.StepBack(ser.frameIndex + 1); // back before frame 0
        }
        if (ser.ReadNextFrame(rgb.data(), rgb.size()) != 0) {
            state.SkipWithError(ser.error);
            break;
        }
        benchmark::DoNotOptimize(rgb.data());
    }
}
BENCHMARK(SerNextFrame)->Unit(benchmark::kMillisecond);

} // namespace
