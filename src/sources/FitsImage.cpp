#include "sources/FitsImage.h"
#include "sources/FileRead.h"
#include "sources/FitsUnits.h"
#include "sources/GreyRgb.h"
#include "sources/RiceTiles.h"

#include "core/base/FileNames.h"
#include "core/base/FixedText.h"
#include "core/frames/SampleFrame.h"
#include "core/frames/Stretch.h"

#include <fitsio.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>

#include <fcntl.h>
#include <unistd.h>

struct FitsImage::Handle {
    fitsfile* file = nullptr;
    // The file opened once more for reading samples straight from the disk, when it holds them
    // as plain FITS: -1 before the first such read or when it does not.
    int direct = -1;
    bool directTried = false;
    ~Handle() {
        int status = 0;
        if (file != nullptr) {
            fits_close_file(file, &status);
        }
        if (direct >= 0) {
            ::close(direct);
        }
    }
};

namespace {

// Moves to the first unit that holds an image, as CFITSIO's own "open data" does: skips image
// units without axes or with an empty axis, and looks at a following unit's header before
// moving into it. Stays on the primary unit when none holds data, so the header check reports
// what is missing.
void MoveToFirstDataUnit(fitsfile* file) {
    for (;;) {
        int status = 0;
        int type = IMAGE_HDU;
        fits_get_hdu_type(file, &type, &status);
        if (status != 0 || type != IMAGE_HDU) {
            return;
        }
        int naxis = 0;
        fits_get_img_dim(file, &naxis, &status);
        if (status == 0 && naxis > 0) {
            std::vector<LONGLONG> axes(static_cast<std::size_t>(std::min(naxis, 999)), 0);
            fits_get_img_sizell(file, static_cast<int>(axes.size()), axes.data(), &status);
            if (status == 0 &&
                std::all_of(axes.begin(), axes.end(), [](LONGLONG n) { return n > 0; })) {
                return;
            }
        }
        if (!MoveToNextSafeImageUnit(file, &type)) {
            status = 0;
            fits_movabs_hdu(file, 1, &type, &status);
            return;
        }
    }
}

// How the stored samples reach the grey conversion. The integer modes give exactly the values
// of the float mode (every 16-bit sample plus these offsets is exact in a float) but let
// CFITSIO skip the scaling arithmetic.
enum class ReadMode { Unsigned16, Signed16, Float };

ReadMode ChooseReadMode(fitsfile* file) {
    // CFITSIO's keyword search goes on from the last keyword read, so in a header that repeats
    // BSCALE or BZERO each call would find another one: such a header, or one whose scaling
    // cannot be read as a number, is left to CFITSIO's own scaling (the float mode), the same
    // at every read.
    int status = 0;
    int keys = 0;
    fits_get_hdrspace(file, &keys, nullptr, &status);
    int scales = 0;
    int zeros = 0;
    for (int k = 1; k <= keys; ++k) {
        char name[FLEN_KEYWORD] = {};
        char value[FLEN_VALUE] = {};
        status = 0;
        if (fits_read_keyn(file, k, name, value, nullptr, &status) == 0) {
            scales += std::strcmp(name, "BSCALE") == 0 ? 1 : 0;
            zeros += std::strcmp(name, "BZERO") == 0 ? 1 : 0;
        }
    }
    if (scales > 1 || zeros > 1) {
        return ReadMode::Float;
    }
    double scale = 1.0;
    double zero = 0.0;
    for (const auto& [key, target] : {std::pair{"BSCALE", &scale}, std::pair{"BZERO", &zero}}) {
        status = 0;
        fits_read_key(file, TDOUBLE, key, target, nullptr, &status);
        if (status != 0 && status != KEY_NO_EXIST) {
            fits_clear_errmsg();
            return ReadMode::Float;
        }
    }
    fits_clear_errmsg();
    if (scale == 1.0 && zero == 32768.0) {
        return ReadMode::Unsigned16;
    }
    if (scale == 1.0 && zero == 0.0) {
        return ReadMode::Signed16;
    }
    return ReadMode::Float;
}

// Closes a file descriptor when it goes out of scope.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// Whether the file holds its data as plain FITS (not gzip-compressed): then the samples of an
// uncompressed image lie in the file at the offsets the header gives.
bool IsPlainFitsFile(int fd) {
    std::uint8_t start[6] = {};
    return ReadAt(fd, start, sizeof start, 0) == static_cast<std::int64_t>(sizeof start) &&
           std::memcmp(start, "SIMPLE", sizeof start) == 0;
}

// The number of pixels in tile `tile` (from 0) of a tile-compressed image: tiles run along the
// first axis first, and the last tile along an axis holds what is left of it.
std::int64_t TilePixels(const FITSfile& data, std::int64_t tile) {
    std::int64_t pixels = 1;
    for (int axis = 0; axis < data.zndim && axis < MAX_COMPRESS_DIM; ++axis) {
        const std::int64_t length = data.znaxis[axis];
        const std::int64_t side = data.tilesize[axis];
        if (length <= 0 || side <= 0) {
            return 0;
        }
        const std::int64_t across = (length + side - 1) / side;
        const std::int64_t index = tile % across;
        tile /= across;
        pixels *= std::min(side, length - index * side);
    }
    return pixels;
}

// The first tile (from 1) of a Rice-coded image whose codes would make CFITSIO's decoder read
// past the tile's bytes, or 0 when every tile stays inside its own. Tiles stored another way (an
// empty coded array) are not the decoder's business.
LONGLONG FirstOverrunningRiceTile(fitsfile* file) {
    const FITSfile& data = *file->Fptr;
    if (data.compress_type != RICE_1 || data.cn_compressed < 1) {
        return 0;
    }
    // The decoder CFITSIO picks: bytes of 1 or 2, and 4 for every other width.
    const int bytesPerPixel =
        data.rice_bytepix == 1 || data.rice_bytepix == 2 ? data.rice_bytepix : 4;
    int status = 0;
    LONGLONG rows = 0;
    fits_get_num_rowsll(file, &rows, &status);
    std::vector<std::uint8_t> bytes;
    for (LONGLONG row = 1; row <= rows && status == 0; ++row) {
        LONGLONG length = 0;
        LONGLONG offset = 0;
        if (fits_read_descriptll(file, data.cn_compressed, row, &length, &offset, &status) != 0) {
            return row;
        }
        if (length == 0) {
            continue;
        }
        try {
            bytes.resize(static_cast<std::size_t>(length));
        } catch (const std::bad_alloc&) {
            return row;
        }
        int anyNull = 0;
        if (fits_read_col(file, TBYTE, data.cn_compressed, row, 1, length, nullptr, bytes.data(),
                          &anyNull, &status) != 0 ||
            !RiceTileStaysInside(bytes.data(), bytes.size(), bytesPerPixel, data.rice_blocksize,
                                 TilePixels(data, row - 1))) {
            return row;
        }
    }
    return 0;
}

} // namespace

