/*
 * Tests the SER video reader against files that SerWriter builds in a TempDir: name matching,
 * header fields after Open, grey RGB output for 8- and 16-bit mono samples, stepping with
 * ReadNextFrame and StepBack, and the exact error text for each refused input. The reader keeps
 * state between calls. After Open, frameIndex is -1, and each successful ReadNextFrame advances it
 * by one. In the tests shown, a failed read or step leaves frameIndex and the last picture as they
 * were. Open replaces any earlier video, and a refused Open leaves nothing open.
 */
#include "sources/SerFile.h"

#include "support/GreyPixels.h"
#include "support/SerWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

TEST(SerFile, IsSerNameInAnyLetterCase) {
    // Each pair is a name and whether IsSerName must accept it; lower, upper and mixed case
    // spellings are all accepted, and the empty name is not.
    const std::pair<const char*, bool> cases[] = {
        {"jupiter.ser", true}, {"run.series.txt", true}, {"JUPITER.SER", true},
        {"a.Ser", true},       {"user.png", false},      {"", false},
        {"SER/user.png", false},
    };
    for (const auto& [name, expected] : cases) {
        // Streaming the name labels whichever case fails.
        EXPECT_EQ(SerFile::IsSerName(name), expected) << name;
    }
}

TEST(SerFile, SixteenBitSampleGivesItsHighByteInFileOrder) {
    TempDir dir;
    // By the checks below, the arguments are a 16-bit depth, 3 x 2 pixels and one frame.
    SerWriter ser = SerWriter::Mono(16, 3, 2, 1);
    // Six samples, row by row; the expected greys below are each sample's high byte, e.g. 0x1234
    // gives 0x12 and 0x0100 gives 0x01.
    ser.frames[0] = {0x1234, 0xFFFF, 0x00FF, 0x0100, 0x8000, 0x0000};
    ser.littleEndian = 1; // the flag is ignored: samples are always little-endian
    SerFile reader;
    ASSERT_TRUE(reader.Open(ser.Write(dir.file("a.ser")))) << reader.error;
    EXPECT_EQ(reader.Width(), 3);
    EXPECT_EQ(reader.Height(), 2);
    EXPECT_EQ(reader.FrameCount(), 1);
    EXPECT_EQ(reader.bytesPerPixel, 2);
    // Nothing has been read yet; the first successful read moves the index to 0.
    EXPECT_EQ(reader.frameIndex, -1);
    std::vector<std::uint8_t> rgb;
    ASSERT_EQ(reader.ReadNextFrame(rgb), 0) << reader.error;
    EXPECT_EQ(GreyPixels(rgb), (std::vector<int>{0x12, 0xFF, 0x00, 0x01, 0x80, 0x00}));
    EXPECT_EQ(reader.frameIndex, 0);
}

TEST(SerFile, PatternFixtureKeepsFramesColumnsAndRows) {
    TempDir dir;
    // Each sample is (100k + 10y + x) * 256, so its high byte is 100k + 10y + x. Frame 1 must then
    // read 100, 101, 102 on row 0 and 110, 111, 112 on row 1, which proves frame, column and row
    // order.
    const auto path = SerWriter::MonoPattern(16, 3, 2, 2, [](int k, int x, int y) {
                          return (100 * k + 10 * y + x) * 256;
                      }).Write(dir.file("pattern.ser"));
    SerFile reader;
    ASSERT_TRUE(reader.Open(path)) << reader.error;
    std::vector<std::uint8_t> rgb;
    ASSERT_EQ(reader.ReadNextFrame(rgb), 0);
    ASSERT_EQ(reader.ReadNextFrame(rgb), 0);
    EXPECT_EQ(GreyPixels(rgb), (std::vector<int>{100, 101, 102, 110, 111, 112}));
}

