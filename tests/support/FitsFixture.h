#pragma once
// Writes small FITS images through CFITSIO for tests. Header-only so both test programs can use
// it; needs only CFITSIO (PkgConfig::CFITSIO).
//
//   FitsFixture::Unsigned16(3, 2, {0, 255, 256, 65535, 1, 2}).Write(dir.file("a.fits"));
//
// `raw` holds the stored values in file order (row 1 first); they are written unscaled, and
// BSCALE/BZERO keywords are added as given, so a reader sees raw * BSCALE + BZERO.
#include <fitsio.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct FitsFixture {
    int bitpix = 16;
    std::vector<long> axes;  // NAXIS1, NAXIS2, ...; empty for a header without data
    std::vector<double> raw; // stored values, axes product of them
    std::optional<double> bscale;
    std::optional<double> bzero;
    bool inExtension = false; // data in the first extension behind an empty primary unit
    bool tileCompressed = false; // stored as a Rice tile-compressed image (a binary table)
    std::vector<std::pair<std::string, long>> extraKeys; // more integer keywords

    // Physical samples 0 ... 65535 stored as BITPIX 16 with BZERO 32768.
    static FitsFixture Unsigned16(long width, long height,
                                  const std::vector<std::uint16_t>& samples) {
        FitsFixture f;
        f.axes = {width, height};
        for (std::uint16_t s : samples) {
            f.raw.push_back(static_cast<double>(s) - 32768.0);
        }
        f.bzero = 32768.0;
        return f;
    }
    // Physical samples sample(x, y) (x from 0 on the left, y from 0 on the top row), stored as
    // BITPIX 16 with BZERO 32768: e.g. a bright horizontal streak for a spectrum picture.
    template <typename Sample>
    static FitsFixture Unsigned16Pattern(long width, long height, Sample sample) {
        std::vector<std::uint16_t> samples;
        for (long y = 0; y < height; ++y) {
            for (long x = 0; x < width; ++x) {
                samples.push_back(static_cast<std::uint16_t>(sample(x, y)));
            }
        }
        return Unsigned16(width, height, samples);
    }
    // Signed samples stored as BITPIX 16 without BSCALE/BZERO.
    static FitsFixture Signed16(long width, long height, const std::vector<std::int16_t>& samples) {
        FitsFixture f;
        f.axes = {width, height};
        f.raw.assign(samples.begin(), samples.end());
        return f;
    }
    // Any sample width (8, 16, 32, -32, -64) with the given stored values.
    static FitsFixture Image(int bitpix, std::vector<long> axes, std::vector<double> raw) {
        FitsFixture f;
        f.bitpix = bitpix;
        f.axes = std::move(axes);
        f.raw = std::move(raw);
        return f;
    }
    // A width x height image of BITPIX 16 filled with one stored value.
    static FitsFixture Filled(long width, long height, double value = 0.0) {
        FitsFixture f;
        f.axes = {width, height};
        f.raw.assign(static_cast<std::size_t>(width * height), value);
        return f;
    }

    // Writes the file (replacing one that exists) and returns its path. The name is taken
    // literally: "M57[Ha].fits" is created as that file.
    std::string Write(const std::string& path) const {
        std::filesystem::remove(path);
        fitsfile* file = nullptr;
        int status = 0;
        if (fits_create_diskfile(&file, path.c_str(), &status) != 0) {
            throw std::runtime_error("cannot create FITS fixture " + path);
        }
        std::vector<long> naxes(axes);
        naxes.reserve(1); // CFITSIO wants a valid pointer even for no axes
        long none = 0;
        if (inExtension) {
            fits_create_img(file, 16, 0, &none, &status);
        }
        if (tileCompressed) {
            fits_set_compression_type(file, RICE_1, &status);
        }
        fits_create_img(file, bitpix, static_cast<int>(naxes.size()),
                        naxes.empty() ? &none : naxes.data(), &status);
        if (bscale) {
            double v = *bscale;
            fits_write_key(file, TDOUBLE, "BSCALE", &v, nullptr, &status);
        }
        if (bzero) {
            double v = *bzero;
            fits_write_key(file, TDOUBLE, "BZERO", &v, nullptr, &status);
        }
        for (const auto& [name, value] : extraKeys) {
            long v = value;
            fits_update_key(file, TLONG, name.c_str(), &v, nullptr, &status);
        }
        if (!raw.empty() && tileCompressed && bitpix == 8) {
            // The compressor takes integer samples of the image's own width.
            std::vector<unsigned char> values(raw.begin(), raw.end());
            fits_write_img(file, TBYTE, 1, static_cast<LONGLONG>(values.size()), values.data(),
                           &status);
        } else if (!raw.empty() && tileCompressed && bitpix == 32) {
            std::vector<int> values(raw.begin(), raw.end());
            fits_write_img(file, TINT, 1, static_cast<LONGLONG>(values.size()), values.data(),
                           &status);
        } else if (!raw.empty() && tileCompressed) {
            // The compressor takes integer samples; it refuses unscaled doubles.
            std::vector<short> values(raw.begin(), raw.end());
            fits_write_img(file, TSHORT, 1, static_cast<LONGLONG>(values.size()), values.data(),
                           &status);
        } else if (!raw.empty()) {
            // Store the raw values as given: no scaling on the way out.
            fits_set_bscale(file, 1.0, 0.0, &status);
            std::vector<double> values(raw);
            fits_write_img(file, TDOUBLE, 1, static_cast<LONGLONG>(values.size()), values.data(),
                           &status);
        }
        fits_close_file(file, &status);
        if (status != 0) {
            char text[FLEN_STATUS] = {};
            fits_get_errstatus(status, text);
            fits_clear_errmsg();
            throw std::runtime_error("cannot write FITS fixture " + path + ": " + text);
        }
        return path;
    }
};