// The common 16-bit images of a plain file are read straight from the disk, a block of rows at a
// time, and converted as they arrive: CFITSIO's buffered copy, byte swap and scaling cost more
// than the conversion itself. The samples are big-endian; with BZERO 32768 the grey value (the
// high byte of raw + 32768) is the raw high byte with its top bit flipped, and with BZERO 0 it
// is raw / 256 truncated toward zero, as the library's path computes them.
// `runs` are (first row, row count) pairs; their rows go to `rgb` one after another.
// Returns 0 or 1 as ReadRows, or -1 when this path does not apply.
int FitsImage::ReadRunsDirectly(const std::vector<std::pair<int, int>>& runs, std::uint8_t* rgb,
                                bool unsignedData) {
    fitsfile* file = handle_->file;
    int status = 0;
    if (fits_is_compressed_image(file, &status) != 0 || status != 0) {
        return -1;
    }
    LONGLONG headStart = 0;
    LONGLONG dataStart = 0;
    LONGLONG dataEnd = 0;
    if (fits_get_hduaddrll(file, &headStart, &dataStart, &dataEnd, &status) != 0) {
        return -1;
    }
    if (!handle_->directTried) {
        handle_->directTried = true;
        FileDescriptor in;
        in.fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (in.fd >= 0 && IsPlainFitsFile(in.fd)) {
            std::swap(handle_->direct, in.fd);
        }
    }
    const int fd = handle_->direct;
    if (fd < 0) {
        return -1;
    }
    const std::size_t rowBytes = 2 * static_cast<std::size_t>(width);
    // About 256 KiB per read: the block stays in the processor's cache while it is converted.
    const int rowsPerRead = std::max(1, static_cast<int>((std::size_t{256} << 10) / rowBytes));
    int longest = 0;
    for (const auto& run : runs) {
        longest = std::max(longest, run.second);
    }
    std::vector<std::uint8_t> block;
    try {
        block.resize(rowBytes * static_cast<std::size_t>(std::min(rowsPerRead, longest)));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    std::uint8_t* out = rgb;
    for (const auto& [firstRow, rowCount] : runs) {
        const int endRow = firstRow + rowCount;
        for (int row = firstRow; row < endRow; row += rowsPerRead) {
            const int rows = std::min(rowsPerRead, endRow - row);
            const std::size_t bytes = rowBytes * static_cast<std::size_t>(rows);
            const std::int64_t got =
                ReadAt(fd, block.data(), bytes,
                       std::int64_t{dataStart} + static_cast<std::int64_t>(rowBytes) * row);
            if (got != static_cast<std::int64_t>(bytes)) {
                return PixelReadFailed(row, got < 0 ? std::strerror(errno) : "the file ends early");
            }
            const std::uint8_t* samples = block.data();
            const std::size_t count = bytes / 2;
            if (unsignedData) {
                out = WriteByteLaneAsRgb(count, samples, 2, 0, 0x80, out);
            } else {
                out = WriteGreyAsRgb(count, out, [samples](std::size_t i) -> std::uint32_t {
                    const auto raw =
                        static_cast<std::int16_t>(samples[2 * i] << 8 | samples[2 * i + 1]);
                    return static_cast<std::uint32_t>(raw / 256) & 0xFFu;
                });
            }
        }
    }
    return 0;
}

int FitsImage::ReadRowList(const std::vector<int>& rows, std::uint8_t* rgb, std::size_t size) {
    if (RgbSize() == 0 || bitpix == 0) {
        SetError("No image header has been read from '%s'", path);
        return 1;
    }
    if (bitpix != 16) {
        return -1; // the display stretch needs the whole image
    }
    std::vector<std::pair<int, int>> runs;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int row = rows[k];
        if (row < 0 || row >= height || (k > 0 && row <= rows[k - 1])) {
            SetError("Rows must be ascending rows of the %d x %d image", width, height);
            return 1;
        }
        if (!runs.empty() && runs.back().first + runs.back().second == row) {
            ++runs.back().second;
        } else {
            runs.emplace_back(row, 1);
        }
    }
    if (rgb == nullptr || size < static_cast<std::size_t>(width) * rows.size() * 3) {
        SetError("The picture buffer is too small for %d x %d pixels", width,
                 static_cast<int>(rows.size()));
        return 1;
    }
    if (rows.empty()) {
        return 0;
    }
    if (KeepOpen() != 0) {
        return 1;
    }
    const ReadMode mode = ChooseReadMode(handle_->file);
    if (mode == ReadMode::Float) {
        return -1;
    }
    return ReadRunsDirectly(runs, rgb, mode == ReadMode::Unsigned16);
}