TEST(SerFile, EightBitSampleIsItsOwnGrey) {
    TempDir dir;
    SerWriter ser = SerWriter::Mono(8, 2, 2, 1);
    // An 8-bit sample is copied to the grey value unchanged.
    ser.frames[0] = {0x80, 0x00, 0xFF, 0x01};
    SerFile reader;
    ASSERT_TRUE(reader.Open(ser.Write(dir.file("a.ser")))) << reader.error;
    EXPECT_EQ(reader.bytesPerPixel, 1);
    std::vector<std::uint8_t> rgb;
    ASSERT_EQ(reader.ReadNextFrame(rgb), 0) << reader.error;
    EXPECT_EQ(GreyPixels(rgb), (std::vector<int>{0x80, 0x00, 0xFF, 0x01}));
}

TEST(SerFile, OneFrameVideoStopsAfterItAndCannotStepBack) {
    TempDir dir;
    SerFile reader;
    ASSERT_TRUE(reader.Open(SerWriter::Mono(16, 4, 3, 1).Write(dir.file("a.ser"))));
    std::vector<std::uint8_t> rgb;
    EXPECT_EQ(reader.ReadNextFrame(rgb), 0);
    // Reading past the last frame returns 1 and keeps frameIndex at 0.
    EXPECT_EQ(reader.ReadNextFrame(rgb), 1);
    EXPECT_STREQ(reader.error, "No more frames.");
    EXPECT_EQ(reader.frameIndex, 0);
    // From frame 0, stepping back 2 would reach -2, so it is refused.
    EXPECT_EQ(reader.StepBack(2), 1);
    EXPECT_EQ(reader.frameIndex, 0);
}

TEST(SerFile, StepBackTwoThenNextShowsThePreviousFrame) {
    TempDir dir;
    SerFile reader;
    ASSERT_TRUE(reader.Open(SerWriter::Mono(16, 4, 3, 7).Write(dir.file("a.ser"))));
    std::vector<std::uint8_t> rgb;
    for (int k = 0; k <= 5; ++k) {
        ASSERT_EQ(reader.ReadNextFrame(rgb), 0);
    }
    EXPECT_EQ(reader.frameIndex, 5);
    EXPECT_EQ(GreyPixels(rgb).front(), 5);
    // From frame 5, StepBack(2) sets frameIndex to 3, so the next read gives frame 4. The default
    // fixture fills every pixel of a frame with its number, hence twelve 4s for 4 x 3 pixels.
    ASSERT_EQ(reader.StepBack(2), 0);
    EXPECT_EQ(reader.frameIndex, 3);
    ASSERT_EQ(reader.ReadNextFrame(rgb), 0);
    EXPECT_EQ(reader.frameIndex, 4);
    EXPECT_EQ(GreyPixels(rgb), std::vector<int>(12, 4));
    // Back to the first frame and no further.
    ASSERT_EQ(reader.StepBack(5), 0);
    ASSERT_EQ(reader.ReadNextFrame(rgb), 0);
    EXPECT_EQ(reader.frameIndex, 0);
    EXPECT_EQ(GreyPixels(rgb).front(), 0);
    ASSERT_EQ(reader.ReadNextFrame(rgb), 0);
    // At frame 1, stepping back 3 would reach -2; a negative step is refused too, and the index
    // stays 1.
    EXPECT_EQ(reader.StepBack(3), 1); // would go before frame 0
    EXPECT_EQ(reader.StepBack(-1), 1);
    EXPECT_EQ(reader.frameIndex, 1);
}

// The frame count is a 32-bit field: 40,000 frames are not a negative count.
TEST(SerFile, FrameCountAbove32767IsReadWhole) {
    TempDir dir;
    // Starts with no frames; the loop adds 40,000 one-pixel frames, and k % 251 keeps each value
    // within 8 bits.
    SerWriter ser = SerWriter::Mono(8, 1, 1, 0);
    for (int k = 0; k < 40000; ++k) {
        ser.frames.push_back({static_cast<std::uint16_t>(k % 251)});
    }
    SerFile reader;
    ASSERT_TRUE(reader.Open(ser.Write(dir.file("long.ser")))) << reader.error;
    EXPECT_EQ(reader.FrameCount(), 40000);
    std::vector<std::uint8_t> rgb;
    int read = 0;
    while (reader.ReadNextFrame(rgb) == 0) {
        ++read;
    }
    EXPECT_EQ(read, 40000);
    // The last picture read is frame 39999, whose value is 39999 % 251.
    EXPECT_EQ(rgb[0], 39999 % 251);
}

