#pragma once
// Reader of monochrome 8- and 16-bit SER videos: converts one frame at a time into an 8-bit
// grey picture, three equal bytes (R = G = B) per pixel, rows top to bottom.
//
// One instance is reused for every video: Reset(), Open(path), then ReadNextFrame for each
// step forwards; StepBack(2) followed by ReadNextFrame shows the previous frame. Open returns a
// truth value, the other operations 0 for success and 1 for failure; `error` holds the text of
// the last failure. The reader never shows anything itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The 178-byte file header, little-endian on disk. The width, height and frame count are
// 32-bit fields and are read whole.
struct SerHeader {
    static constexpr std::size_t kSize = 178;

    char fileId[14] = {};          // "LUCAM-RECORDER", no terminator
    std::int32_t luId = 0;         // camera series, not used
    std::int32_t colorId = 0;      // 0 = monochrome
    std::int32_t littleEndian = 0; // ignored: writers set it inconsistently, samples are LE
    std::int32_t imageWidth = 0;
    std::int32_t imageHeight = 0;
    std::int32_t pixelDepth = 0; // bits per plane
    std::int32_t frameCount = 0;
    char observer[40] = {};
    char instrument[40] = {};
    char telescope[40] = {};
    std::int64_t dateTime = 0;
    std::int64_t dateTimeUtc = 0;
};

class SerFile {
public:
    // Limits of what the reader accepts before it allocates a frame.
    static constexpr int kMaxSide = 1 << 16;
    static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

    SerFile();
    ~SerFile();
    SerFile(const SerFile&) = delete;
    SerFile& operator=(const SerFile&) = delete;

    // True when the file name (the path's last part) contains ".ser" in any letter case
    // ("JUPITER.SER" as "jupiter.ser", as FITS names are taken).
    static bool IsSerName(const std::string& name);

    // Closes the file, frees the frame and clears path, error and header; frameIndex -1.
    void Reset();
    // Opens and checks a video (only the header is read; anything but a regular file is
    // refused); true on success (frameIndex -1, so the next ReadNextFrame
    // reads frame 0), false with `error` set and no file kept open.
    bool Open(const std::string& path);
    // Reads the frame after frameIndex into `rgb` (width * height * 3 bytes at least).
    // 1 with "No more frames." after the last one, or with an error text when the frame
    // cannot be read completely; the buffer and frameIndex are then left as they were.
    int ReadNextFrame(std::uint8_t* rgb, std::size_t size);
    // Resizes `rgb` to width * height * 3 bytes and reads into it.
    int ReadNextFrame(std::vector<std::uint8_t>& rgb);
    // The samples of the frame last read (0 ... 255 or 0 ... 65535), one float per pixel, row
    // after row; 1 before the first frame is read.
    int FrameSamples(std::vector<float>& samples) const;

    // Reads the samples of rows firstRow ... firstRow + rowCount - 1 of frame `frame` (from 0)
    // straight into `samples` (width * rowCount floats at least, 0 ... 255 or 0 ... 65535, row
    // after row) without making their picture; frameIndex and the frame FrameSamples gives stay.
    // The raw bytes go through `raw`, which callers reading many frames keep, so no frame costs
    // an allocation. Same failures as ReadFrameRows.
    int ReadFrameSamples(int frame, int firstRow, int rowCount, float* samples, std::size_t count,
                         std::vector<std::uint8_t>& raw);

    // Reads rows firstRow ... firstRow + rowCount - 1 of frame `frame` (from 0) into `rgb`
    // (width * rowCount * 3 bytes at least), as ReadNextFrame converts them; frameIndex stays.
    int ReadFrameRows(int frame, int firstRow, int rowCount, std::uint8_t* rgb, std::size_t size);
    // Moves back n frames (frameIndex - n); refused (1, no message) when frameIndex < 1 or
    // when the step would go before the first frame.
    int StepBack(int n);

    bool IsOpen() const { return fd_ >= 0; }
    int Width() const { return header.imageWidth; }
    int Height() const { return header.imageHeight; }
    int FrameCount() const { return header.frameCount; }
    // Whole frames the file really holds (at most FrameCount()): a header can promise more.
    int FramesInFile() const { return static_cast<int>(framesInFile_); }
    // Bytes ReadNextFrame writes: width * height * 3 (0 without an open video).
    std::size_t RgbSize() const;

    char path[256] = {};
    char error[256] = {};
    SerHeader header;
    std::int32_t frameIndex = -1; // frame last read, -1 before the first
    std::int32_t bytesPerPixel = 0;

private:
    bool Refuse(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void SetError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void CloseFile();

    int fd_ = -1;
    std::int64_t fileSize_ = 0;
    std::int64_t frameBytes_ = 0;

    // Reads `size` bytes of frame `frame` from `offsetInFrame`; 1 with the error set when they
    // are not all there.
    int ReadFrameBytes(int frame, std::int64_t offsetInFrame, std::uint8_t* data, std::size_t size);
    // An open file, a frame of the video and rows of the frame; 1 with the error set otherwise.
    int CheckFrameRows(int frame, int firstRow, int rowCount);
    std::int64_t framesInFile_ = 0;
    std::vector<std::uint8_t> frame_; // raw samples of the current frame, in file order
};
