// Science paths against a floor or a peer measured in the same run. Every measurement runs in
// a child process of its own, so its CPU time (user + system) and its peak memory (maximum
// resident set) are its own; the counters print both and the ratio to the floor or peer.
//
//   StackVideo        StackSerVideo on a 16-bit SER of 200 frames of 1920 x 1200 (frames from
//                     STARLUME_BENCH_STACK_FRAMES), against a plain streaming mean stack of the
//                     same file (each frame read, converted and added to a sum; no alignment).
//   StackVideoAgainstNumpy  the same stack against a numpy streaming stack of the same frames
//                     doing the same work (tools/numpy_stack.py --align: each frame's shift from
//                     its column and row sums, moved back bilinearly, added where it covers;
//                     skipped without numpy). Goal <= 1.0x, peak memory <= 150 MB.
//   StackVideoAgainstNumpyMean  the same stack against numpy's plain mean of the frames (no
//                     alignment): the floor of any stack, for comparison.
//   StackVideoRejecting  the same video stacked with sigma clipping against the median
//                     (--reject sigma: the shifts measured in a first reading, then a block of
//                     rows of every frame at a time, 64 MB of rows at most) against the plain
//                     stack above. Goal: peak memory that does not grow with the frames.
//   FullDepth/N       full depth without a turn on an N x N unsigned 16-bit FITS image: the
//                     band's rows read as samples (LoadSampleBandRows) against the floor, a
//                     CFITSIO read of the same 11 rows summed per column. Goal <= 1.5x, memory
//                     flat in N. FullDepthWhole/N is the whole-frame reading for comparison.
//   Rotate4096        --rotate 0.3 with full depth: whole samples turned, then the band summed
//                     (the whole-frame way), against the 11-row floor. Goal <= 3x.
//   RotateBandRows4096  the same from only the rows the turned band reads
//                     (LoadTurnedSampleBandRows).
//   RotatePicture4096 --rotate 0.3 on the 8-bit picture (a 16-bit FITS image without full
//                     depth, as the command line does it): only the turned band's rows made,
//                     from only the source rows they read (LoadTurnedBandRows), against the
//                     11-row floor. Goal <= 3x. RotateWholePicture4096 is the whole-picture
//                     way (picture read whole, turned whole, band summed) for comparison.
//   Straighten4096    --straighten --full-depth as the command line does it: the rows read once
//                     keeping 512 spread columns (StraightenFile), the tilt and band found from
//                     them, then only the turned band's rows made (LoadTurnedSampleBandRows),
//                     against a naive peer: the whole image read as floats, the brightest row
//                     per column, a least-squares line and a bilinear turn of the whole frame.
//                     Goal <= 0.3x. StraightenWhole4096 is the whole-frame way (Straighten on
//                     the frame, whole frame turned) against the same peer.
#include "core/calibration/SampleProfile.h"
#include "core/frames/SampleBand.h"
#include "core/frames/SampleFrame.h"
#include "core/frames/Straighten.h"
#include "pictures/ProfilePipeline.h"
#include "pictures/SampleData.h"

#include "ShellQuote.h"

