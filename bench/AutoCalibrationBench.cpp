// Automatic calibration speed on a synthetic slitless F5V star (library spectrum, 10 A/px with a
// curved dispersion, zero order, noise), 4000 columns:
//   AutoCalibrate4000   finding the lines, identifying them against the stellar list, fitting
// Goal: under 100 ms of CPU per profile.
#include "core/calibration/AutoCalibration.h"
#include "core/catalogs/Catalogs.h"
#include "support/SyntheticSpectra.h"

#include <benchmark/benchmark.h>

namespace {

void AutoCalibrate4000(benchmark::State& state) {
    XmlDocument catalog;
    if (catalog.Parse(STARLUME_SOURCE_DIR "/Resources/Wavelengths.xml") != 0) {
        state.SkipWithError("no wavelengths catalog");
        return;
    }
    const std::vector<ReferenceLine> list =
        ReadCalibrationList(catalog, CalibrationListKind::Stellar);
    const synthetic::Template star =
        synthetic::ReadTemplate(STARLUME_SHARED_DATA_DIR "/pickles/ukf5v.dat");
    if (star.wavelength.empty()) {
        state.SkipWithError("no library spectrum");
        return;
    }
    const synthetic::Dispersion truth = synthetic::Slitless(800.0, 10.0, 0.05);
    const std::vector<float> profile = synthetic::SlitlessStar(star, truth, 800.0, 4000, 0.005, 7);
    AutoCalibrationOptions options;
    options.minDispersion = 4.0;
    options.maxDispersion = 16.0;
    options.lineKind = CalibrationListLineKind(CalibrationListKind::Stellar);
    for (auto _ : state) {
        const AutoCalibration result = AutoCalibrate(profile, list, options);
        if (!result.ok) {
            state.SkipWithError(result.message.c_str());
            return;
        }
        benchmark::DoNotOptimize(result.coefficients.data());
    }
}
BENCHMARK(AutoCalibrate4000)->Unit(benchmark::kMillisecond);

} // namespace
