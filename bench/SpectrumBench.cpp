// Series arithmetic on 4,000 and 20,000-point curves (a calibrated spectrum against an
// instrument-response curve of the same size with a different sampling):
//   DivideBy, SubtractSeries  one nearest-y lookup per point, then the crop; each iteration
//                             includes copying the series (a few microseconds). Goal <= 2 ms
//                             at 20,000 points.
//   NearestYSorted            all the points' lookups through NearestYLookup (binary search)
//   NearestYLinearScan        the same lookups as one linear scan each, for comparison
//   NearestYUnsorted          the lookups against an unsorted curve (falls back to the scan)
//   Smooth                    moving average, whole series, window 10 and 50
#include "core/spectrum/Spectrum.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

Spectrum Calibrated(int n) {
    Spectrum s;
    s.Init("Intensity", n);
    for (int i = 0; i < n; ++i) {
        s.AddPoint(3800.0f + 0.17f * static_cast<float>(i), 1000.0f + static_cast<float>(i % 97));
    }
    return s;
}

Spectrum Response(int n) {
    Spectrum s;
    s.Init("IR curve", n);
    for (int i = 0; i < n; ++i) {
        s.AddPoint(3850.0f + 0.163f * static_cast<float>(i),
                   0.5f + static_cast<float>(i % 13) * 0.1f);
    }
    return s;
}

void DivideBy(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const Spectrum calibrated = Calibrated(n);
    const Spectrum response = Response(n);
    for (auto _ : state) {
        Spectrum corrected(calibrated);
        corrected.DivideBy(response);
        benchmark::DoNotOptimize(corrected.points());
    }
}
BENCHMARK(DivideBy)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond);

void SubtractSeries(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const Spectrum calibrated = Calibrated(n);
    const Spectrum response = Response(n);
    for (auto _ : state) {
        Spectrum difference(calibrated);
        difference.SubtractSeries(response);
        benchmark::DoNotOptimize(difference.points());
    }
}
BENCHMARK(SubtractSeries)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond);

void NearestYSorted(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const Spectrum calibrated = Calibrated(n);
    const Spectrum response = Response(n);
    for (auto _ : state) {
        const NearestYLookup lookup(response);
        float sum = 0.0f;
        for (int i = 0; i < n; ++i) {
            sum += lookup(calibrated.points()[i].x);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(NearestYSorted)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond);

void NearestYLinearScan(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const Spectrum calibrated = Calibrated(n);
    const Spectrum response = Response(n);
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < n; ++i) {
            sum += Spectrum::NearestY(response, calibrated.points()[i].x);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(NearestYLinearScan)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond);

void NearestYUnsorted(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const Spectrum calibrated = Calibrated(n);
    Spectrum response = Response(n);
    std::swap(response.points()[0], response.points()[n - 1]);
    for (auto _ : state) {
        const NearestYLookup lookup(response);
        float sum = 0.0f;
        for (int i = 0; i < n; ++i) {
            sum += lookup(calibrated.points()[i].x);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(NearestYUnsorted)->Arg(4000)->Unit(benchmark::kMillisecond);

void Smooth(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int window = static_cast<int>(state.range(1));
    const Spectrum calibrated = Calibrated(n);
    for (auto _ : state) {
        Spectrum smoothed(calibrated);
        smoothed.Smooth(-1.0f, -1.0f, window);
        benchmark::DoNotOptimize(smoothed.points());
    }
}
BENCHMARK(Smooth)
    ->Args({4000, 10})
    ->Args({4000, 50})
    ->Args({20000, 10})
    ->Args({20000, 50})
    ->Unit(benchmark::kMillisecond);

} // namespace
