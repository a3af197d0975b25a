#pragma once
// Writes small SER videos for tests, including broken ones. Header-only, standard library only.
//
//   SerWriter ser = SerWriter::Mono(16, 4, 3, 2);      // 16-bit, 4 x 3 pixels, 2 frames
//   ser.frames[1][0] = 0x1234;                          // sample of frame 1, pixel (0, 0)
//   ser.Write(dir.file("a.ser"));
#include <cstdint>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct SerWriter {
    std::string fileId = "LUCAM-RECORDER"; // first 14 bytes
    std::int32_t luId = 0;
    std::int32_t colorId = 0;
    std::int32_t littleEndian = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pixelDepth = 16;
    std::optional<std::int32_t> frameCount;         // header value; default frames.size()
    std::vector<std::vector<std::uint16_t>> frames; // samples, rows top to bottom
    std::optional<std::size_t> truncateTo;          // keep only the first bytes of the file

    // A monochrome video of `count` frames, each filled with its frame number (times 256 for
    // 16-bit videos, so frame k shows grey k).
    static SerWriter Mono(int depth, std::int32_t w, std::int32_t h, int count) {
        SerWriter ser;
        ser.pixelDepth = depth;
        ser.width = w;
        ser.height = h;
        for (int k = 0; k < count; ++k) {
            const auto value = static_cast<std::uint16_t>(depth > 8 ? k * 256 : k);
            ser.frames.emplace_back(static_cast<std::size_t>(w) * static_cast<std::size_t>(h),
                                    value);
        }
        return ser;
    }

    // A monochrome video whose frame k holds sample(k, x, y) at column x, row y.
    template <typename Sample>
    static SerWriter MonoPattern(int depth, std::int32_t w, std::int32_t h, int count,
                                 Sample sample) {
        SerWriter ser = Mono(depth, w, h, 0);
        for (int k = 0; k < count; ++k) {
            std::vector<std::uint16_t> frame;
            for (std::int32_t y = 0; y < h; ++y) {
                for (std::int32_t x = 0; x < w; ++x) {
                    frame.push_back(static_cast<std::uint16_t>(sample(k, x, y)));
                }
            }
            ser.frames.push_back(std::move(frame));
        }
        return ser;
    }

    int BytesPerSample() const { return pixelDepth > 8 ? 2 : 1; }

    std::string Bytes() const {
        std::string out(fileId.substr(0, 14));
        out.resize(14, ' ');
        auto put32 = [&out](std::int32_t value) {
            const auto v = static_cast<std::uint32_t>(value);
            for (int i = 0; i < 4; ++i) {
                out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
            }
        };
        put32(luId);
        put32(colorId);
        put32(littleEndian);
        put32(width);
        put32(height);
        put32(pixelDepth);
        put32(frameCount ? *frameCount : static_cast<std::int32_t>(frames.size()));
        out.append(120, ' '); // observer, instrument, telescope
        out.append(16, '\0'); // two time stamps
        for (const auto& frame : frames) {
            for (std::uint16_t sample : frame) {
                out.push_back(static_cast<char>(sample & 0xFF));
                if (BytesPerSample() == 2) {
                    out.push_back(static_cast<char>(sample >> 8));
                }
            }
        }
        if (truncateTo && *truncateTo < out.size()) {
            out.resize(*truncateTo);
        }
        return out;
    }

    std::string Write(const std::string& path) const {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        const std::string bytes = Bytes();
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            throw std::runtime_error("cannot write SER fixture " + path);
        }
        return path;
    }
};