TEST(SerFile, TruncatedFrameFailsWithTextAndKeepsThePicture) {
    TempDir dir;
    SerWriter ser = SerWriter::Mono(16, 4, 3, 3);
    // The header, two whole 24-byte frames (4 x 3 pixels of 2 bytes), then 10 bytes of frame 2.
    // Open still succeeds because at least one whole frame is present.
    ser.truncateTo = SerHeader::kSize + 2 * 24 + 10; // two whole frames, part of the third
    SerFile reader;
    ASSERT_TRUE(reader.Open(ser.Write(dir.file("cut.ser")))) << reader.error;
    std::vector<std::uint8_t> rgb;
    ASSERT_EQ(reader.ReadNextFrame(rgb), 0);
    ASSERT_EQ(reader.ReadNextFrame(rgb), 0);
    EXPECT_EQ(reader.ReadNextFrame(rgb), 1);
    // The message names the frame that failed and the range 0 to 2 taken from the header's count
    // of 3.
    EXPECT_STREQ(reader.error, "Unable to read frame 2 (frames 0 to 2): the file ends early.");
    EXPECT_EQ(reader.frameIndex, 1);
    // The buffer still holds frame 1, whose pixels are all 1.
    EXPECT_EQ(GreyPixels(rgb), std::vector<int>(12, 1));
}

