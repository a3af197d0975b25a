// The one entry point of starlume_gui_bench: the toolkit on an X display (xvfb-run), its image
// handlers, then the benchmarks that register themselves from their files.
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/log.h>

#include <cstdio>

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "cannot initialise wxWidgets (no display? run under xvfb-run)\n");
        return 2;
    }
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    delete wxLog::SetActiveTarget(new wxLogStderr);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