FitsImage::FitsImage() = default;
FitsImage::~FitsImage() = default;

bool FitsImage::IsFitsName(const std::string& name) {
    std::string lower(FileNamePart(name));
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // ".fits" contains ".fit", so one search covers both endings.
    return lower.find(".fit") != std::string::npos;
}

std::uint8_t FitsImage::GreyFromPhysical(float value) {
    const float v = value * 0.00390625f; // value / 256, exact
    // Floats of magnitude 2^31 and more are multiples of 256: their low 8 bits are 0.
    if (!(std::fabs(v) < 2147483648.0f)) {
        return 0;
    }
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(v)) &
                                     0xFFu);
}

void FitsImage::Init(const std::string& newPath) {
    Close();
    std::snprintf(path, sizeof path, "%s", newPath.c_str());
    pathTooLong_ = newPath.size() >= sizeof path;
    error[0] = '\0';
    width = 0;
    height = 0;
    bitpix = 0;
    hduNumber_ = 0;
}

void FitsImage::Close() {
    handle_.reset();
}

std::size_t FitsImage::RgbSize() const {
    if (width <= 0 || height <= 0) {
        return 0;
    }
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
}

int FitsImage::PixelReadFailed(int row, const char* reason) {
    SetError("Unable to read pixels of header %d at row %d: %s", hduNumber_, row + 1, reason);
    return 1;
}

