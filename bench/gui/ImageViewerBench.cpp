// Image panel speed, in-process under a real (virtual) display, on files written here:
//   FitsDropToShown   drop of a 4096 x 4096 unsigned 16-bit FITS -> picture painted (from the
//                     rows on screen), profile extracted, graph replotted; goal <= 3 x
//                     PlainRead of starlume_bench, in CPU time. Counters (medians, this
//                     thread's CPU time): shown_ms; complete_ms, the whole picture read after
//                     it is shown; fully_loaded_ms, the two together: the drop done, with
//                     nothing left to do (the temporary picture is written only when something
//                     needs it); whole_read_ms, the file's bytes read() into a buffer already
//                     touched, measured in the same run; fully_loaded_ratio, fully loaded over
//                     the whole read: goal <= 3. temp_png_ms (the process's CPU time, every
//                     thread) is what writing the temporary picture costs when it is needed.
//   SerNextFrame      next frame of a 1920 x 1200 x 16-bit SER -> painted and replotted;
//                     goal <= 40 ms
//   SerStepping100    100 frames of that video stepped back to back (forwards and back again),
//                     with the temporary pictures written in the background as in use; the
//                     counter cpu_ms_per_frame is the whole process's CPU time (every thread)
//                     per frame, the last background write included; goal <= 25 ms
//   TempPng4096       the temporary picture of the 4096 x 4096 picture encoded and written
//   RotatePicture4096 RotatePicture(1) on the 4096 x 4096 picture, painted and replotted
// Except in SerStepping100, the temporary pictures are written on a worker thread that each
// iteration waits for outside the timing, so one iteration's file does not compete with the
// next one's work.
#include "core/calibration/SampleProfile.h"
#include "core/settings/AppSettings.h"
#include "support/FitsFixture.h"
#include "support/SerWriter.h"
#include "views/GraphViewer.h"
#include "views/ImageViewer.h"
#include "views/TempPictureWriter.h"
#include "views/ViewerHosts.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace {

