/*
 * Reads monochrome 8- or 16-bit SER videos into grey RGB pictures or float samples. Open checks
 * the fixed header, refuses anything it cannot read and records the frame geometry. ReadNextFrame
 * then walks frames in order and keeps the last frame's bytes in frame_ for FrameSamples.
 * ReadFrameRows and ReadFrameSamples read any rows of any frame through CheckFrameRows without
 * moving that position. Every read goes through ReadFrameBytes, which finds a frame at the header
 * size plus its index times the frame's byte size. Failures leave a message in `error`: the read
 * methods return 1 and Open returns false.
 */
#include "sources/SerFile.h"
#include "sources/FileRead.h"
#include "sources/GreyRgb.h"

#include "core/base/FileNames.h"
#include "core/base/FixedText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

static_assert(sizeof(off_t) == 8, "SER videos of several GB need 64-bit file offsets");

namespace {

// Only its 14 characters are compared; sizeof counts the terminating zero, hence the - 1 in Open.
const char kFileId[] = "LUCAM-RECORDER";

// Little-endian whatever the machine: the bytes 00 02 00 00 give 512.
std::int32_t Int32At(const std::uint8_t* bytes) {
    const std::uint32_t value = std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) |
                                (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[3]} << 24);
    return static_cast<std::int32_t>(value);
}

std::int64_t Int64At(const std::uint8_t* bytes) {
    std::uint64_t value = 0;
    // The loop runs from the last byte down, so bytes[0] ends as the lowest byte, which makes this
    // little-endian as well.
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | bytes[i];
    }
    return static_cast<std::int64_t>(value);
}

// Grey values of `pixels` samples as RGB: 8-bit samples as they are, little-endian 16-bit ones
// by their high byte (the sample divided by 256).
void ConvertSamples(const std::uint8_t* samples, std::size_t pixels, int bytesPerPixel,
                    std::uint8_t* rgb) {
    // Offset 1 of a two-byte little-endian sample is its high byte: 0x1234, stored as 34 12, gives
    // grey 0x12.
    if (bytesPerPixel == 2) {
        WriteByteLaneAsRgb(pixels, samples, 2, 1, 0, rgb);
    } else {
        WriteByteLaneAsRgb(pixels, samples, 1, 0, 0, rgb);
    }
}

// Field places of the fixed header: the 14-byte id, seven 32-bit integers from byte 14, texts
// starting at 42, 82 and 122, and two 64-bit times at 162 and 170 that end at byte 178.
SerHeader ParseHeader(const std::uint8_t* raw) {
    SerHeader header;
    std::memcpy(header.fileId, raw, sizeof header.fileId);
    header.luId = Int32At(raw + 14);
    header.colorId = Int32At(raw + 18);
    header.littleEndian = Int32At(raw + 22);
    header.imageWidth = Int32At(raw + 26);
    header.imageHeight = Int32At(raw + 30);
    header.pixelDepth = Int32At(raw + 34);
    header.frameCount = Int32At(raw + 38);
    std::memcpy(header.observer, raw + 42, sizeof header.observer);
    std::memcpy(header.instrument, raw + 82, sizeof header.instrument);
    std::memcpy(header.telescope, raw + 122, sizeof header.telescope);
    header.dateTime = Int64At(raw + 162);
    header.dateTimeUtc = Int64At(raw + 170);
    return header;
}

} // namespace

SerFile::SerFile() = default;

SerFile::~SerFile() {
    CloseFile();
}

bool SerFile::IsSerName(const std::string& name) {
    std::string lower(FileNamePart(name));
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The ending is looked for anywhere and in any case: "Run.SER" and "run.ser.old" both match.
    return lower.find(".ser") != std::string::npos;
}

// An fd_ of -1 marks that no file is open; RgbSize and every read method test it.
void SerFile::CloseFile() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void SerFile::Reset() {
    CloseFile();
    frame_.clear();
    // shrink_to_fit gives back the memory of the previous video's frame, which clear alone would
    // keep.
    frame_.shrink_to_fit();
    fileSize_ = 0;
    frameBytes_ = 0;
    framesInFile_ = 0;
    path[0] = '\0';
    error[0] = '\0';
    header = SerHeader{};
    frameIndex = -1;
    bytesPerPixel = 0;
}

