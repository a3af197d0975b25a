// starlume-cli end to end: the program is run on FITS files and SER videos written here, and
// its standard output, standard error, exit status and output files are checked.
#include "core/frames/ImageViewGeometry.h"
#include "pictures/ProfilePipeline.h"
#include "support/CliRun.h"
#include "support/FitsFixture.h"
#include "support/LeastSquaresReference.h"
#include "support/SerWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string BmpBytes(int width, int height);

class Cli : public ::testing::Test {
protected:
    CliRun Run(const std::vector<std::string>& args) { return RunCli(dir, args); }

    // 100 x 50 unsigned 16-bit image: row r holds sample (10 + r) x 256, so grey 10 + r.
    std::string GradientFits(const std::string& name = "gradient.fits") {
        std::vector<std::uint16_t> samples;
        for (int r = 0; r < 50; ++r) {
            samples.insert(samples.end(), 100, static_cast<std::uint16_t>((10 + r) * 256));
        }
        return FitsFixture::Unsigned16(100, 50, samples).Write(dir.file(name));
    }

    // 100 x 50, every pixel grey 20.
    std::string UniformFits() {
        return FitsFixture::Unsigned16(100, 50, std::vector<std::uint16_t>(5000, 20 * 256))
            .Write(dir.file("uniform.fits"));
    }

    // One data-file line per column with the same y.
    static std::string Lines(int count, const char* yText) {
        std::string s;
        for (int i = 0; i < count; ++i) {
            s += std::to_string(i) + ".000000\t" + yText + "\r\n";
        }
        return s;
    }

    static std::vector<std::string> SplitLines(const std::string& text) {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2) {
            lines.push_back(text.substr(start, at - start));
        }
        return lines;
    }

    TempDir dir;
};

