#pragma once
// Reader of monochrome FITS images (BITPIX 8, 16, 32, 64, -32 and -64): turns the first image
// plane of a file into an 8-bit grey picture, three equal bytes (R = G = B) per pixel, FITS row
// 1 as the top row, and on request into its physical sample values (after BSCALE and BZERO).
// A 16-bit image is shown as the high byte of each sample; every other sample width is shown
// through the automatic display stretch (core/Stretch.h), since its range says nothing about
// which values are bright.
//
// Calling order: Init(path), ReadHeader(); on success allocate width * height * 3 bytes and
// ReadPixels(buffer); Close() (or let the object go out of scope) in every case. Reads after
// the header use the file as opened for it, so the header is parsed once and a file renamed or
// removed meanwhile is still the one read; after Close() a read opens the path again. Operations
// return 0 for success and 1 for failure; on failure `error` holds the text for the user.
// The reader never shows anything itself.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class FitsImage {
public:
    // Limits of what the reader accepts before it lets anyone allocate a picture.
    static constexpr int kMaxSide = 1 << 16;                          // pixels per side
    static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28; // 268 M pixels, 805 MB RGB

    FitsImage();
    ~FitsImage();
    FitsImage(const FitsImage&) = delete;
    FitsImage& operator=(const FitsImage&) = delete;

    // True when the lower-cased file name (the path's last part) contains ".fit" (so also
    // ".fits") anywhere.
    static bool IsFitsName(const std::string& name);

    // Grey value of one physical sample: the low 8 bits of value / 256 truncated toward zero.
    // 0 ... 65535 gives 0 ... 255; -256 gives 255. Values whose quotient lies outside the
    // 32-bit integer range wrap the same way, computed exactly: such floats are multiples of
    // 256, so they give 0; NaN gives 0 too.
    static std::uint8_t GreyFromPhysical(float value);

    // Copies the path and clears error, width, height and bitpix. A path longer than 255
    // characters is kept out (ReadHeader then refuses it) rather than cut to another name.
    void Init(const std::string& path);
    // Opens the file as a plain disk file ("[" and "]" are part of the name; anything but a
    // regular file is refused), moves to the first header-data unit that holds an image and
    // takes BITPIX, NAXIS1 and NAXIS2 as CFITSIO reads them (also from a tile-compressed image).
    // The file stays open on success and after most failures.
    int ReadHeader();
    // The image's physical values (BSCALE and BZERO applied), one float per pixel, width *
    // height of them, row after row; blank samples (an integer image's BLANK value, a float
    // image's NaN) are NaN, no data.
    int ReadSamples(std::vector<float>& samples);
    // The physical values of rows firstRow ... firstRow + rowCount - 1 only (from 0, top row
    // first) into `samples`, which must hold width * rowCount floats: what ReadSamples gives for
    // those rows.
    int ReadSampleRows(int firstRow, int rowCount, float* samples, std::size_t count);
    // The grey picture made from samples already read by ReadSamples (width * height of them):
    // the high-byte rule for a 16-bit image, the display stretch for any other sample width.
    void PictureFromSamples(const std::vector<float>& samples, std::uint8_t* rgb) const;

    // Fills `size` bytes at `rgb`, which must hold width * height * 3 bytes.
    int ReadPixels(std::uint8_t* rgb, std::size_t size);
    // Fills rows firstRow ... firstRow + rowCount - 1 (from 0, top row first) into `rgb`, which
    // must hold width * rowCount * 3 bytes: what ReadPixels writes for those rows.
    int ReadRows(int firstRow, int rowCount, std::uint8_t* rgb, std::size_t size);
    // Fills the listed rows (ascending, from 0) into `rgb` one after another (rows.size() *
    // width * 3 bytes), as ReadPixels converts them, when the file's samples can be read
    // straight from the disk (a plain 16-bit image, unscaled). 0 or 1 as ReadRows; -1 (nothing
    // read, no message) when they cannot: the whole picture must then be read with ReadPixels.
    int ReadRowList(const std::vector<int>& rows, std::uint8_t* rgb, std::size_t size);
    // Resizes `rgb` to width * height * 3 bytes and fills it.
    int ReadPixels(std::vector<std::uint8_t>& rgb);
    void Close();

    bool IsOpen() const { return handle_ != nullptr; }
    // Bytes ReadPixels writes: width * height * 3 (0 before a good header).
    std::size_t RgbSize() const;

    char path[256] = {};
    char error[256] = {};
    std::int32_t width = 0;  // NAXIS1
    std::int32_t height = 0; // NAXIS2
    std::int32_t bitpix = 0; // BITPIX

private:
    struct Handle; // the open CFITSIO file, closed by its destructor

    int OpenFile();
    // The file as opened for its header, or opened again when it was closed.
    int KeepOpen();
    int CheckSize();
    int CheckTilesInHeap();
    int CheckReadable();
    int ReadStretchedRows(int firstRow, int rowCount, std::uint8_t* rgb);
    int ReadRunsDirectly(const std::vector<std::pair<int, int>>& runs, std::uint8_t* rgb,
                         bool unsignedData);
    void SetError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Sets the message for a failure met reading row `row` (from 0), with its reason or
    // CFITSIO status; returns 1.
    int PixelReadFailed(int row, const char* reason);
    int PixelReadFailed(int row, int status);

    std::unique_ptr<Handle> handle_;
    bool pathTooLong_ = false;
    int hduNumber_ = 0;
};