TEST(SerFile, OpenRefusalsCarryTheirMessage) {
    struct Case {
        const char* what;
        std::function<std::string(const TempDir&)> write; // returns the path
        std::string message;                              // "%s" stands for the path
    };
    // Builds a valid 16-bit 4 x 3 two-frame video, then applies one change before writing it.
    auto with = [](std::function<void(SerWriter&)> change) {
        return [change](const TempDir& d) {
            SerWriter ser = SerWriter::Mono(16, 4, 3, 2);
            change(ser);
            return ser.Write(d.file("a.ser"));
        };
    };
    // The checks come in this order in the cases: identifier, header length, colour, depth, size,
    // count, size limits and file length. "no whole frame" needs 1000 * 1000 * 2 bytes for one
    // frame, far more than the file holds.
    const Case cases[] = {
        {"wrong identifier", with([](SerWriter& s) { s.fileId = "LUCAM-RECORDEX"; }),
         "Not a valid SER file."},
        {"tiny file", [](const TempDir& d) { return d.write("a.ser", "LUCAM"); },
         "Not a valid SER file."},
        {"empty file", [](const TempDir& d) { return d.write("a.ser", ""); },
         "Not a valid SER file."},
        {"cut header", with([](SerWriter& s) { s.truncateTo = 100; }),
         "Not a valid SER file: the header is incomplete."},
        {"Bayer", with([](SerWriter& s) { s.colorId = 8; }),
         "Only monochrome files are currently supported."},
        {"RGB", with([](SerWriter& s) { s.colorId = 100; }),
         "Only monochrome files are currently supported."},
        {"12-bit", with([](SerWriter& s) { s.pixelDepth = 12; }),
         "Only 8 and 16-bit files are supported."},
        {"0-bit", with([](SerWriter& s) { s.pixelDepth = 0; }),
         "Only 8 and 16-bit files are supported."},
        {"zero width", with([](SerWriter& s) { s.width = 0; }),
         "Invalid SER frame size: 0 x 3 pixels."},
        {"negative height", with([](SerWriter& s) { s.height = -3; }),
         "Invalid SER frame size: 4 x -3 pixels."},
        {"zero frames", with([](SerWriter& s) { s.frameCount = 0; }),
         "Invalid SER frame count: 0."},
        {"negative frames", with([](SerWriter& s) { s.frameCount = -40000; }),
         "Invalid SER frame count: -40000."},
        {"absurd width", with([](SerWriter& s) { s.width = 100000; }),
         "Unsupported SER frame size: 100000 x 3 pixels."},
        {"absurd pixel count", with([](SerWriter& s) { s.width = s.height = 60000; }),
         "Unsupported SER frame size: 60000 x 60000 pixels."},
        {"no whole frame", with([](SerWriter& s) { s.width = s.height = 1000; }),
         "The file is too short for one 1000 x 1000 frame."},
        {"missing file", [](const TempDir& d) { return d.file("none.ser"); },
         "Unable to open '%s': No such file or directory"},
        {"folder", [](const TempDir& d) { return d.path().string(); },
         "Unable to open '%s': it is a folder"},
        {"FIFO", // opening it for reading would wait for a writer forever
         [](const TempDir& d) {
             ::mkfifo(d.file("pipe.ser").c_str(), 0600);
             return d.file("pipe.ser");
         },
         "Unable to open '%s': it is not a regular file"},
        {"depth with high bits", with([](SerWriter& s) { s.pixelDepth = 0x10008; }),
         "Only 8 and 16-bit files are supported."},
        {"path too long", [](const TempDir& d) { return d.file(std::string(300, 'x') + ".ser"); },
         "File name too long (more than 255 characters): '%s'"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = c.write(dir);
        SerFile reader;
        EXPECT_FALSE(reader.Open(path)) << c.what;
        std::string expected = c.message;
        // The expected message is trimmed the same way the reader's text is: the path to its first
        // 255 characters, then the whole text to 255.
        if (const auto at = expected.find("%s"); at != std::string::npos) {
            expected.replace(at, 2, path.substr(0, 255));
            expected = expected.substr(0, 255);
        }
        EXPECT_EQ(std::string(reader.error), expected) << c.what;
        // After any refusal the reader is closed, so reading and stepping both fail.
        EXPECT_FALSE(reader.IsOpen()) << c.what;
        std::vector<std::uint8_t> rgb;
        EXPECT_EQ(reader.ReadNextFrame(rgb), 1) << c.what;
        EXPECT_EQ(reader.StepBack(2), 1) << c.what;
    }
}

TEST(SerFile, ReopenAndResetStartAfresh) {
    TempDir dir;
    SerFile reader;
    ASSERT_TRUE(reader.Open(SerWriter::Mono(16, 4, 3, 3).Write(dir.file("a.ser"))));
    std::vector<std::uint8_t> rgb;
    ASSERT_EQ(reader.ReadNextFrame(rgb), 0);
    ASSERT_EQ(reader.ReadNextFrame(rgb), 0);
    // Opening another video discards the first one's position.
    ASSERT_TRUE(reader.Open(SerWriter::Mono(8, 2, 5, 2).Write(dir.file("b.ser"))));
    EXPECT_EQ(reader.frameIndex, -1);
    // 2 x 5 pixels at 3 bytes each make 30 bytes.
    EXPECT_EQ(reader.RgbSize(), 30u);
    ASSERT_EQ(reader.ReadNextFrame(rgb), 0);
    EXPECT_EQ(GreyPixels(rgb), std::vector<int>(10, 0));
    std::uint8_t small[29] = {};
    // A 29-byte buffer is one byte short, so the read is refused and frame 0 stays current.
    EXPECT_EQ(reader.ReadNextFrame(small, sizeof small), 1);
    EXPECT_STREQ(reader.error, "The picture buffer is too small for 2 x 5 pixels.");
    EXPECT_EQ(reader.frameIndex, 0);
    // A refused file leaves the reader without any: the previous video is gone too.
    EXPECT_FALSE(reader.Open(dir.write("c.ser", "not a video")));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.frameIndex, -1);
    EXPECT_EQ(reader.RgbSize(), 0u);
    EXPECT_EQ(reader.ReadNextFrame(rgb), 1);
    // Reset clears path, error and size. A later read then fails with the "no file open" text.
    reader.Reset();
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_STREQ(reader.path, "");
    EXPECT_STREQ(reader.error, "");
    EXPECT_EQ(reader.frameIndex, -1);
    EXPECT_EQ(reader.Width(), 0);
    EXPECT_EQ(reader.ReadNextFrame(rgb), 1);
    EXPECT_STREQ(reader.error, "No SER file is open.");
}