TEST_F(Cli, InfoOfFitsAndSer) {
    CliRun run = Run({"info", GradientFits()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "kind: FITS\nwidth: 100\nheight: 50\nbit depth: 16\n");

    SerWriter::Mono(8, 7, 5, 3).Write(dir.file("v.ser"));
    run = Run({"info", dir.file("v.ser")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "kind: SER\nwidth: 7\nheight: 5\nframes: 3\nbit depth: 8\n");

    // The frames the file holds, not the header's claim; only the header is read, so a huge
    // frame size costs nothing.
    SerWriter claims = SerWriter::Mono(8, 4, 4, 2);
    claims.frameCount = 2147483647;
    claims.truncateTo = 178 + 16 + 10;
    claims.Write(dir.file("claims.ser"));
    run = Run({"info", dir.file("claims.ser")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "kind: SER\nwidth: 4\nheight: 4\nframes: 1 (the header claims 2147483647)\n"
                       "bit depth: 8\n");
}

// Outputs land where the user pointed: "-" is standard output, a FIFO is written in place (it
// stays a FIFO and its reader gets the data), and a failure gives the system's reason.
TEST_F(Cli, OutputsBehaveAsStandardToolsDo) {
    const std::string fits = UniformFits();
    CliRun run = Run(
        {"profile", fits, "--linear", "20:2.5", "--raw", "-", "--calibrated", dir.file("cal.dat")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Lines(100, "660.0000"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("-")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("cal.dat")));

    // /dev/stdout names the file the shell opened for the program: written in place, whatever
    // that file is (here a regular file), and never replaced.
    run = Run({"profile", fits, "--raw", "/dev/stdout"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Lines(100, "660.0000"));
    EXPECT_TRUE(std::filesystem::is_symlink("/dev/stdout"));

    // The FIFO's read end is opened first without waiting, so the program finds its reader and
    // nothing here can block: the 1.6 kB profile fits the pipe's buffer, and a program that
    // never wrote to the FIFO (replaced it, say) leaves it empty and the test fails, not hangs.
    const std::string fifo = dir.file("pipe.dat");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(readEnd, 0);
    run = Run({"profile", fits, "--raw", fifo});
    std::string received;
    char chunk[4096];
    for (ssize_t n; (n = ::read(readEnd, chunk, sizeof chunk)) > 0;) {
        received.append(chunk, static_cast<size_t>(n));
    }
    ::close(readEnd);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(received, Lines(100, "660.0000"));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));

    run = Run({"profile", fits, "--raw", dir.file("no-folder/raw.dat")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "Cannot create " + dir.file("no-folder/raw.dat") + ": No such file or directory.\n");
}

// Folders whose names carry another kind's extension do not change how a file is read.
TEST_F(Cli, FilesInDottedFoldersAreReadByTheirOwnNames) {
    std::filesystem::create_directory(dir.path() / "obs.series");
    std::filesystem::create_directory(dir.path() / "my.fitness");
    const std::string fits = FitsFixture::Unsigned16(4, 3, std::vector<std::uint16_t>(12, 256))
                                 .Write(dir.file("obs.series/m57.fits"));
    CliRun run = Run({"info", fits});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "kind: FITS\nwidth: 4\nheight: 3\nbit depth: 16\n");
    const std::string bmp = dir.write("my.fitness/streak.bmp", BmpBytes(5, 30));
    run = Run({"info", bmp});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "kind: picture\nwidth: 5\nheight: 30\n");
}

TEST_F(Cli, InfoShowsTheReadersRefusal) {
    FitsFixture::Image(16, {4}, std::vector<double>(4, 1.0)).Write(dir.file("line.fits"));
    CliRun run = Run({"info", dir.file("line.fits")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Header info missing: 16 4 0\n");

    SerWriter colour = SerWriter::Mono(8, 4, 4, 1);
    colour.colorId = 8;
    colour.Write(dir.file("colour.ser"));
    run = Run({"info", dir.file("colour.ser")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Only monochrome files are currently supported.\n");

    run = Run({"info", dir.file("notes.txt")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "This is not a supported image file format!\n");
}

TEST_F(Cli, DefaultBandOnStandardOutput) {
    // Centre band rows 20 ... 30 of a uniform grey-20 picture: 11 x 60 per column.
    const CliRun run = Run({"profile", UniformFits()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, Lines(100, "660.0000"));
}

TEST_F(Cli, StandardOutputNeedsNoTemporaryFile) {
    // The profile goes straight to standard output: no file in a shared temporary folder, where
    // a planted link could redirect the write. A temporary folder that does not exist is
    // therefore no obstacle.
    const char* saved = std::getenv("TMPDIR");
    const std::string savedValue = saved != nullptr ? saved : "";
    ::setenv("TMPDIR", dir.file("no-such-folder").c_str(), 1);
    const CliRun run = Run({"profile", UniformFits()});
    if (saved != nullptr) {
        ::setenv("TMPDIR", savedValue.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Lines(100, "660.0000"));
}

TEST_F(Cli, BackgroundSubtraction) {
    // Sky 60 per pixel; trunc(60 x 0.85) = 51 per row, 561 over 11 rows.
    CliRun run = Run({"profile", UniformFits(), "--subtract-background"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Lines(100, "99.0000"));
    run = Run({"profile", UniformFits(), "--subtract-background", "--fraction", "0.5"});
    EXPECT_EQ(run.out, Lines(100, "330.0000"));
}

TEST_F(Cli, ExplicitBandIsClampedToThePicture) {
    // Rows 45 ... 49 of the gradient: greys 55 ... 59, sum 285, times 3.
    const CliRun run = Run({"profile", GradientFits(), "--band", "45:80"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Lines(100, "855.0000"));
}

TEST_F(Cli, BandOutsideThePictureIsRefused) {
    const std::string raw = dir.file("raw.dat");
    const CliRun run = Run({"profile", GradientFits(), "--band", "60:70", "--raw", raw});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err, "");
    EXPECT_FALSE(std::filesystem::exists(raw));
}

TEST_F(Cli, SerFrameSelection) {
    // 16-bit video whose frame k is grey k everywhere.
    SerWriter::Mono(16, 6, 20, 4).Write(dir.file("v.ser"));
    CliRun run = Run({"profile", dir.file("v.ser"), "--frame", "3"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Lines(6, "99.0000")); // 11 rows x 3 x 3
    run = Run({"profile", dir.file("v.ser"), "--frame", "2"});
    EXPECT_EQ(run.out, Lines(6, "66.0000"));
    run = Run({"profile", dir.file("v.ser")});
    EXPECT_EQ(run.out, Lines(6, "0.0000"));
    run = Run({"profile", dir.file("v.ser"), "--frame", "4"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err, "");
}

TEST_F(Cli, TruncatedInputsAreRefusedWithTheirText) {
    SerWriter broken = SerWriter::Mono(16, 8, 8, 3);
    broken.truncateTo = 178 + 2 * 64 * 2 + 10; // the third frame is cut short
    broken.Write(dir.file("cut.ser"));
    const std::string raw = dir.file("raw.dat");
    CliRun run = Run({"profile", dir.file("cut.ser"), "--frame", "2", "--raw", raw});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err, "\n");
    EXPECT_NE(run.err, "");
    EXPECT_FALSE(std::filesystem::exists(raw));

    const std::string fits = GradientFits("cut.fits");
    TruncateFile(fits, 2880 + 4000);
    run = Run({"profile", fits, "--raw", raw});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err, "\n");
    EXPECT_NE(run.err, "");
    EXPECT_FALSE(std::filesystem::exists(raw));
}

TEST_F(Cli, TwoPointCalibrationWritesBothFiles) {
    const std::string raw = dir.file("raw.dat");
    const std::string cal = dir.file("cal.dat");
    // Zero order at column 10, 5000 A at column 60: 100 A per pixel.
    const CliRun run = Run({"profile", UniformFits(), "--two-point", "10:0:60:5000", "--raw", raw,
                            "--calibrated", cal});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(TempDir::read(raw), Lines(100, "660.0000"));
    const std::vector<std::string> lines = SplitLines(TempDir::read(cal));
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines[0], "-1000.000000\t660.0000");
    EXPECT_EQ(lines[10], "0.000000\t660.0000");
    EXPECT_EQ(lines[60], "5000.000000\t660.0000");
}

TEST_F(Cli, LinearAndPolynomialCalibration) {
    const std::string cal = dir.file("cal.dat");
    CliRun run = Run({"profile", UniformFits(), "--linear", "20:2.5", "--calibrated", cal});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines = SplitLines(TempDir::read(cal));
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines[0], "-50.000000\t660.0000");
    EXPECT_EQ(lines[99], "197.500000\t660.0000");

    run = Run({"profile", UniformFits(), "--poly", "4000,2,0.001", "--calibrated", cal});
    EXPECT_EQ(run.status, 0) << run.err;
    lines = SplitLines(TempDir::read(cal));
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines[50], "4102.500000\t660.0000");
}

struct RefusedCalibration {
    std::vector<std::string> args;
    const char* message;
};

TEST_F(Cli, RefusedCalibrationsLeaveNoFile) {
    const std::string define =
        "Please define two calibration points or a zero-order point with a dispersion!\n";
    const std::string invalid = "Invalid calibration parameters.\n";
    const RefusedCalibration cases[] = {
        {{"--linear", "0:2.5"}, define.c_str()},
        {{"--linear", "20:0"}, define.c_str()},
        {{"--linear", "20:-1"}, define.c_str()},
        {{"--two-point", "0:0:60:5000"}, define.c_str()},
        {{"--two-point", "30:4861:0:0"}, define.c_str()},
        {{"--two-point", "30:0:30:5000"}, invalid.c_str()},
        {{"--two-point", "30:5000:60:5000"}, invalid.c_str()},
    };
    const std::string raw = dir.file("raw.dat");
    const std::string cal = dir.file("cal.dat");
    dir.write("raw.dat", "earlier\r\n");
    for (const RefusedCalibration& c : cases) {
        std::vector<std::string> args = {"profile", UniformFits()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--raw", raw, "--calibrated", cal});
        const CliRun run = Run(args);
        EXPECT_EQ(run.status, 1) << c.args[1];
        EXPECT_EQ(run.err, c.message) << c.args[1];
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(TempDir::read(raw), "earlier\r\n") << c.args[1];
        EXPECT_FALSE(std::filesystem::exists(cal)) << c.args[1];
    }
}

TEST_F(Cli, FailedWriteLeavesNoPartialOutput) {
    const std::string raw = dir.file("raw.dat");
    const std::string cal = dir.file("missing-folder/cal.dat");
    const CliRun run =
        Run({"profile", UniformFits(), "--linear", "20:2.5", "--raw", raw, "--calibrated", cal});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err, "");
    EXPECT_FALSE(std::filesystem::exists(raw));
    // Nothing else was left in the folder either (no temporary files).
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"stderr.txt", "stdout.txt", "uniform.fits"}));
}

TEST_F(Cli, OutputThroughASymbolicLinkReplacesItsTarget) {
    const std::string real = dir.write("real.dat", "old\r\n");
    const std::string link = dir.file("link.dat");
    std::filesystem::create_symlink(real, link);
    const CliRun run = Run({"profile", UniformFits(), "--raw", link});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(TempDir::read(real), Lines(100, "660.0000"));
}

// The band is laid on the loaded picture and moves with its content through the turn: at the
// middle column the turned band still sums the loaded rows 20 ... 30 (greys 30 ... 40).
TEST_F(Cli, RotationMovesTheBandWithThePicturesContent) {
    const std::string fits = GradientFits();
    const CliRun byDefault = Run({"profile", fits, "--rotate", "10"});
    const CliRun sameRows = Run({"profile", fits, "--rotate", "10", "--band", "20:30"});
    const CliRun onceRound = Run({"profile", fits, "--rotate", "370", "--band", "20:30"});
    EXPECT_EQ(byDefault.status, 0) << byDefault.err;
    const std::vector<std::string> lines = SplitLines(byDefault.out);
    // The turned picture is larger than the 100 columns loaded.
    ASSERT_GT(lines.size(), 100u);
    EXPECT_EQ(byDefault.out, sameRows.out);
    EXPECT_EQ(byDefault.out, onceRound.out);
    const double middle = std::stod(lines[lines.size() / 2].substr(lines[0].find('\t') + 1));
    // Rows that kept their numbers would sum 9 rows higher up, about 300 less.
    EXPECT_NEAR(middle, 3 * (30 + 40) * 11 / 2.0, 20.0);
}

// --rotate on the 8-bit picture makes only the turned band's rows; the profile must be the one
// the whole turned picture gives: the same as the unturned profile of that turned picture,
// written out as a file, at the band moved with the content.
TEST_F(Cli, RotatedPictureProfileIsTheWholeTurnedPictures) {
    constexpr int kWidth = 37;
    constexpr int kHeight = 60;
    std::vector<std::uint16_t> samples;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            samples.push_back(static_cast<std::uint16_t>(((x * 7 + y * 31) % 256) * 256));
        }
    }
    const std::string fits =
        FitsFixture::Unsigned16(kWidth, kHeight, samples).Write(dir.file("p.fits"));
    SerWriter video = SerWriter::Mono(8, kWidth, kHeight, 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        video.frames[1][i] = static_cast<std::uint16_t>(samples[i] / 256);
    }
    const std::string ser = video.Write(dir.file("v.ser"));
    struct Case {
        const char* angle;
        const char* band; // on the loaded picture; empty: the centred band
        bool sky;
    };
    const Case kCases[] = {{"0.3", "", false},       {"-10", "20:30", true},  {"89.9", "", true},
                           {"90.1", "20:25", false}, {"-135", "40:59", true}, {"270", "", false}};
    for (const std::vector<std::string>& file :
         {std::vector<std::string>{fits}, std::vector<std::string>{ser, "--frame", "1"}}) {
        Picture whole;
        std::string error;
        ASSERT_EQ(LoadPictureFile(file[0], file.size() > 1 ? 1 : 0, whole, error), 0) << error;
        for (const Case& c : kCases) {
            const std::string what = file[0] + " by " + c.angle + " band '" + c.band + "'";
            Picture turned;
            int centreX = 0;
            int centreY = 0;
            // The command line takes the turn as the window's buttons add it up (270 is -90).
            ASSERT_EQ(TurnedPicture(whole, AddTurn(0.0, std::stod(c.angle)), turned, centreX,
                                    centreY, error),
                      0);
            // The turned picture as a 16-bit image whose high bytes are its greys.
            std::vector<std::uint16_t> greys;
            for (std::size_t i = 0; i < turned.Size(); i += 3) {
                greys.push_back(static_cast<std::uint16_t>(turned.Data()[i] * 256));
            }
            const std::string turnedFile =
                FitsFixture::Unsigned16(turned.Width(), turned.Height(), greys)
                    .Write(dir.file("turned.fits"));
            SampleBand band = CentredBand(kHeight);
            if (*c.band != '\0') {
                std::sscanf(c.band, "%d:%d", &band.top, &band.bottom);
            }
            band = ShiftBand(band, centreY - kHeight / 2);
            std::vector<std::string> rotated = {"profile"};
            rotated.insert(rotated.end(), file.begin(), file.end());
            rotated.insert(rotated.end(), {"--rotate", c.angle});
            if (*c.band != '\0') {
                rotated.insert(rotated.end(), {"--band", c.band});
            }
            std::vector<std::string> expected = {"profile", turnedFile, "--band",
                                                 std::to_string(band.top) + ":" +
                                                     std::to_string(band.bottom)};
            if (c.sky) {
                rotated.push_back("--subtract-background");
                expected.push_back("--subtract-background");
            }
            const CliRun got = Run(rotated);
            const CliRun want = Run(expected);
            ASSERT_EQ(want.status, 0) << what << ": " << want.err;
            EXPECT_EQ(got.status, 0) << what << ": " << got.err;
            EXPECT_EQ(got.out, want.out) << what;
        }
    }
}

// The line of a two-point calibration passes through both points: the zero order is not cut to
// a whole column.
TEST_F(Cli, TwoPointCalibrationLandsOnBothWavelengths) {
    const std::string cal = dir.file("cal.dat");
    const CliRun run =
        Run({"profile", UniformFits(), "--two-point", "10:4861.3:60:6562.8", "--calibrated", cal});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = SplitLines(TempDir::read(cal));
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_NEAR(std::stod(lines[10]), 4861.3, 0.01);
    EXPECT_NEAR(std::stod(lines[60]), 6562.8, 0.01);
}

// A 24-bit BMP (rows stored bottom-up, each padded to 4 bytes) whose row r is grey r.
std::string BmpBytes(int width, int height) {
    const int rowBytes = (3 * width + 3) / 4 * 4;
    const int dataBytes = rowBytes * height;
    std::string b = "BM";
    auto put = [&b](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) {
            b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    };
    put(54 + dataBytes, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(static_cast<std::uint32_t>(dataBytes), 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (int r = height - 1; r >= 0; --r) {
        std::string row(static_cast<size_t>(rowBytes), '\0');
        for (int x = 0; x < 3 * width; ++x) {
            row[static_cast<size_t>(x)] = static_cast<char>(r);
        }
        b += row;
    }
    return b;
}

TEST_F(Cli, Pictures) {
    const std::string bmp = dir.write("streak.bmp", BmpBytes(5, 30));
    CliRun run = Run({"info", bmp});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "kind: picture\nwidth: 5\nheight: 30\n");
    // Centre band rows 10 ... 20: greys 10 ... 20 sum to 165, times 3.
    run = Run({"profile", bmp});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Lines(5, "495.0000"));

    const std::string broken = dir.write("broken.png", "\x89PNG\r\n\x1a\nnot really");
    run = Run({"profile", broken, "--raw", dir.file("raw.dat")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Unable to load picture '" + broken + "'.\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("raw.dat")));

    run = Run({"profile", bmp, "--frame", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Only SER videos have more than one frame.\n");
}

// A command-line tool starts like one: FITS and SER jobs load no window toolkit; only a picture
// format that needs the toolkit's decoders loads them, from the module next to the program.
TEST_F(Cli, OnlyPicturesLoadTheWindowToolkit) {
    SerWriter::Mono(16, 6, 20, 2).Write(dir.file("v.ser"));
    const std::string bmp = dir.write("streak.bmp", BmpBytes(5, 30));
    struct Case {
        std::vector<std::string> args;
        bool toolkit;
    };
    const Case cases[] = {
        {{"profile", GradientFits()}, false},
        {{"profile", GradientFits(), "--rotate", "1"}, false},
        {{"info", dir.file("v.ser")}, false},
        {{"profile", dir.file("v.ser"), "--frame", "1"}, false},
        {{"profile", bmp}, true},
    };
    for (const Case& c : cases) {
        ::setenv("LD_DEBUG", "files", 1); // the loader reports every shared object it opens
        const CliRun run = Run(c.args);
        ::unsetenv("LD_DEBUG");
        EXPECT_EQ(run.status, 0) << c.args[1];
        const bool gtk = run.err.find("libgtk-3") != std::string::npos;
        const bool wx = run.err.find("libwx_") != std::string::npos;
        const bool module = run.err.find("starlume-picture-decoders.so") != std::string::npos;
        EXPECT_EQ(gtk, c.toolkit) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(wx, c.toolkit) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(module, c.toolkit) << c.args[0] << " " << c.args[1];
    }
}

TEST_F(Cli, BracketsInNamesAreKeptLiterally) {
    const std::string fits =
        FitsFixture::Unsigned16(100, 50, std::vector<std::uint16_t>(5000, 20 * 256))
            .Write(dir.file("M57[Ha].fits"));
    const CliRun run = Run({"profile", fits});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Lines(100, "660.0000"));
}

TEST_F(Cli, UsageErrors) {
    const std::string fits = UniformFits();
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"unknown"},
        {"profile"},
        {"info"},
        {"profile", fits, "--band", "20"},
        {"profile", fits, "--band", "a:b"},
        {"profile", fits, "--frame", "-1"},
        {"profile", fits, "--fraction", "-0.5"},
        {"profile", fits, "--linear", "20:2.5", "--poly", "1,2"},
        {"profile", fits, "--poly", "1,,2"},
        {"profile", fits, "--calibrated", dir.file("c.dat")},
        {"profile", fits, "--bogus"},
        {"profile", fits, "--raw"},
        {"profile", fits, fits},
        {"profile", fits, "--raw", fits},
        {"profile", fits, "--poly", "1,2", "--calibrated", fits},
        // Numbers are whole: no trailing junk.
        {"profile", fits, "--band", "10:12x"},
        {"profile", fits, "--frame", "1x"},
        {"profile", fits, "--linear", "20x:2.5"},
        {"profile", fits, "--linear", "20:2.5x"},
        {"profile", fits, "--two-point", "30:4861:60:6563x"},
        {"profile", fits, "--fraction", "0.5%"},
        {"info", fits, fits},
        {"info", fits, "--frame", "1"},
        // One file for both outputs would silently lose the raw profile, also through a link.
        {"profile", fits, "--linear", "20:2.5", "--raw", dir.file("same.dat"), "--calibrated",
         dir.file("same.dat")},
        {"profile", fits, "--linear", "20:2.5", "--raw", "-", "--calibrated", "-"},
        {"profile", fits, "--linear", "20:2.5", "--raw", dir.write("kept.dat", "kept\r\n"),
         "--calibrated", dir.file("kept-link.dat")},
    };
    std::filesystem::create_symlink(dir.file("kept.dat"), dir.file("kept-link.dat"));
    for (const auto& args : cases) {
        const CliRun run = Run(args);
        EXPECT_EQ(run.status, 2) << (args.empty() ? "" : args.back());
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("starlume-cli --help"), std::string::npos);
    }
    // The refused outputs never touched the picture, nor the file named twice.
    EXPECT_EQ(TempDir::read(dir.file("kept.dat")), "kept\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("same.dat")));
    const CliRun info = Run({"info", fits});
    EXPECT_EQ(info.status, 0) << info.err;
    const CliRun help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--two-point P1:W1:P2:W2"), std::string::npos);
}

// A usage error is two lines whatever the arguments hold: control characters in a quoted
// argument are shown escaped, never sent to the terminal.
TEST_F(Cli, UsageErrorQuotesControlCharactersEscaped) {
    const CliRun run = Run({"fit", "--order", "1", "--pa\nirs\x1b[31m\t\x7f"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "starlume-cli: unknown option '--pa\\nirs\\x1b[31m\\t\\x7f'\n"
                       "Try 'starlume-cli --help'.\n");
}

// An option given last, without its value, names itself; one per way options are read.
TEST_F(Cli, OptionWithoutItsValue) {
    const std::string fits = UniformFits();
    const std::vector<std::vector<std::string>> cases = {
        {"profile", fits, "--raw"},    {"profile", fits, "--ir"},
        {"profile", fits, "--object"}, {"ir", "--out"},
        {"measure", fits, "--to"},
    };
    for (const auto& args : cases) {
        const CliRun run = Run(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
                  "starlume-cli: " + args.back() + " needs a value");
    }
}

TEST_F(Cli, FitPrintsCoefficientsAndResiduals) {
    const CliRun run = Run({"fit", "--order", "2", "100:4210", "200:4440", "300:4690"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "4000 2 0.001\n"
                       "100.000000\t4210.000000\t0.000000\n"
                       "200.000000\t4440.000000\t0.000000\n"
                       "300.000000\t4690.000000\t0.000000\n");
    EXPECT_EQ(run.err, "");

    const CliRun line = Run({"fit", "--order=1", "50:0", "550:5000", "1050:10020"});
    EXPECT_EQ(line.status, 0) << line.err;
    EXPECT_EQ(line.out.substr(line.out.find('\n') + 1), "50.000000\t0.000000\t3.333333\n"
                                                        "550.000000\t5000.000000\t-6.666667\n"
                                                        "1050.000000\t10020.000000\t3.333333\n");
}

TEST_F(Cli, FitAgreesWithAnIndependentSolver) {
    const std::vector<std::vector<std::string>> cases = {
        {"1", "758:4861.3", "970:6562.8"},
        {"2", "150:0", "758:4861.3", "970:6562.8", "1480:10650.2"},
        {"3", "12:3607.1", "1020:5688.4", "2210:8321.9", "3390:11190.3", "3999:12802.6"},
        {"4", "120:3830.4", "900:5345.1", "1800:7048.9", "2900:9103.7", "3950:11085.2"},
        {"4", "3800:11330", "422:4380", "433:4398", "3761:11275", "1432:6301"},
        {"3", "0:3600", "1333:6310.5", "2666:9330.25", "4000:12675"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[1]);
        std::vector<std::string> args = {"fit", "--order", c[0]};
        args.insert(args.end(), c.begin() + 1, c.end());
        const CliRun run = Run(args);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<double> x;
        std::vector<double> y;
        for (size_t i = 1; i < c.size(); ++i) {
            x.push_back(std::stod(c[i].substr(0, c[i].find(':'))));
            y.push_back(std::stod(c[i].substr(c[i].find(':') + 1)));
        }
        // The first line's coefficients, constant term first.
        std::vector<double> coefficients;
        const std::string first = run.out.substr(0, run.out.find('\n'));
        for (size_t at = 0; at != std::string::npos;) {
            const size_t blank = first.find(' ', at);
            coefficients.push_back(std::stod(first.substr(at, blank - at)));
            at = blank == std::string::npos ? blank : blank + 1;
        }
        ASSERT_EQ(coefficients.size(), static_cast<size_t>(std::stoi(c[0]) + 1)) << first;
        const lsq::ReferenceFit reference = lsq::ReferenceLeastSquares(x, y, std::stoi(c[0]));
        double largest = 0;
        for (int p = 0; p <= 4000; ++p) {
            double w = 0;
            for (size_t k = 0; k < coefficients.size(); ++k) {
                w += coefficients[k] * std::pow(p, k);
            }
            largest = std::max(largest, static_cast<double>(lsq::Abs(w - reference(p))));
        }
        EXPECT_LE(largest, 1e-6);
    }
}

TEST_F(Cli, FitRefusals) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message; // first line of standard error
    } cases[] = {
        {{"fit", "--order", "2", "100:4210", "200:4440"},
         1,
         "You haven't defined enough points for this Order!"},
        {{"fit", "--order", "1", "100:0", "100:5000"},
         1,
         "You need at least 2 points at different pixels for this Order!"},
        {{"fit", "--order", "5", "1:1", "2:2", "3:3", "4:4", "5:5"},
         2,
         "starlume-cli: --order needs an order from 1 to 4, not '5'"},
        {{"fit", "100:4210", "200:4440"}, 2, "starlume-cli: fit needs --order N"},
        {{"fit", "--order", "1", "100:4210", "200"},
         2,
         "starlume-cli: a pair is a pixel and a wavelength P:W, not '200'"},
        {{"fit", "--order", "1", "100:4210", "2e999:1"},
         2,
         "starlume-cli: a pair is a pixel and a wavelength P:W, not '2e999:1'"},
        {{"fit", "--order", "1", "1:1", "2:2", "3:3", "4:4", "5:5", "6:6"},
         2,
         "starlume-cli: a fit takes at most 5 pairs"},
        {{"fit", "--order"}, 2, "starlume-cli: --order needs a value"},
        {{"fit", "--order", "1", "--pairs", "1:1"}, 2, "starlume-cli: unknown option '--pairs'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const CliRun run = Run(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.message);
    }
}

TEST_F(Cli, ProfileCalibratedWithAFittedPolynomial) {
    const std::string fits = GradientFits();
    const CliRun fitted = Run({"profile", fits, "--fit-order", "2", "--pairs",
                               "10:4020,50:4102.5,90:4190.2", "--calibrated", dir.file("f.dat")});
    ASSERT_EQ(fitted.status, 0) << fitted.err;
    const CliRun fit = Run({"fit", "--order", "2", "10:4020", "50:4102.5", "90:4190.2"});
    ASSERT_EQ(fit.status, 0) << fit.err;
    std::string poly = fit.out.substr(0, fit.out.find('\n'));
    std::replace(poly.begin(), poly.end(), ' ', ',');
    const CliRun direct = Run({"profile", fits, "--poly", poly, "--calibrated", dir.file("p.dat")});
    ASSERT_EQ(direct.status, 0) << direct.err;
    const std::string bytes = TempDir::read(dir.file("f.dat"));
    EXPECT_EQ(SplitLines(bytes).size(), 100u);
    EXPECT_EQ(bytes, TempDir::read(dir.file("p.dat")));

    // A fit the pairs cannot define writes nothing; a half-given fit is a usage error.
    const CliRun refused = Run({"profile", fits, "--fit-order", "3", "--pairs", "10:4020,50:4102",
                                "--calibrated", dir.file("r.dat")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "You haven't defined enough points for this Order!\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("r.dat")));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"profile", fits, "--fit-order", "2"},
          {"profile", fits, "--pairs", "1:2,3:4"},
          {"profile", fits, "--fit-order", "0", "--pairs", "1:2,3:4"},
          {"profile", fits, "--fit-order", "1", "--pairs", "1:2,,3:4"},
          {"profile", fits, "--fit-order", "1", "--pairs", "1:2,3:4", "--poly", "1,2"}}) {
        const CliRun run = Run(args);
        EXPECT_EQ(run.status, 2) << args.back();
        EXPECT_NE(run.err.find("starlume-cli --help"), std::string::npos) << run.err;
    }
}

} // namespace