#include <benchmark/benchmark.h>
#include <fitsio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class Folder {
public:
    Folder()
        : path_(std::filesystem::temp_directory_path() /
                ("starlume-science-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

const Folder& BenchFolder() {
    static const Folder folder;
    return folder;
}

struct Cost {
    double cpuMs = 0.0;
    double peakMb = 0.0;
    bool ok = false;
};

double Ms(const timeval& t) {
    return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

// Runs `work` in a child process: its CPU time and peak memory. The child's result (0 for
// success) decides `ok`.
Cost InChild(const std::function<int()>& work) {
    int fds[2];
    Cost cost;
    if (pipe(fds) != 0) {
        return cost;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int status = work();
        // A peer that is another program counts too: its process is a waited child of this one.
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        rusage children{};
        getrusage(RUSAGE_CHILDREN, &children);
        Cost mine;
        mine.cpuMs =
            Ms(usage.ru_utime) + Ms(usage.ru_stime) + Ms(children.ru_utime) + Ms(children.ru_stime);
        mine.peakMb = std::max(usage.ru_maxrss, children.ru_maxrss) / 1024.0;
        mine.ok = status == 0;
        const ssize_t written = write(fds[1], &mine, sizeof mine);
        _exit(written == static_cast<ssize_t>(sizeof mine) ? 0 : 1);
    }
    close(fds[1]);
    if (pid > 0) {
        if (read(fds[0], &cost, sizeof cost) != static_cast<ssize_t>(sizeof cost)) {
            cost = Cost{};
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(fds[0]);
    return cost;
}

// Measures `path` and `peer` alternately, `rounds` times each, and reports the medians.
void Compare(benchmark::State& state, const std::function<int()>& path,
             const std::function<int()>& peer, int rounds = 3) {
    std::vector<Cost> ours;
    std::vector<Cost> theirs;
    for (auto _ : state) {
        for (int r = 0; r < rounds; ++r) {
            ours.push_back(InChild(path));
            theirs.push_back(InChild(peer));
            if (!ours.back().ok || !theirs.back().ok) {
                state.SkipWithError("a measured path failed");
                return;
            }
        }
        state.SetIterationTime(ours.back().cpuMs / 1e3);
    }
    auto median = [](std::vector<Cost> c, double Cost::*field) {
        std::sort(c.begin(), c.end(),
                  [&](const Cost& a, const Cost& b) { return a.*field < b.*field; });
        return c[c.size() / 2].*field;
    };
    const double cpu = median(ours, &Cost::cpuMs);
    const double peerCpu = median(theirs, &Cost::cpuMs);
    state.counters["cpu_ms"] = cpu;
    state.counters["peak_MB"] = median(ours, &Cost::peakMb);
    state.counters["peer_cpu_ms"] = peerCpu;
    state.counters["peer_peak_MB"] = median(theirs, &Cost::peakMb);
    state.counters["ratio"] = peerCpu > 0 ? cpu / peerCpu : 0.0;
}

// ---- Files ----------------------------------------------------------------------------------

int StackFrames() {
    const char* env = std::getenv("STARLUME_BENCH_STACK_FRAMES");
    const int n = env != nullptr ? std::atoi(env) : 200;
    return n > 0 ? n : 200;
}
constexpr int kVideoWidth = 1920;
constexpr int kVideoHeight = 1200;

void PutLe32(std::vector<char>& out, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

// A 16-bit SER video of a bright, lined streak on a noisy sky that wanders a few pixels.
const std::string& Video() {
    static const std::string path = [] {
        const std::string file = BenchFolder().file("stack.ser");
        std::ofstream out(file, std::ios::binary);
        std::vector<char> header(178, 0);
        const char id[] = "LUCAM-RECORDER";
        std::copy(id, id + 14, header.begin());
        PutLe32(header, 26, kVideoWidth);
        PutLe32(header, 30, kVideoHeight);
        PutLe32(header, 34, 16);
        PutLe32(header, 38, StackFrames());
        out.write(header.data(), static_cast<std::streamsize>(header.size()));
        std::vector<std::uint16_t> frame(static_cast<std::size_t>(kVideoWidth) * kVideoHeight);
        std::vector<double> along(kVideoWidth);
        std::uint32_t seed = 99;
        for (int k = 0; k < StackFrames(); ++k) {
            const int dx = static_cast<int>((k * 7) % 9) - 4;
            const int dy = static_cast<int>((k * 5) % 7) - 3;
            for (int x = 0; x < kVideoWidth; ++x) {
                const double u = x - dx;
                along[static_cast<std::size_t>(x)] =
                    8000.0 + 3000.0 * std::sin(u / 37.0) -
                    5000.0 * std::exp(-0.02 * (u - 700) * (u - 700));
            }
            for (int y = 0; y < kVideoHeight; ++y) {
                const double v = (y - dy - 600.0) / 3.0;
                const double across = std::exp(-0.5 * v * v);
                std::uint16_t* row = frame.data() + static_cast<std::size_t>(y) * kVideoWidth;
                for (int x = 0; x < kVideoWidth; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    row[x] = static_cast<std::uint16_t>(
                        500 + (seed >> 25) + along[static_cast<std::size_t>(x)] * across);
                }
            }
            out.write(reinterpret_cast<const char*>(frame.data()),
                      static_cast<std::streamsize>(frame.size() * 2));
        }
        return out ? file : std::string();
    }();
    return path;
}

// An N x N unsigned 16-bit FITS image with a slightly tilted streak (0.3 degrees).
const std::string& Fits(long side) {
    static std::string paths[2];
    std::string& path = paths[side > 4096 ? 1 : 0];
    if (path.empty()) {
        const std::string file = BenchFolder().file("image" + std::to_string(side) + ".fits");
        fitsfile* f = nullptr;
        int status = 0;
        long axes[2] = {side, side};
        fits_create_diskfile(&f, file.c_str(), &status);
        fits_create_img(f, USHORT_IMG, 2, axes, &status);
        std::vector<unsigned short> row(static_cast<std::size_t>(side));
        const double slope = std::tan(0.3 * 0.0174533);
        for (long y = 0; y < side && status == 0; ++y) {
            for (long x = 0; x < side; ++x) {
                const double v = (y - side / 2.0 - slope * (x - side / 2.0)) / 2.5;
                row[static_cast<std::size_t>(x)] = static_cast<unsigned short>(
                    1000 + ((x * 37 + y * 101) & 0xFF) + 20000.0 * std::exp(-0.5 * v * v));
            }
            fits_write_img(f, TUSHORT, y * side + 1, side, row.data(), &status);
        }
        fits_close_file(f, &status);
        path = status == 0 ? file : std::string();
    }
    return path;
}

// ---- Peers and floors -------------------------------------------------------------------------

// The plainest streaming mean stack: each frame read, its samples added to a running sum.
int PlainStreamingStack(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        return 1;
    }
    const std::size_t pixels = static_cast<std::size_t>(kVideoWidth) * kVideoHeight;
    std::vector<std::uint16_t> raw(pixels);
    std::vector<float> sum(pixels, 0.f);
    for (int k = 0; k < StackFrames(); ++k) {
        const off_t at = 178 + static_cast<off_t>(k) * static_cast<off_t>(pixels * 2);
        if (pread(fd, raw.data(), pixels * 2, at) != static_cast<ssize_t>(pixels * 2)) {
            close(fd);
            return 1;
        }
        for (std::size_t i = 0; i < pixels; ++i) {
            sum[i] += static_cast<float>(raw[i]);
        }
    }
    close(fd);
    const float n = static_cast<float>(StackFrames());
    for (float& v : sum) {
        v /= n;
    }
    benchmark::DoNotOptimize(sum.data());
    return 0;
}

// The floor of a band profile: CFITSIO reads the centred band's 11 rows as floats, summed per
// column.
int ElevenRowFloor(const std::string& path) {
    fitsfile* f = nullptr;
    int status = 0;
    fits_open_diskfile(&f, path.c_str(), READONLY, &status);
    long axes[2] = {0, 0};
    fits_get_img_size(f, 2, axes, &status);
    const SampleBand band = CentredBand(static_cast<int>(axes[1]));
    const long rows = band.bottom - band.top + 1;
    std::vector<float> values(static_cast<std::size_t>(axes[0] * rows));
    float nullValue = 0.f;
    int anyNull = 0;
    fits_read_img(f, TFLOAT, static_cast<LONGLONG>(band.top) * axes[0] + 1,
                  static_cast<LONGLONG>(values.size()), &nullValue, values.data(), &anyNull,
                  &status);
    std::vector<double> sums(static_cast<std::size_t>(axes[0]), 0.0);
    for (long r = 0; r < rows; ++r) {
        for (long x = 0; x < axes[0]; ++x) {
            sums[static_cast<std::size_t>(x)] += values[static_cast<std::size_t>(r * axes[0] + x)];
        }
    }
    benchmark::DoNotOptimize(sums.data());
    fits_close_file(f, &status);
    return status;
}

// A naive tilt fit and turn: the whole image read as floats, the brightest row of every column,
// a least-squares line through them, and the whole frame turned bilinearly by its angle.
int NaiveStraighten(const std::string& path) {
    SampleFrame frame;
    std::string error;
    if (LoadSampleFrame(path, 0, frame, error) != 0) {
        return 1;
    }
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int x = 0; x < frame.width; ++x) {
        int best = 0;
        for (int y = 1; y < frame.height; ++y) {
            if (frame.At(x, y) > frame.At(x, best)) {
                best = y;
            }
        }
        sx += x;
        sy += best;
        sxx += static_cast<double>(x) * x;
        sxy += static_cast<double>(x) * best;
    }
    const double n = frame.width;
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const SampleFrame turned = TurnFrame(frame, std::atan(slope) / 0.0174533);
    benchmark::DoNotOptimize(turned.values.data());
    return turned.IsEmpty() ? 1 : 0;
}

// ---- Starlume's paths -------------------------------------------------------------------------

int StackPath(const std::string& path, StackRejection rejection = StackRejection::None) {
    SampleFrame stacked;
    std::vector<FrameShift> shifts;
    int depth = 0;
    std::string error;
    Picture picture;
    StackSettings settings;
    settings.rejection = rejection;
    if (StackSerVideo(path, stacked, shifts, depth, error, {}, settings) != 0 ||
        PictureOfSamples(stacked, depth, picture, error) != 0) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    SampleProfile profile;
    const SampleBand band = CentredBand(stacked.height);
    return profile.ExtractSamples(stacked.values.data(), stacked.width, stacked.height, band.top,
                                  band.bottom, false);
}

int FullDepthBandRows(const std::string& path) {
    SampleRows rows;
    SampleBand band;
    std::string error;
    SampleProfile profile;
    if (LoadSampleBandRows(path, 0, nullptr, false, rows, band, error) != 0) {
        return 1;
    }
    return ExtractSampleProfile(rows, band, false, SampleProfile::kDefaultBackgroundFraction,
                                profile);
}

// The whole-frame reading: samples and picture read whole, the band summed from the samples.
int FullDepthWhole(const std::string& path, double turn) {
    SampleFrame samples;
    Picture picture;
    std::string error;
    if (LoadSampleFrame(path, 0, samples, error) != 0 ||
        LoadPictureFile(path, 0, picture, error) != 0) {
        return 1;
    }
    SampleBand band = CentredBand(samples.height);
    FrameTurn geometry;
    const SampleFrame turned = turn == 0.0 ? SampleFrame{} : TurnFrame(samples, turn, &geometry);
    const SampleFrame& used = turn == 0.0 ? samples : turned;
    if (turn != 0.0) {
        double x = 0.0;
        double y = 0.0;
        geometry.Forward(samples.width / 2, samples.height / 2, x, y);
        band = ShiftBand(band, static_cast<int>(y) - samples.height / 2);
    }
    SampleProfile profile;
    return profile.ExtractSamples(used.values.data(), used.width, used.height, band.top,
                                  band.bottom, false);
}

int StraightenWhole(const std::string& path) {
    SampleFrame samples;
    Picture picture;
    std::string error;
    if (LoadSampleFrame(path, 0, samples, error) != 0 ||
        LoadPictureFile(path, 0, picture, error) != 0) {
        return 1;
    }
    const StraightenResult found = Straighten(samples);
    if (!found.found) {
        return 1;
    }
    const SampleFrame turned = TurnFrame(samples, found.degrees);
    SampleProfile profile;
    return profile.ExtractSamples(turned.values.data(), turned.width, turned.height,
                                  found.band.band.top, found.band.band.bottom, false);
}

int StraightenBandRows(const std::string& path) {
    StraightenResult found;
    std::string error;
    if (StraightenFile(path, 0, found, error) != 0 || !found.found) {
        return 1;
    }
    SampleRows rows;
    SampleBand band;
    SampleProfile profile;
    if (LoadTurnedSampleBandRows(path, 0, found.degrees, &found.band.band, true, false, rows, band,
                                 error) != 0) {
        return 1;
    }
    return ExtractSampleProfile(rows, band, false, SampleProfile::kDefaultBackgroundFraction,
                                profile);
}

// ---- Benchmarks -------------------------------------------------------------------------------

void BM_StackVideo(benchmark::State& state) {
    const std::string& path = Video();
    if (path.empty()) {
        state.SkipWithError("cannot write the video");
        return;
    }
    Compare(
        state, [&] { return StackPath(path); }, [&] { return PlainStreamingStack(path); }, 1);
}
BENCHMARK(BM_StackVideo)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The same stack against a numpy stack of the same frames (tools/numpy_stack.py, whole process:
// the interpreter's start is about 1 % of it), aligned (`align`) or the plain mean.
void StackAgainstNumpy(benchmark::State& state, bool align) {
    const std::string& path = Video();
    const std::string python = "/usr/bin/python3";
    if (path.empty()) {
        state.SkipWithError("cannot write the video");
        return;
    }
    if (std::system((python + " -c 'import numpy' 2>/dev/null").c_str()) != 0) {
        state.SkipWithError("numpy is not installed for /usr/bin/python3");
        return;
    }
    const std::string command = python + " " + Quote(STARLUME_SOURCE_DIR "/tools/numpy_stack.py") +
                                (align ? " --align " : " ") + Quote(path);
    Compare(
        state, [&] { return StackPath(path); },
        [&] { return std::system(command.c_str()) == 0 ? 0 : 1; }, 1);
}
void BM_StackVideoAgainstNumpy(benchmark::State& state) {
    StackAgainstNumpy(state, true);
}
void BM_StackVideoAgainstNumpyMean(benchmark::State& state) {
    StackAgainstNumpy(state, false);
}
BENCHMARK(BM_StackVideoAgainstNumpy)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_StackVideoAgainstNumpyMean)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

void BM_StackVideoRejecting(benchmark::State& state) {
    const std::string& path = Video();
    if (path.empty()) {
        state.SkipWithError("cannot write the video");
        return;
    }
    Compare(
        state, [&] { return StackPath(path, StackRejection::SigmaClip); },
        [&] { return StackPath(path); }, 1);
}
BENCHMARK(BM_StackVideoRejecting)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_FullDepth(benchmark::State& state) {
    const std::string& path = Fits(state.range(0));
    Compare(
        state, [&] { return FullDepthBandRows(path); }, [&] { return ElevenRowFloor(path); }, 5);
}
BENCHMARK(BM_FullDepth)
    ->Arg(4096)
    ->Arg(8192)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

void BM_FullDepthWhole(benchmark::State& state) {
    const std::string& path = Fits(state.range(0));
    Compare(
        state, [&] { return FullDepthWhole(path, 0.0); }, [&] { return ElevenRowFloor(path); }, 3);
}
BENCHMARK(BM_FullDepthWhole)
    ->Arg(4096)
    ->Arg(8192)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

void BM_Rotate4096(benchmark::State& state) {
    const std::string& path = Fits(4096);
    Compare(
        state, [&] { return FullDepthWhole(path, 0.3); }, [&] { return ElevenRowFloor(path); }, 3);
}
BENCHMARK(BM_Rotate4096)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int RotateBandRows(const std::string& path) {
    SampleRows rows;
    SampleBand band;
    std::string error;
    SampleProfile profile;
    if (LoadTurnedSampleBandRows(path, 0, 0.3, nullptr, false, false, rows, band, error) != 0) {
        return 1;
    }
    return ExtractSampleProfile(rows, band, false, SampleProfile::kDefaultBackgroundFraction,
                                profile);
}

void BM_RotateBandRows4096(benchmark::State& state) {
    const std::string& path = Fits(4096);
    Compare(
        state, [&] { return RotateBandRows(path); }, [&] { return ElevenRowFloor(path); }, 5);
}
BENCHMARK(BM_RotateBandRows4096)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The 8-bit picture's band turned by 0.3 degrees, as the command line makes it.
int RotatePictureBandRows(const std::string& path) {
    PictureRows rows;
    SampleBand band;
    std::string error;
    SampleProfile profile;
    if (LoadTurnedBandRows(path, 0, 0.3, nullptr, false, false, rows, band, error) != 0) {
        return 1;
    }
    return ExtractProfile(rows, band, false, SampleProfile::kDefaultBackgroundFraction, profile);
}

// The same the whole-picture way: read whole, turned whole, the moved band summed.
int RotateWholePicture(const std::string& path) {
    Picture picture;
    Picture turned;
    std::string error;
    int centreX = 0;
    int centreY = 0;
    if (LoadPictureFile(path, 0, picture, error) != 0 ||
        TurnedPicture(picture, 0.3, turned, centreX, centreY, error) != 0) {
        return 1;
    }
    const SampleBand band =
        ShiftBand(CentredBand(picture.Height()), centreY - picture.Height() / 2);
    SampleProfile profile;
    return ExtractProfile(turned, band, false, SampleProfile::kDefaultBackgroundFraction, profile);
}

void BM_RotatePicture4096(benchmark::State& state) {
    const std::string& path = Fits(4096);
    Compare(
        state, [&] { return RotatePictureBandRows(path); }, [&] { return ElevenRowFloor(path); },
        7);
}
BENCHMARK(BM_RotatePicture4096)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_RotateWholePicture4096(benchmark::State& state) {
    const std::string& path = Fits(4096);
    Compare(
        state, [&] { return RotateWholePicture(path); }, [&] { return ElevenRowFloor(path); }, 3);
}
BENCHMARK(BM_RotateWholePicture4096)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_Straighten4096(benchmark::State& state) {
    const std::string& path = Fits(4096);
    Compare(
        state, [&] { return StraightenBandRows(path); }, [&] { return NaiveStraighten(path); }, 5);
}
BENCHMARK(BM_Straighten4096)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_StraightenWhole4096(benchmark::State& state) {
    const std::string& path = Fits(4096);
    Compare(
        state, [&] { return StraightenWhole(path); }, [&] { return NaiveStraighten(path); }, 3);
}
BENCHMARK(BM_StraightenWhole4096)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
