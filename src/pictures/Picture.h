#pragma once
// An 8-bit RGB picture as the image panel and the command line use it: rows top to bottom,
// three bytes per pixel (grey pictures have R = G = B), no padding between rows.
//
// The buffer comes from malloc, so a toolkit image can adopt it without a copy (Release), and
// a large one is asked for in 2 MiB pages: a 4096 x 4096 picture is 48 MiB, and touching it
// for the first time in 4 KiB pages costs over twelve thousand page faults per load.
#include <cstddef>
#include <cstdint>
#include <memory>

class Picture {
public:
    Picture() = default;
    Picture(Picture&&) noexcept = default;
    Picture& operator=(Picture&&) noexcept = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // A picture of width x height with unset contents; false (and an empty picture) when a
    // side is not positive or memory runs out.
    bool Allocate(int width, int height);
    // A copy of `rgb` (width * height * 3 bytes); false as Allocate.
    bool CopyFrom(const std::uint8_t* rgb, int width, int height);

    bool Empty() const { return data_ == nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    std::size_t Size() const { return RgbBytes(width_, height_); }
    std::uint8_t* Data() { return data_.get(); }
    const std::uint8_t* Data() const { return data_.get(); }

    // Takes over `rgb` (width * height * 3 bytes from malloc); false, freeing nothing, when a
    // side is not positive or the buffer is null.
    bool Adopt(std::uint8_t* rgb, int width, int height);
    // Gives up the buffer (to be freed with std::free) and leaves the picture empty.
    std::uint8_t* Release();

    static std::size_t RgbBytes(int width, int height) {
        return width > 0 && height > 0
                   ? 3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height)
                   : 0;
    }

private:
    struct Free {
        void operator()(std::uint8_t* p) const;
    };
    std::unique_ptr<std::uint8_t, Free> data_;
    int width_ = 0;
    int height_ = 0;
};

// A picture that someone else owns (a toolkit image's buffer, a Picture): what the steps that
// only read a picture take.
struct PictureView {
    const std::uint8_t* rgb = nullptr;
    int width = 0;
    int height = 0;

    PictureView() = default;
    PictureView(const std::uint8_t* data, int w, int h) : rgb(data), width(w), height(h) {}
    PictureView(const Picture& p) : rgb(p.Data()), width(p.Width()), height(p.Height()) {} // NOLINT
    bool Empty() const { return rgb == nullptr || width <= 0 || height <= 0; }
};
