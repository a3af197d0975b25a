// Paint time of the spectrum graph at 1600 x 900 with every overlay on: 20 element lines and
// bands (arrows on the curve), 5 Doppler brackets, the legend, the colour band, a shipped
// reference and an IR curve, for calibrated profiles of 4,000 and 20,000 columns.
// Runs on an X display (xvfb-run).
#include "BenchProfile.h"
#include "core/base/FixedText.h"
#include "core/calibration/SampleProfile.h"
#include "core/settings/AppSettings.h"
#include "views/GraphViewer.h"

#include <benchmark/benchmark.h>

#include <wx/dcmemory.h>
#include <wx/wx.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

const std::string kReference =
    std::string(STARLUME_SOURCE_DIR) + "/Resources/ReferenceSpectra/uka.dat";

void GraphPaintAllOverlays(benchmark::State& state, const char* style) {
    const int columns = static_cast<int>(state.range(0));
    AppSettings settings{};
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "starlume_overlay_bench.ini";
    settings.Load(file.string());
    std::filesystem::remove(file);
    settings.referenceSpectrumLowerCutoff = 3500.0f;
    settings.referenceSpectrumUpperCutoff = 10000.0f;
    settings.IRCurveScaleFactor = 1000;
    CopyText(settings.referenceLineDisplay, style);

    SampleProfile profile;
    FillProfile(profile, columns);
    // About 0 ... 7500 A whatever the column count.
    profile.CalibrateLinear(columns / 20, 7500.0f / static_cast<float>(columns));

    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* graph = new GraphViewer(frame, &settings, nullptr, 8, 16);
    graph->SetObjectName("Vega");
    graph->SetProfile(&profile);
    for (int i = 0; i < 20; ++i) {
        ElementLine line;
        line.name = "Line " + std::to_string(i);
        line.wavelength = 3800.0f + 150.0f * static_cast<float>(i);
        line.secondWavelength = i % 2 == 1 ? line.wavelength + 40.0f : 0.0f;
        graph->AddElementLine(line);
    }
    for (int i = 0; i < 5; ++i)
        graph->AddDopplerShift("Shift " + std::to_string(i), 4000.0f + 600.0f * i,
                               4030.0f + 600.0f * i);
    if (graph->LoadReferenceSpectrum(kReference) != 0 ||
        !graph->GetSeries(SLOT_REFERENCE)->HasData())
        state.SkipWithError("the shipped reference did not load");
    Spectrum ir;
    ir.Init("ir", 1000);
    for (int i = 0; i < 1000; ++i)
        ir.AddPoint(3500.0f + 5.0f * i, 0.5f + 0.3f * std::sin(i / 100.0f));
    graph->SetIRCurve(ir);

    wxBitmap bitmap(1600, 900, 24);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) {
        graph->Draw(dc);
        // Make sure the drawing has reached the bitmap before the clock stops.
        benchmark::DoNotOptimize(dc.GetPixel(800, 450, nullptr));
    }
    dc.SelectObject(wxNullBitmap);
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
}

void BM_GraphPaintAllOverlays(benchmark::State& state) {
    GraphPaintAllOverlays(state, "Arrow");
}
void BM_GraphPaintAllOverlaysVerticalLines(benchmark::State& state) {
    GraphPaintAllOverlays(state, "Vertical line");
}

BENCHMARK(BM_GraphPaintAllOverlays)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphPaintAllOverlaysVerticalLines)
    ->Arg(4000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

} // namespace