int FitsImage::PixelReadFailed(int row, int status) {
    char reason[FLEN_STATUS] = {};
    fits_get_errstatus(status, reason);
    return PixelReadFailed(row, reason);
}

void FitsImage::SetError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatFieldV(error, sizeof error, format, args);
    va_end(args);
    // The library keeps its own stack of messages for every failure; ours replaces them.
    fits_clear_errmsg();
}

int FitsImage::OpenFile() {
    handle_.reset();
    if (pathTooLong_) {
        SetError("File name too long (more than 255 characters): '%s'", path);
        return 1;
    }
    // Only a regular file: CFITSIO's open blocks forever on a FIFO and reads a device endlessly.
    std::error_code ec;
    const std::filesystem::file_status kind = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(kind)) {
        SetError("Unable to open file '%s': it is a folder", path);
        return 1;
    }
    if (std::filesystem::exists(kind) && !std::filesystem::is_regular_file(kind)) {
        SetError("Unable to open file '%s': it is not a regular file", path);
        return 1;
    }
    if (std::filesystem::is_regular_file(kind)) {
        const std::uint64_t size = std::filesystem::file_size(path, ec);
        if (const std::uint64_t claimed = ec ? 0 : ImpossibleUnpackedSize(path, size);
            claimed != 0) {
            SetError("Unable to open file '%s': %s", path,
                     ImpossibleUnpackedSizeReason(claimed, size).c_str());
            return 1;
        }
    }
    auto handle = std::make_unique<Handle>();
    int status = 0;
    // The disk-file open takes the name literally: "M57[Ha].fits" is that file, not a filter.
    if (fits_open_diskfile(&handle->file, LiteralDiskPath(path).c_str(), READONLY, &status) != 0) {
        handle->file = nullptr; // CFITSIO frees what it allocated on failure
        if (!std::filesystem::exists(kind)) {
            SetError("Unable to open file '%s': %s", path, std::strerror(ENOENT));
        } else {
            char reason[FLEN_STATUS] = {};
            fits_get_errstatus(status, reason);
            SetError("Unable to open file '%s': %s", path, reason);
        }
        return 1;
    }
    MoveToFirstDataUnit(handle->file);
    handle_ = std::move(handle);
    return 0;
}

int FitsImage::KeepOpen() {
    // The file read since its header was: the same file, however its name is used meanwhile.
    return handle_ ? 0 : OpenFile();
}

int FitsImage::ReadHeader() {
    if (OpenFile() != 0) {
        return 1;
    }
    fitsfile* file = handle_->file;
    int status = 0;
    fits_get_hdu_num(file, &hduNumber_);
    int type = 0;
    fits_get_hdu_type(file, &type, &status);
    status = 0;

    int keywordCount = 0;
    int position = 0;
    if (fits_get_hdrpos(file, &keywordCount, &position, &status) != 0) {
        SetError("Unable to get number of keywords in header %d", hduNumber_);
        return 1;
    }
    for (int i = 1; i <= keywordCount; ++i) {
        char name[FLEN_KEYWORD] = {};
        char value[FLEN_VALUE] = {};
        char comment[FLEN_COMMENT] = {};
        if (fits_read_keyn(file, i, name, value, comment, &status) != 0) {
            SetError("Unable to read keyword %d:%d", hduNumber_, i);
            return 1;
        }
    }
    // The size and sample width as CFITSIO itself lays out the data: the first of two NAXIS1
    // cards, and the image inside a tile-compressed unit (whose own cards describe a table).
    int naxis = 0;
    LONGLONG axes[2] = {0, 0};
    if (fits_get_img_paramll(file, 2, &bitpix, &naxis, axes, &status) != 0) {
        char reason[FLEN_STATUS] = {};
        fits_get_errstatus(status, reason);
        SetError("Unable to read the image size in header %d: %s", hduNumber_, reason);
        return 1;
    }
    if (naxis < 1) {
        axes[0] = 0;
    }
    if (naxis < 2) {
        axes[1] = 0;
    }
    if (axes[0] > kMaxSide || axes[1] > kMaxSide || axes[0] < 0 || axes[1] < 0) {
        SetError("Unsupported image size: %lld x %lld pixels", static_cast<long long>(axes[0]),
                 static_cast<long long>(axes[1]));
        return 1;
    }
    width = static_cast<std::int32_t>(axes[0]);
    height = static_cast<std::int32_t>(axes[1]);

    if (bitpix == 0 || width == 0 || height == 0) {
        SetError("Header info missing: %d %d %d", bitpix, width, height);
        return 1;
    }
    if (bitpix != 8 && bitpix != 16 && bitpix != 32 && bitpix != 64 && bitpix != -32 &&
        bitpix != -64) {
        SetError("Only 16-bit monochrome images are supported!");
        return 1;
    }
    return CheckSize();
}