// Writes a FITS file byte by byte from header cards (each padded to 80 characters, "END"
// added, padded to 2880-byte blocks) followed by `dataBytes` zero bytes: for headers that
// CFITSIO itself refuses to write (negative or absurd axes).
inline std::string WriteRawFits(const std::string& path, const std::vector<std::string>& cards,
                                std::size_t dataBytes) {
    std::string bytes;
    for (const std::string& card : cards) {
        std::string padded = card.substr(0, 80);
        padded.resize(80, ' ');
        bytes += padded;
    }
    std::string end = "END";
    end.resize(80, ' ');
    bytes += end;
    bytes.resize((bytes.size() + 2879) / 2880 * 2880, ' ');
    bytes.append(dataBytes, '\0');
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write FITS fixture " + path);
    }
    return path;
}

// A header card "NAME    = value" with the value right-aligned to column 30.
inline std::string FitsCard(const std::string& name, const std::string& value) {
    std::string card = name;
    card.resize(8, ' ');
    card += "= ";
    card += std::string(value.size() < 20 ? 20 - value.size() : 0, ' ') + value;
    return card;
}

// Cuts a file to its first `size` bytes (a transfer that stopped early).
inline void TruncateFile(const std::string& path, std::uintmax_t size) {
    std::filesystem::resize_file(path, size);
}

// Writes `bytes` as a gzip file (deflate "stored" blocks, no compression), as CFITSIO reads
// a ".fits.gz" file: for tests of compressed input without a compression library.
inline std::string WriteGzipStored(const std::string& path, const std::string& bytes) {
    std::uint32_t table[256];
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    }
    crc ^= 0xFFFFFFFFu;
    auto put = [](std::string& out, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) {
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    };
    std::string out = std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(65535, bytes.size() - at);
        out.push_back(at + n == bytes.size() ? 1 : 0);
        put(out, static_cast<std::uint32_t>(n), 2);
        put(out, static_cast<std::uint32_t>(~n & 0xFFFF), 2);
        out.append(bytes, at, n);
        at += n;
    } while (at < bytes.size());
    put(out, crc, 4);
    put(out, static_cast<std::uint32_t>(bytes.size()), 4);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!file) {
        throw std::runtime_error("cannot write gzip fixture " + path);
    }
    return path;
}
