#pragma once
// Fuzz targets for the readers. Each target file is its own libFuzzer program in a fuzzing build
// (clang, -DSTARLUME_FUZZ=ON); in the normal build every target is linked into one replay
// program that runs a named target over its committed corpus, so the cases found stay fixed
// without clang.
#include <cstddef>
#include <cstdint>
#include <string>

using FuzzFunction = int (*)(const std::uint8_t* data, std::size_t size);

#ifdef STARLUME_FUZZ_REPLAY
bool RegisterFuzzTarget(const char* name, FuzzFunction function);
#define STARLUME_FUZZ_TARGET(name)                                                                 \
    static int FuzzOne_##name(const std::uint8_t* data, std::size_t size);                         \
    [[maybe_unused]] static const bool kRegistered_##name =                                        \
        RegisterFuzzTarget(#name, FuzzOne_##name);                                                 \
    static int FuzzOne_##name(const std::uint8_t* data, std::size_t size)
#else
#define STARLUME_FUZZ_TARGET(name)                                                                 \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#endif

// The input as a file in a private folder of this process (removed at exit), named
// "input<suffix>": the readers take paths, and some look at the name.
std::string WriteFuzzFile(const std::uint8_t* data, std::size_t size, const char* suffix);

// A broken property (a round trip that changes the data) is a finding like a crash: report it
// and abort, so the fuzzer keeps the input.
[[noreturn]] void FuzzFailure(const char* target, const std::string& what);