// Refuses, before anyone allocates a picture for it, a size that is negative, absurd, or
// larger than the data the file actually holds.
int FitsImage::CheckTilesInHeap() {
    fitsfile* file = handle_->file;
    int status = 0;
    LONGLONG heapSize = 0;
    LONGLONG rows = 0;
    int columns = 0;
    if (fits_read_key(file, TLONGLONG, "PCOUNT", &heapSize, nullptr, &status) != 0 ||
        fits_get_num_rowsll(file, &rows, &status) != 0 ||
        fits_get_num_cols(file, &columns, &status) != 0) {
        char reason[FLEN_STATUS] = {};
        fits_get_errstatus(status, reason);
        SetError("Unable to read the compressed image's table in header %d: %s", hduNumber_,
                 reason);
        return 1;
    }
    for (int column = 1; column <= columns; ++column) {
        int type = 0;
        LONGLONG repeat = 0;
        LONGLONG width = 0;
        status = 0;
        if (fits_get_coltypell(file, column, &type, &repeat, &width, &status) != 0 || type >= 0) {
            continue; // only arrays of variable length point into the heap
        }
        for (LONGLONG row = 1; row <= rows; ++row) {
            LONGLONG length = 0;
            LONGLONG offset = 0;
            status = 0;
            if (fits_read_descriptll(file, column, row, &length, &offset, &status) != 0 ||
                length < 0 || offset < 0 || width < 0 || offset > heapSize ||
                (width > 0 && length > (heapSize - offset) / width)) {
                SetError("Tile %lld of the compressed image lies outside the file's data (the "
                         "file is damaged)",
                         static_cast<long long>(row));
                return 1;
            }
        }
    }
    return 0;
}

int FitsImage::CheckSize() {
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide ||
        std::int64_t{width} * height > kMaxPixels) {
        SetError("Unsupported image size: %d x %d pixels", width, height);
        return 1;
    }
    int status = 0;
    if (fits_is_compressed_image(handle_->file, &status) != 0) {
        // CFITSIO allocates from a tile's place in the heap before it reads it, and its Rice
        // decoder trusts a tile's codes to end inside the tile: both are checked first.
        if (CheckTilesInHeap() != 0) {
            return 1;
        }
        if (const LONGLONG tile = FirstOverrunningRiceTile(handle_->file); tile != 0) {
            SetError("Tile %lld of the compressed image holds fewer bytes than its pixels need "
                     "(the file is damaged)",
                     static_cast<long long>(tile));
            return 1;
        }
        return 0;
    }
    status = 0;
    LONGLONG headStart = 0;
    LONGLONG dataStart = 0;
    LONGLONG dataEnd = 0;
    fits_get_hduaddrll(handle_->file, &headStart, &dataStart, &dataEnd, &status);
    // The size CFITSIO sees: a gzip-compressed file is read decompressed.
    const LONGLONG fileSize = handle_->file->Fptr->logfilesize;
    if (status == 0) {
        const std::int64_t needed =
            std::int64_t{dataStart} + std::int64_t{width} * height * (std::abs(bitpix) / 8);
        if (needed > static_cast<std::int64_t>(fileSize)) {
            SetError("The file is too short for its %d x %d image (%lld of %lld bytes)", width,
                     height, static_cast<long long>(fileSize), static_cast<long long>(needed));
            return 1;
        }
    }
    return 0;
}

