/*
 * Turns one byte of each 8- or 16-bit sample into a grey RGB pixel. The dispatcher tests once for
 * SSSE3 and sends the layouts the vector path handles through it sixteen pixels at a time. Its
 * leftovers, and every other layout, go through the portable form built on WriteGreyAsRgb.
 */
#include "sources/GreyRgb.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define STARLUME_GREY_SSSE3 1
#endif

std::uint8_t* WriteByteLaneAsRgbPortable(std::size_t count, const std::uint8_t* samples, int stride,
                                         int offset, std::uint8_t flip, std::uint8_t* rgb) {
    const std::uint8_t* lane = samples + offset;
    const auto step = static_cast<std::size_t>(stride);
    return WriteGreyAsRgb(count, rgb, [lane, step, flip](std::size_t i) -> std::uint32_t {
        return static_cast<std::uint32_t>(lane[step * i] ^ flip);
    });
}

#ifdef STARLUME_GREY_SSSE3
namespace {

// Sixteen samples per step: their grey bytes gathered into one register, then spread to 48
// bytes of RGB by three byte shuffles.
__attribute__((target("ssse3"))) std::uint8_t*
WriteByteLaneAsRgbSsse3(std::size_t count, const std::uint8_t* samples, int stride, int offset,
                        std::uint8_t flip, std::uint8_t* rgb) {
    const __m128i flipBytes = _mm_set1_epi8(static_cast<char>(flip));
    // Output byte j of the 48 takes grey byte j / 3: spread0 fills outputs 0 to 15, spread1 fills
    // 16 to 31 and spread2 fills 32 to 47, so output 16 is the second copy of pixel 5.
    const __m128i spread0 = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
    const __m128i spread1 = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
    const __m128i spread2 =
        _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
    // Every second byte, starting at the offset, into the low eight bytes.
    const __m128i pick =
        offset == 0 ? _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, -1, -1, -1, -1, -1, -1, -1, -1)
                    : _mm_setr_epi8(1, 3, 5, 7, 9, 11, 13, 15, -1, -1, -1, -1, -1, -1, -1, -1);
    const std::size_t bytesPerStep = 16 * static_cast<std::size_t>(stride);
    std::size_t i = 0;
    const std::uint8_t* in = samples;
    for (; i + 16 <= count; i += 16, in += bytesPerStep, rgb += 48) {
        __m128i grey;
        if (stride == 2) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
            // Each 16-byte load holds eight samples; the shuffles pull their chosen byte into the
            // low half, and the unpack joins both halves in order.
            grey = _mm_unpacklo_epi64(_mm_shuffle_epi8(a, pick), _mm_shuffle_epi8(b, pick));
        } else {
            // Stride 1 arrives here only with offset 0, so sixteen bytes are sixteen samples.
            grey = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + offset));
        }
        grey = _mm_xor_si128(grey, flipBytes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rgb), _mm_shuffle_epi8(grey, spread0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rgb + 16), _mm_shuffle_epi8(grey, spread1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rgb + 32), _mm_shuffle_epi8(grey, spread2));
    }
    // Fewer than sixteen pixels remain here: for count 35, two steps wrote 32. `in` points at
    // sample starts because the portable form adds the offset itself.
    return WriteByteLaneAsRgbPortable(count - i, in, stride, offset, flip, rgb);
}

} // namespace
#endif

std::uint8_t* WriteByteLaneAsRgb(std::size_t count, const std::uint8_t* samples, int stride,
                                 int offset, std::uint8_t flip, std::uint8_t* rgb) {
#ifdef STARLUME_GREY_SSSE3
    static const bool ssse3 = __builtin_cpu_supports("ssse3") != 0;
    if (ssse3 && (stride == 2 ? offset == 0 || offset == 1 : stride == 1 && offset == 0)) {
        return WriteByteLaneAsRgbSsse3(count, samples, stride, offset, flip, rgb);
    }
#endif
    return WriteByteLaneAsRgbPortable(count, samples, stride, offset, flip, rgb);
}