std::size_t SerFile::RgbSize() const {
    if (fd_ < 0) {
        return 0;
    }
    // Three bytes per pixel: a 640 x 480 frame needs 921600.
    return static_cast<std::size_t>(header.imageWidth) *
           static_cast<std::size_t>(header.imageHeight) * 3;
}

void SerFile::SetError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatFieldV(error, sizeof error, format, args);
    va_end(args);
}

// Used as `return Refuse(...)` in Open. Besides writing the message, it closes the file so that no
// read works from the half-parsed header, and it drops the frame buffer.
bool SerFile::Refuse(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatFieldV(error, sizeof error, format, args);
    va_end(args);
    CloseFile();
    frame_.clear();
    bytesPerPixel = 0;
    return false;
}

bool SerFile::Open(const std::string& newPath) {
    Reset();
    std::snprintf(path, sizeof path, "%s", newPath.c_str());
    // Checked after the copy, so the message shows the truncated name.
    if (newPath.size() >= sizeof path) {
        return Refuse("File name too long (more than 255 characters): '%s'", path);
    }
    // Without O_NONBLOCK opening a FIFO waits for a writer forever; anything but a regular
    // file is refused before a byte is read.
    fd_ = ::open(newPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (fd_ < 0 || fstat(fd_, &info) != 0) {
        return Refuse("Unable to open '%s': %s", path, std::strerror(errno));
    }
    if (S_ISDIR(info.st_mode)) {
        return Refuse("Unable to open '%s': it is a folder", path);
    }
    if (!S_ISREG(info.st_mode)) {
        return Refuse("Unable to open '%s': it is not a regular file", path);
    }
    fileSize_ = info.st_size;

    std::uint8_t raw[SerHeader::kSize] = {};
    // The id test comes first, so a short non-SER file gets the plain message and only a file that
    // starts like SER is told its header is incomplete.
    const std::int64_t got = ReadAt(fd_, raw, sizeof raw, 0);
    if (got < static_cast<std::int64_t>(sizeof kFileId - 1) ||
        std::memcmp(raw, kFileId, sizeof kFileId - 1) != 0) {
        return Refuse("Not a valid SER file.");
    }
    if (got < static_cast<std::int64_t>(SerHeader::kSize)) {
        return Refuse("Not a valid SER file: the header is incomplete.");
    }
    header = ParseHeader(raw);

    // Only the low 16 bits of the colour field are tested, and any value there but 0 is refused.
    if ((header.colorId & 0xFFFF) != 0) {
        return Refuse("Only monochrome files are currently supported.");
    }
    // The whole field: a depth with bits set above the low 16 is no 8 or 16.
    switch (header.pixelDepth) {
    case 8:
        bytesPerPixel = 1;
        break;
    case 16:
        bytesPerPixel = 2;
        break;
    default:
        return Refuse("Only 8 and 16-bit files are supported.");
    }
    const std::int32_t w = header.imageWidth;
    const std::int32_t h = header.imageHeight;
    if (w <= 0 || h <= 0) {
        return Refuse("Invalid SER frame size: %d x %d pixels.", w, h);
    }
    // The product is formed in 64 bits, because the product of two 32-bit sides can overflow an
    // int.
    if (w > kMaxSide || h > kMaxSide || std::int64_t{w} * h > kMaxPixels) {
        return Refuse("Unsupported SER frame size: %d x %d pixels.", w, h);
    }
    if (header.frameCount <= 0) {
        return Refuse("Invalid SER frame count: %d.", header.frameCount);
    }
    // For 640 x 480 at 16 bits this is 614400 bytes, and the file must hold the header and at
    // least one such frame.
    const std::int64_t frameBytes = std::int64_t{w} * h * bytesPerPixel;
    if (fileSize_ < static_cast<std::int64_t>(SerHeader::kSize) + frameBytes) {
        return Refuse("The file is too short for one %d x %d frame.", w, h);
    }
    frameBytes_ = frameBytes;
    // The frames the file really holds, capped at the header's count: a file with the header and
    // 2.5 frames' worth of bytes gives 2.
    framesInFile_ = std::min<std::int64_t>(
        header.frameCount, (fileSize_ - static_cast<std::int64_t>(SerHeader::kSize)) / frameBytes);
    frameIndex = -1;
    return true;
}

namespace {

// Little-endian samples of 1 or 2 bytes as floats, the frame's own values.
void SamplesFromBytes(const std::uint8_t* raw, std::size_t pixels, int bytesPerPixel,
                      float* samples) {
    if (bytesPerPixel == 2) {
        for (std::size_t i = 0; i < pixels; ++i) {
            samples[i] = static_cast<float>(raw[2 * i] | (raw[2 * i + 1] << 8));
        }
    } else {
        for (std::size_t i = 0; i < pixels; ++i) {
            samples[i] = static_cast<float>(raw[i]);
        }
    }
}

} // namespace

int SerFile::ReadNextFrame(std::vector<std::uint8_t>& rgb) {
    // RgbSize is 0 when no file is open; the call below then reports that.
    rgb.resize(RgbSize());
    return ReadNextFrame(rgb.data(), rgb.size());
}

int SerFile::ReadNextFrame(std::uint8_t* rgb, std::size_t size) {
    if (fd_ < 0) {
        SetError("No SER file is open.");
        return 1;
    }
    // The header's count bounds the walk, so a frame the file is too short for fails in
    // ReadFrameBytes as ending early.
    if (frameIndex + 1 >= header.frameCount) {
        SetError("No more frames.");
        return 1;
    }
    if (rgb == nullptr || size < RgbSize()) {
        SetError("The picture buffer is too small for %d x %d pixels.", header.imageWidth,
                 header.imageHeight);
        return 1;
    }
    // The frame buffer is allocated at the first read: opening a video only to learn its size
    // costs no memory.
    if (frame_.size() != static_cast<std::size_t>(frameBytes_)) {
        try {
            frame_.assign(static_cast<std::size_t>(frameBytes_), 0);
        } catch (const std::bad_alloc&) {
            SetError("Out of memory!");
            return 1;
        }
    }
    const std::int32_t next = frameIndex + 1;
    // One read per frame: a call per sample costs far more than the conversion.
    if (ReadFrameBytes(next, 0, frame_.data(), frame_.size()) != 0) {
        return 1;
    }

    ConvertSamples(frame_.data(), frame_.size() / static_cast<std::size_t>(bytesPerPixel),
                   bytesPerPixel, rgb);
    // The position moves only after a full read, so the next call retries a frame that failed.
    frameIndex = next;
    return 0;
}

int SerFile::FrameSamples(std::vector<float>& samples) const {
    // Needs a frame read by ReadNextFrame: frame_ holds that frame's bytes, however frameIndex has
    // moved since.
    if (frameIndex < 0 || frame_.empty() || bytesPerPixel < 1) {
        return 1;
    }
    const std::size_t pixels = frame_.size() / static_cast<std::size_t>(bytesPerPixel);
    samples.resize(pixels);
    SamplesFromBytes(frame_.data(), pixels, bytesPerPixel, samples.data());
    return 0;
}

int SerFile::ReadFrameSamples(int frame, int firstRow, int rowCount, float* samples,
                              std::size_t count, std::vector<std::uint8_t>& raw) {
    if (CheckFrameRows(frame, firstRow, rowCount) != 0) {
        return 1;
    }
    const int width = header.imageWidth;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(rowCount);
    if (samples == nullptr || count < pixels) {
        SetError("The sample buffer is too small for %d x %d pixels.", width, rowCount);
        return 1;
    }
    const std::size_t bytes = pixels * static_cast<std::size_t>(bytesPerPixel);
    // `raw` belongs to the caller and is kept between calls, so reading the same number of rows
    // again allocates nothing.
    if (raw.size() != bytes) {
        try {
            raw.resize(bytes);
        } catch (const std::bad_alloc&) {
            SetError("Out of memory!");
            return 1;
        }
    }
    const std::int64_t rowBytes = std::int64_t{width} * bytesPerPixel;
    // firstRow * rowBytes is computed in 64 bits; at width 640 and 16 bits, row 10 starts 12800
    // bytes into the frame.
    if (ReadFrameBytes(frame, firstRow * rowBytes, raw.data(), raw.size()) != 0) {
        return 1;
    }
    SamplesFromBytes(raw.data(), pixels, bytesPerPixel, samples);
    return 0;
}

int SerFile::CheckFrameRows(int frame, int firstRow, int rowCount) {
    if (fd_ < 0) {
        SetError("No SER file is open.");
        return 1;
    }
    if (frame < 0 || frame >= header.frameCount) {
        SetError("Frame %d is not in the video (frames 0 to %d).", frame, header.frameCount - 1);
        return 1;
    }
    const int height = header.imageHeight;
    // Comparing with height - rowCount avoids adding two ints: with height 480 and 100 rows,
    // firstRow may be 0 to 380. Row numbers in the message are 1-based.
    if (firstRow < 0 || rowCount < 1 || firstRow > height - rowCount) {
        SetError("Rows %d to %d are not in the %d x %d frame.", firstRow + 1, firstRow + rowCount,
                 header.imageWidth, height);
        return 1;
    }
    return 0;
}

int SerFile::ReadFrameBytes(int frame, std::int64_t offsetInFrame, std::uint8_t* data,
                            std::size_t size) {
    // Computed in 64 bits: frame 4000 of 614400-byte frames lies past 2^31 bytes.
    const std::int64_t offset = static_cast<std::int64_t>(SerHeader::kSize) +
                                std::int64_t{frame} * frameBytes_ + offsetInFrame;
    const std::int64_t got = ReadAt(fd_, data, size, offset);
    if (got < 0) {
        SetError("Unable to read frame %d (frames 0 to %d): %s.", frame, header.frameCount - 1,
                 std::strerror(errno));
        return 1;
    }
    // A short read means the file ends inside the frame, which happens for frames the header
    // counts but the file lacks.
    if (got != static_cast<std::int64_t>(size)) {
        SetError("Unable to read frame %d (frames 0 to %d): the file ends early.", frame,
                 header.frameCount - 1);
        return 1;
    }
    return 0;
}

int SerFile::ReadFrameRows(int frame, int firstRow, int rowCount, std::uint8_t* rgb,
                           std::size_t size) {
    if (CheckFrameRows(frame, firstRow, rowCount) != 0) {
        return 1;
    }
    const int width = header.imageWidth;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(rowCount);
    if (rgb == nullptr || size < 3 * pixels) {
        SetError("The picture buffer is too small for %d x %d pixels.", width, rowCount);
        return 1;
    }
    // A fresh buffer is made on each call, so frame_ and frameIndex stay as ReadNextFrame left
    // them.
    std::vector<std::uint8_t> samples;
    try {
        samples.resize(pixels * static_cast<std::size_t>(bytesPerPixel));
    } catch (const std::bad_alloc&) {
        SetError("Out of memory!");
        return 1;
    }
    const std::int64_t rowBytes = std::int64_t{width} * bytesPerPixel;
    if (ReadFrameBytes(frame, firstRow * rowBytes, samples.data(), samples.size()) != 0) {
        return 1;
    }
    ConvertSamples(samples.data(), pixels, bytesPerPixel, rgb);
    return 0;
}

int SerFile::StepBack(int n) {
    // Goes back at most to -1, where the next ReadNextFrame reads frame 0: at frameIndex 5,
    // StepBack(6) gives -1 and StepBack(7) is refused without a message. Only the position moves;
    // frame_ keeps the frame read last.
    if (fd_ < 0 || frameIndex < 1 || n < 0 || frameIndex - n < -1) {
        return 1;
    }
    frameIndex -= n;
    return 0;
}
