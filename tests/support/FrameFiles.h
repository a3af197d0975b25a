#pragma once
// Writes SampleFrames as the files a camera gives (16-bit FITS images, SER videos) for the
// reduction tests, and reads the values back out of printed profile data.
#include "core/frames/SampleFrame.h"
#include "support/FitsFixture.h"
#include "support/SerWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

// The frame's sample at (x, y) rounded into 0 ... 65535.
inline long Sample16(const SampleFrame& f, long x, long y) {
    const double v = std::round(f.At(static_cast<int>(x), static_cast<int>(y)));
    return static_cast<long>(std::clamp(v, 0.0, 65535.0));
}

// A 16-bit FITS image of the frame, with EXPTIME when `exposure` is positive.
inline std::string WriteFits16(const std::string& path, const SampleFrame& f, long exposure = 0) {
    FitsFixture fits = FitsFixture::Unsigned16Pattern(
        f.width, f.height, [&](long x, long y) { return Sample16(f, x, y); });
    if (exposure > 0) {
        fits.extraKeys.emplace_back("EXPTIME", exposure);
    }
    return fits.Write(path);
}

// A 16-bit (or 8-bit, samples held to 255) SER video of the frames.
inline std::string WriteSer(const std::string& path, const std::vector<SampleFrame>& frames,
                            int depth = 16) {
    SerWriter ser =
        SerWriter::MonoPattern(depth, frames[0].width, frames[0].height,
                               static_cast<int>(frames.size()), [&](int k, int x, int y) {
                                   const long v =
                                       Sample16(frames[static_cast<std::size_t>(k)], x, y);
                                   return depth > 8 ? v : std::min(v, 255L);
                               });
    ser.Write(path);
    return path;
}

// The second column of printed profile data (x, a tab, y per line).
inline std::vector<double> PrintedValues(const std::string& text) {
    std::vector<double> ys;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        double x = 0.0;
        double y = 0.0;
        if (std::sscanf(line.c_str(), "%lf\t%lf", &x, &y) == 2) {
            ys.push_back(y);
        }
    }
    return ys;
}

// `text` with every "@/" standing for `folder`/ (expected messages naming the test's files).
inline std::string InFolder(std::string text, const std::string& folder) {
    for (std::size_t at = text.find("@/"); at != std::string::npos; at = text.find("@/")) {
        text.replace(at, 2, folder + "/");
    }
    return text;
}
