// The one entry point of starlume_bench; the benchmarks register themselves from their files.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