// The scratch folder (inputs and the temporary pictures), removed at exit.
class Scratch {
public:
    Scratch()
        : path_(std::filesystem::temp_directory_path() /
                ("starlume-gui-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string folder() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

const Scratch& Folder() {
    static const Scratch scratch;
    return scratch;
}

// A gradient with a bright streak across the middle rows.
const std::string& FitsPath() {
    static const std::string path = [] {
        constexpr int side = 4096;
        std::vector<std::uint16_t> samples(static_cast<std::size_t>(side) * side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                samples[static_cast<std::size_t>(y) * side + x] = static_cast<std::uint16_t>(
                    (std::abs(y - side / 2) < 20 ? 40000 : 2000) + x * 4 + y % 97);
        return FitsFixture::Unsigned16(side, side, samples).Write(Folder().file("big.fits"));
    }();
    return path;
}

const std::string& SerPath() {
    static const std::string path = [] {
        SerWriter ser = SerWriter::Mono(16, 1920, 1200, 8);
        for (std::size_t k = 0; k < ser.frames.size(); ++k)
            for (std::size_t i = 0; i < ser.frames[k].size(); ++i)
                ser.frames[k][i] = static_cast<std::uint16_t>(i * 7 + k * 1000);
        return ser.Write(Folder().file("video.ser"));
    }();
    return path;
}

// CPU time of the whole process (every thread) or of the calling thread, ms.
double CpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
double ProcessCpuMs() {
    return CpuMs(CLOCK_PROCESS_CPUTIME_ID);
}
double ThreadCpuMs() {
    return CpuMs(CLOCK_THREAD_CPUTIME_ID);
}

// What the main window does on "profile changed": hand the profile to the graph and repaint
// it at once.
class ReplottingHost : public ImageViewerHost {
public:
    void NewPictureLoaded() override {}
    void SetDateText(const std::string&) override {}
    void ProfileChanged() override {
        graph->SetProfile(profile);
        graph->Refresh();
        graph->Update();
    }
    void EnableFrameNavigation(bool) override {}
    void LogMessage(const std::string&) override {}

    GraphViewer* graph = nullptr;
    const SampleProfile* profile = nullptr;
};

// A window like the main one: the graph above the image panel.
struct Window {
    Window() {
        settings.Load(Folder().file("Starlume.ini")); // the defaults: no such file yet
        std::strncpy(settings.applicationFolder, Folder().folder().c_str(),
                     sizeof settings.applicationFolder - 1);
        frame = new wxFrame(nullptr, wxID_ANY, "bench");
        host.profile = &profile;
        host.graph = new GraphViewer(frame, &settings, nullptr, 8, 16);
        viewer = new ImageViewer(frame, &host, &settings, &profile, 16);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(host.graph, 5, wxEXPAND);
        sizer->Add(viewer, 3, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetClientSize(1200, 900);
        frame->Show();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!frame->IsShownOnScreen() && std::chrono::steady_clock::now() < until)
            wxTheApp->Yield(true);
        wxTheApp->Yield(true);
    }
    ~Window() {
        frame->Destroy();
        wxTheApp->Yield(true);
    }
    void Open(const std::string& path) {
        viewer->OpenFile(wxString::FromUTF8(path.c_str()));
        viewer->Update();
        if (!viewer->HasPicture())
            throw std::runtime_error("the benchmark picture did not load: " + path);
    }

    AppSettings settings;
    SampleProfile profile;
    ReplottingHost host;
    wxFrame* frame = nullptr;
    ImageViewer* viewer = nullptr;
};

// The floor of a fully loaded picture: the whole file read() into a buffer already touched
// and read into before, as PlainRead of starlume_bench (this thread's CPU time, ms); a
// negative value when it cannot be read.
double WholeFileReadMs(const std::string& path) {
    static std::vector<char> buffer(std::filesystem::file_size(path), 1);
    const double start = ThreadCpuMs();
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::size_t done = 0;
    while (fd >= 0 && done < buffer.size()) {
        const ssize_t got = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    if (fd >= 0)
        ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
    return done == buffer.size() ? ThreadCpuMs() - start : -1.0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void FitsDropToShown(benchmark::State& state) {
    Window window;
    const std::string& path = FitsPath();
    std::vector<double> shown;
    std::vector<double> complete;
    std::vector<double> fully;
    std::vector<double> wholeRead;
    std::vector<double> tempPng;
    WholeFileReadMs(path); // the first read into the buffer costs more than any later one
    for (auto _ : state) {
        const double start = ThreadCpuMs();
        window.Open(path);
        const double shownMs = ThreadCpuMs() - start;
        state.PauseTiming();
        // The whole picture, read after the picture is shown (anything but the fitted view
        // needs it; the window reads it when idle).
        const double before = ThreadCpuMs();
        window.viewer->GetPicture();
        const double completeMs = ThreadCpuMs() - before;
        shown.push_back(shownMs);
        complete.push_back(completeMs);
        fully.push_back(shownMs + completeMs);
        // The temporary picture, when something needs it: written on the worker thread.
        const double beforeTemp = ProcessCpuMs();
        window.viewer->WaitForTemporaryPictures();
        tempPng.push_back(ProcessCpuMs() - beforeTemp);
        wholeRead.push_back(WholeFileReadMs(path));
        state.ResumeTiming();
    }
    state.counters["shown_ms"] = Median(shown);
    state.counters["complete_ms"] = Median(complete);
    state.counters["fully_loaded_ms"] = Median(fully);
    state.counters["whole_read_ms"] = Median(wholeRead);
    state.counters["fully_loaded_ratio"] = Median(fully) / Median(wholeRead);
    state.counters["temp_png_ms"] = Median(tempPng);
}
BENCHMARK(FitsDropToShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void SerNextFrame(benchmark::State& state) {
    Window window;
    const std::string& path = SerPath();
    window.Open(path);
    for (auto _ : state) {
        if (window.viewer->ShowNextFrame() != 0) {
            state.PauseTiming();
            window.Open(path); // back to frame 0
            state.ResumeTiming();
            window.viewer->ShowNextFrame();
        }
        window.viewer->Update();
        state.PauseTiming();
        window.viewer->WaitForTemporaryPictures();
        state.ResumeTiming();
    }
}
BENCHMARK(SerNextFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

void SerStepping100(benchmark::State& state) {
    Window window;
    const std::string& path = SerPath();
    window.Open(path);
    window.viewer->WaitForTemporaryPictures();
    constexpr int kFrames = 100;
    double cpuMs = 0;
    for (auto _ : state) {
        const double start = ProcessCpuMs();
        bool forwards = true;
        for (int step = 0; step < kFrames; ++step) {
            // Back and forth through the video, one frame per step, as a user holding a key.
            if (forwards && window.viewer->ShowNextFrame() != 0) {
                forwards = false;
            }
            if (!forwards) {
                const int before = window.viewer->GetDisplayedFrame();
                window.viewer->ShowPreviousFrame();
                if (window.viewer->GetDisplayedFrame() == before) {
                    forwards = true;
                    window.viewer->ShowNextFrame();
                }
            }
            window.viewer->Update();
        }
        window.viewer->WaitForTemporaryPictures();
        cpuMs += ProcessCpuMs() - start;
    }
    state.counters["cpu_ms_per_frame"] =
        cpuMs / (static_cast<double>(state.iterations()) * kFrames);
}
BENCHMARK(SerStepping100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void TempPng4096(benchmark::State& state) {
    Window window;
    window.Open(FitsPath());
    window.viewer->WaitForTemporaryPictures();
    const wxImage& picture = window.viewer->GetPicture();
    const std::string path = Folder().file("bench.png");
    for (auto _ : state) {
        if (!TempPictureWriter::WritePng(path, picture.GetWidth(), picture.GetHeight(),
                                         picture.GetData())) {
            state.SkipWithError("the PNG could not be written");
            return;
        }
    }
}
BENCHMARK(TempPng4096)->Unit(benchmark::kMillisecond)->Iterations(5);

void RotatePicture4096(benchmark::State& state) {
    Window window;
    const std::string& path = FitsPath();
    for (auto _ : state) {
        state.PauseTiming();
        window.Open(path);
        window.viewer->WaitForTemporaryPictures();
        state.ResumeTiming();
        window.viewer->RotatePicture(1);
        window.viewer->Update();
    }
}
BENCHMARK(RotatePicture4096)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