int FitsImage::ReadPixels(std::vector<std::uint8_t>& rgb) {
    rgb.resize(RgbSize());
    return ReadPixels(rgb.data(), rgb.size());
}

int FitsImage::ReadPixels(std::uint8_t* rgb, std::size_t size) {
    return ReadRows(0, height, rgb, size);
}

int FitsImage::CheckReadable() {
    if (RgbSize() == 0 || bitpix == 0) {
        SetError("No image header has been read from '%s'", path);
        return 1;
    }
    return KeepOpen();
}

int FitsImage::ReadSamples(std::vector<float>& samples) {
    if (CheckReadable() != 0) {
        return 1;
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    try {
        // Every sample is written by the read: no need to clear them first.
        samples.resize(count);
    } catch (const std::bad_alloc&) {
        SetError("Out of memory!");
        return 1;
    }
    return ReadSampleRows(0, height, samples.data(), samples.size());
}

int FitsImage::ReadSampleRows(int firstRow, int rowCount, float* samples, std::size_t count) {
    if (CheckReadable() != 0) {
        return 1;
    }
    const std::size_t rowLength = static_cast<std::size_t>(width);
    if (firstRow < 0 || rowCount < 1 || firstRow > height - rowCount) {
        SetError("Rows %d to %d are not in the %d x %d image.", firstRow + 1, firstRow + rowCount,
                 width, height);
        return 1;
    }
    if (samples == nullptr || count < rowLength * static_cast<std::size_t>(rowCount)) {
        SetError("The sample buffer is too small for %d x %d pixels.", width, rowCount);
        return 1;
    }
    fitsfile* file = handle_->file;
    // Whole rows per call, as for the picture.
    const int rowsPerCall = std::max(1, static_cast<int>(65536 / rowLength));
    const int end = firstRow + rowCount;
    for (int row = firstRow; row < end; row += rowsPerCall) {
        const int rows = std::min(rowsPerCall, end - row);
        const std::size_t n = rowLength * static_cast<std::size_t>(rows);
        const LONGLONG first = LONGLONG{row} * width + 1;
        int status = 0;
        int anyNull = 0;
        // Blank samples (BLANK of an integer image, NaN of a float one) become NaN: no data.
        float nullValue = std::numeric_limits<float>::quiet_NaN();
        fits_read_img(file, TFLOAT, first, static_cast<LONGLONG>(n), &nullValue,
                      samples + static_cast<std::size_t>(row - firstRow) * rowLength, &anyNull,
                      &status);
        if (status == NUM_OVERFLOW) {
            status = 0; // clipped to +-FLT_MAX
        }
        if (status != 0) {
            return PixelReadFailed(row, status);
        }
    }
    return 0;
}

void FitsImage::PictureFromSamples(const std::vector<float>& samples, std::uint8_t* rgb) const {
    const std::size_t count = static_cast<std::size_t>(std::max(width, 0)) *
                              static_cast<std::size_t>(std::max(height, 0));
    if (rgb == nullptr || samples.size() < count || count == 0) {
        return;
    }
    if (bitpix == 16) {
        WriteGreyAsRgb(count, rgb, [&](std::size_t i) -> std::uint32_t {
            return GreyFromPhysical(samples[i]);
        });
        return;
    }
    SampleFrame frame;
    frame.width = width;
    frame.height = height;
    frame.values.assign(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(count));
    StretchFrameToRgb(frame, StretchCurve::Asinh, rgb);
}

// Any width but 16 bits: the display stretch needs the whole image's percentiles, so the image
// is read whole and the rows are taken from its picture.
int FitsImage::ReadStretchedRows(int firstRow, int rowCount, std::uint8_t* rgb) {
    std::vector<float> samples;
    if (ReadSamples(samples) != 0) {
        return 1;
    }
    std::vector<std::uint8_t> picture;
    try {
        picture.resize(RgbSize());
    } catch (const std::bad_alloc&) {
        SetError("Out of memory!");
        return 1;
    }
    PictureFromSamples(samples, picture.data());
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::copy_n(picture.begin() + static_cast<std::ptrdiff_t>(rowBytes * firstRow),
                rowBytes * static_cast<std::size_t>(rowCount), rgb);
    return 0;
}

int FitsImage::ReadRows(int firstRow, int rowCount, std::uint8_t* rgb, std::size_t size) {
    if (RgbSize() == 0 || bitpix == 0) {
        SetError("No image header has been read from '%s'", path);
        return 1;
    }
    if (firstRow < 0 || rowCount < 1 || firstRow > height - rowCount) {
        SetError("Rows %d to %d are not in the %d x %d image", firstRow + 1, firstRow + rowCount,
                 width, height);
        return 1;
    }
    const std::size_t needed =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(rowCount) * 3;
    if (rgb == nullptr || size < needed) {
        SetError("The picture buffer is too small for %d x %d pixels", width, rowCount);
        return 1;
    }
    if (bitpix != 16) {
        return ReadStretchedRows(firstRow, rowCount, rgb);
    }
    if (KeepOpen() != 0) {
        return 1;
    }
    fitsfile* file = handle_->file;
    const ReadMode mode = ChooseReadMode(file);
    if (mode != ReadMode::Float) {
        const int direct =
            ReadRunsDirectly({{firstRow, rowCount}}, rgb, mode == ReadMode::Unsigned16);
        if (direct >= 0) {
            return direct;
        }
    }

    // A few rows per call: one library call per pixel costs ~40 times as much.
    const std::size_t rowLength = static_cast<std::size_t>(width);
    const int rowsPerCall = std::max(1, static_cast<int>(65536 / rowLength));
    std::vector<std::uint16_t> unsignedSamples;
    std::vector<std::int16_t> signedSamples;
    std::vector<float> floatSamples;
    const std::size_t chunk = rowLength * static_cast<std::size_t>(rowsPerCall);
    switch (mode) {
    case ReadMode::Unsigned16:
        unsignedSamples.resize(chunk);
        break;
    case ReadMode::Signed16:
        signedSamples.resize(chunk);
        break;
    case ReadMode::Float:
        floatSamples.resize(chunk);
        break;
    }

    std::uint8_t* out = rgb;
    const int endRow = firstRow + rowCount;
    for (int row = firstRow; row < endRow; row += rowsPerCall) {
        const int rows = std::min(rowsPerCall, endRow - row);
        const std::size_t count = rowLength * static_cast<std::size_t>(rows);
        const LONGLONG first = LONGLONG{row} * width + 1;
        int status = 0;
        int anyNull = 0;
        switch (mode) {
        case ReadMode::Unsigned16: {
            unsigned short nullValue = 0; // 0: no substitution of blank samples
            fits_read_img(file, TUSHORT, first, static_cast<LONGLONG>(count), &nullValue,
                          unsignedSamples.data(), &anyNull, &status);
            break;
        }
        case ReadMode::Signed16: {
            short nullValue = 0;
            fits_read_img(file, TSHORT, first, static_cast<LONGLONG>(count), &nullValue,
                          signedSamples.data(), &anyNull, &status);
            break;
        }
        case ReadMode::Float: {
            float nullValue = 0.0f;
            fits_read_img(file, TFLOAT, first, static_cast<LONGLONG>(count), &nullValue,
                          floatSamples.data(), &anyNull, &status);
            // Values beyond the float range arrive clipped to +-FLT_MAX with this status;
            // they convert like every other value too large for an integer.
            if (status == NUM_OVERFLOW) {
                status = 0;
            }
            break;
        }
        }
        if (status != 0) {
            return PixelReadFailed(row, status);
        }
        switch (mode) {
        case ReadMode::Unsigned16:
            // The high byte of a native 16-bit value is its second byte (little-endian).
            out = WriteByteLaneAsRgb(
                count, reinterpret_cast<const std::uint8_t*>(unsignedSamples.data()), 2, 1, 0, out);
            break;
        case ReadMode::Signed16:
            // Integer division truncates toward zero, as the float conversion does.
            out = WriteGreyAsRgb(count, out, [&](std::size_t i) -> std::uint32_t {
                return static_cast<std::uint32_t>(signedSamples[i] / 256) & 0xFFu;
            });
            break;
        case ReadMode::Float:
            out = WriteGreyAsRgb(count, out, [&](std::size_t i) -> std::uint32_t {
                return GreyFromPhysical(floatSamples[i]);
            });
            break;
        }
    }
    return 0;
}
