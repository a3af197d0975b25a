#include "pictures/Picture.h"

#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
// Below this the few page faults cost less than a large page's alignment waste.
constexpr std::size_t kLargePageThreshold = std::size_t{4} << 20;

std::uint8_t* AllocateBytes(std::size_t bytes) {
    if (bytes < kLargePageThreshold) {
        return static_cast<std::uint8_t*>(std::malloc(bytes));
    }
    void* p = nullptr;
    const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    if (posix_memalign(&p, kLargePage, rounded) != 0) {
        return nullptr;
    }
    // Only advice: where the system has no large pages the buffer works the same.
    ::madvise(p, rounded, MADV_HUGEPAGE);
    return static_cast<std::uint8_t*>(p);
}

} // namespace

void Picture::Free::operator()(std::uint8_t* p) const {
    std::free(p);
}

bool Picture::Allocate(int width, int height) {
    data_.reset();
    width_ = 0;
    height_ = 0;
    const std::size_t bytes = RgbBytes(width, height); // 3 x 2^31 x 2^31 fits in 64 bits
    if (bytes == 0) {
        return false;
    }
    data_.reset(AllocateBytes(bytes));
    if (data_ == nullptr) {
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

bool Picture::CopyFrom(const std::uint8_t* rgb, int width, int height) {
    if (rgb == nullptr || !Allocate(width, height)) {
        return false;
    }
    std::memcpy(data_.get(), rgb, Size());
    return true;
}

bool Picture::Adopt(std::uint8_t* rgb, int width, int height) {
    if (rgb == nullptr || RgbBytes(width, height) == 0) {
        return false;
    }
    data_.reset(rgb);
    width_ = width;
    height_ = height;
    return true;
}

std::uint8_t* Picture::Release() {
    width_ = 0;
    height_ = 0;
    return data_.release();
}
