#pragma once
// The headless command line, `starlume-cli`: batch access to the same loading, band, extraction,
// rotation and calibration steps as the window (pictures/ProfilePipeline.h).
//
//   starlume-cli info FILE
//   starlume-cli profile FILE [options]
//   starlume-cli fit --order N P:W [P:W ...]
//   starlume-cli calibrate FILE --lines LIST [options]
//   starlume-cli --help
//
// FITS images and SER videos need nothing else; the other picture formats need a decoder
// installed (SetPictureDecoder). Needs no display.
#include <cstdio>

// Exit statuses.
inline constexpr int kCliOk = 0;
inline constexpr int kCliFailed = 1;     // the file, the band or the calibration was refused
inline constexpr int kCliUsageError = 2; // the command line itself is wrong

// Runs one command. Results go to `out`; messages (the readers' and the calibration's texts,
// usage errors) to `err`, one line each.
int RunCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
