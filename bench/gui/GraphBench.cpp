// Paint time of the spectrum graph at 1600 x 900, raw (pixel mode) and calibrated (wavelength
// mode), for profiles of 4,000 and 20,000 columns. Runs on an X display (xvfb-run).
#include "BenchProfile.h"
#include "core/calibration/SampleProfile.h"
#include "core/settings/AppSettings.h"
#include "views/GraphViewer.h"

#include <benchmark/benchmark.h>

#include <wx/dcmemory.h>
#include <wx/wx.h>

#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

// The settings of a fresh settings file.
void UseDefaultSettings(AppSettings& s) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "starlume_graph_bench.ini";
    s.Load(file.string());
    std::filesystem::remove(file);
}

void GraphPaint(benchmark::State& state, bool calibrated, bool replot = false) {
    const int columns = static_cast<int>(state.range(0));
    AppSettings settings{};
    UseDefaultSettings(settings);
    SampleProfile profile;
    FillProfile(profile, columns);
    // A replot alternates between two exposures, so every paint has a new curve to map.
    SampleProfile next;
    FillProfile(next, columns, 4711u);
    if (calibrated)
        profile.CalibrateLinear(columns / 20, 7500.0f / static_cast<float>(columns));

    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* graph = new GraphViewer(frame, &settings, nullptr, 8, 16);
    graph->SetObjectName("Vega");
    graph->SetDate("2023-03-05");
    graph->SetProfile(&profile);

    wxBitmap bitmap(1600, 900, 24);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) {
        if (replot) {
            std::swap(profile, next);
            graph->SetProfile(&profile); // what the main window does after every band change
        }
        graph->Draw(dc);
        // Make sure the drawing has reached the bitmap before the clock stops.
        benchmark::DoNotOptimize(dc.GetPixel(800, 450, nullptr));
    }
    dc.SelectObject(wxNullBitmap);
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
}

void BM_GraphPaintRaw(benchmark::State& state) {
    GraphPaint(state, false);
}
void BM_GraphPaintCalibrated(benchmark::State& state) {
    GraphPaint(state, true);
}

// A new profile handed over and painted: the graph's share of a drop or a band move.
void BM_GraphReplot(benchmark::State& state) {
    GraphPaint(state, false, true);
}

BENCHMARK(BM_GraphReplot)->Arg(4096)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphPaintRaw)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphPaintCalibrated)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
