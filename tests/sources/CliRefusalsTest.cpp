// starlume-cli on input it cannot use: every refusal is one sentence on standard error, a
// status that is not 0, nothing on standard output and no output file; outputs that are the
// input, however they are named, leave the input as it was.
#include "support/FitsFixture.h"
#include "support/SerWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

const std::string kReproducers = std::string(STARLUME_SOURCE_DIR) + "/tests/data/reproducers/";

class CliRefusals : public ::testing::Test {
protected:
    // Runs the program in `folder` (the test's folder when empty) with standard output going to
    // `out` (a file of the test's folder when empty).
    Result Run(const std::vector<std::string>& args, const std::string& folder = "",
               const std::string& out = "") {
        auto quote = [](const std::string& s) {
            std::string q = "'";
            for (char c : s) {
                q += c == '\'' ? std::string("'\\''") : std::string(1, c);
            }
            return q + "'";
        };
        std::string command = "cd " + quote(folder.empty() ? dir.path().string() : folder) +
                              " && " + quote(STARLUME_CLI_PATH);
        for (const std::string& a : args) {
            command += " " + quote(a);
        }
        const std::string outPath = out.empty() ? dir.file("out.txt") : out;
        command += " >" + quote(outPath) + " 2>" + quote(dir.file("err.txt")) + " </dev/null";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
                out.empty() ? TempDir::read(dir.file("out.txt")) : "",
                TempDir::read(dir.file("err.txt"))};
    }

    // 40 x 30 picture, grey 20 everywhere.
    std::string Picture(const std::string& name = "a.fits") {
        return FitsFixture::Unsigned16(40, 30, std::vector<std::uint16_t>(1200, 20 * 256))
            .Write(dir.file(name));
    }

    // x from `from` to `to` in steps of 5, every y the same, as a data file.
    std::string DataFile(const std::string& name, int from, int to, const char* y,
                         const std::string& header = "") {
        std::string text = header;
        for (int x = from; x <= to; x += 5) {
            text += std::to_string(x) + "\t" + y + "\r\n";
        }
        return dir.write(name, text);
    }

    TempDir dir;
};

struct Case {
    const char* label;
    std::vector<std::string> args; // after the program's name; "@" stands for the test's folder
    int status;
    std::string err; // the whole of standard error
};

std::vector<std::string> InFolder(const std::vector<std::string>& args, const TempDir& dir) {
    std::vector<std::string> result;
    for (const std::string& a : args) {
        result.push_back(a.rfind("@/", 0) == 0 ? dir.file(a.substr(2)) : a);
    }
    return result;
}

// measure and fit say why there is no figure to print instead of printing nonsense; a file they
// cannot read is named with its line. Unordered wavelengths are measured in order.
TEST_F(CliRefusals, MeasureAndFitRefuseWhatHasNoFigures) {
    const std::string comma = dir.write("comma.dat", "4000\t1\r\n4005,5\t2\r\n");
    const std::string notFinite = "These points give a polynomial beyond the range of numbers: "
                                  "check the pixels and wavelengths.\n";
    const struct {
        const char* label;
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } kCases[] = {
        {"one wavelength",
         {"measure", kReproducers + "measure-all-one-wavelength.dat", "--from", "4084", "--to",
          "4000"},
         1,
         "",
         "The region from 4000.00 to 4084.00 A holds 4 points; a line needs at least 11: widen "
         "the region.\n"},
        {"negative samples",
         {"measure", kReproducers + "measure-negative-samples.dat", "--from", "3990", "--to",
          "4100"},
         1,
         "",
         "The line between 3990.00 and 4100.00 A has no width inside the region: pick a region "
         "around one line with continuum on both sides.\n"},
        {"decimal comma",
         {"measure", comma, "--from", "4000", "--to", "4100"},
         1,
         "",
         "Line 2 of '" + comma +
             "' writes a number with a decimal comma: save the file with decimal points.\n"},
        {"descending wavelengths",
         {"measure", kReproducers + "measure-descending.dat", "--from", "4050", "--to", "4150"},
         0,
         "centroid 4100.000 ± 0.000\nfwhm 11.775 ± 0.000\new 6.2670 ± 0.0000\n"
         "depth 0.5000 ± 0.0000\nsnr inf\n",
         ""},
        {"wavelengths at the ends of the range",
         {"fit", "--order", "1", "100:-1e308", "200:1e308"},
         1,
         "",
         notFinite},
        {"pixels 1e-300 apart",
         {"fit", "--order", "2", "1e-300:4000", "2e-300:5000", "3e-300:4000"},
         1,
         "",
         notFinite},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        const Result run = Run(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

// An output that is the input FILE, named another way or reached through a link, is refused as
// a usage error before anything is read or written: the picture keeps every byte.
TEST_F(CliRefusals, AnOutputThatIsTheInputLeavesItWhole) {
    const std::string picture = Picture();
    const std::string bytes = TempDir::read(picture);
    fs::create_symlink(picture, dir.file("link.fits"));
    fs::create_directory(dir.path() / "sub");
    const std::vector<std::string> calibrate = {"--linear", "5:2.5"};
    const Case kCases[] = {
        {"raw as ./a.fits",
         {"profile", "a.fits", "--raw", "./a.fits"},
         2,
         "starlume-cli: the output './a.fits' is the input FILE\n"},
        {"raw through another folder",
         {"profile", "a.fits", "--raw", "sub/../a.fits"},
         2,
         "starlume-cli: the output 'sub/../a.fits' is the input FILE\n"},
        {"raw through a link",
         {"profile", "a.fits", "--raw", "link.fits"},
         2,
         "starlume-cli: the output 'link.fits' is the input FILE\n"},
        {"calibrated through a link",
         {"profile", "a.fits", "--linear", "5:2.5", "--calibrated", "link.fits"},
         2,
         "starlume-cli: the output 'link.fits' is the input FILE\n"},
        {"corrected through a link",
         {"profile", "a.fits", "--linear", "5:2.5", "--ir", "curve.dat", "--corrected",
          "./link.fits"},
         2,
         "starlume-cli: --corrected names the same file as 'a.fits'\n"},
        {"fits through a link",
         {"profile", "a.fits", "--linear", "5:2.5", "--object", "x", "--fits", "./link.fits"},
         2,
         "starlume-cli: --fits names the same file as 'a.fits'\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.label);
        const Result run = Run(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.err);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(picture)));
        EXPECT_EQ(TempDir::read(picture), bytes);
    }
}

// Switches stand alone and --stack takes every frame: the contradictions are usage errors.
TEST_F(CliRefusals, SwitchesTakeNoValueAndStackNoFrame) {
    SerWriter::Mono(16, 8, 8, 2).Write(dir.file("v.ser"));
    const std::string pointer = "Try 'starlume-cli --help'.\n";
    for (const std::string flag :
         {"--subtract-background", "--full-depth", "--straighten", "--stack"}) {
        SCOPED_TRACE(flag);
        const Result run = Run({"profile", "v.ser", flag + "=1"});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "starlume-cli: " + flag + " takes no value\n" + pointer);
    }
    const Result run = Run({"profile", "v.ser", "--stack", "--frame", "1"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "starlume-cli: --stack takes every frame: leave out --frame\n" + pointer);
}

// --help into a full disk says so instead of ending as if it had been printed.
TEST_F(CliRefusals, HelpThatCannotBeWrittenFails) {
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"profile", "--help"}, {"measure", "--help"}}) {
        SCOPED_TRACE(args[0]);
        const Result run = Run(args, "", "/dev/full");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "Unable to write to standard output: No space left on device.\n");
    }
}

// ir says what is wrong with the files it was given; nothing is written.
TEST_F(CliRefusals, IrNamesWhatIsWrongWithItsFiles) {
    const std::string header = "# a\r\n# b\r\n# c\r\n";
    DataFile("cal.dat", 3800, 7200, "6");
    dir.write("comma.dat", "4000\t1\r\n4005,5\t2\r\n");
    DataFile("zero.dat", 3500, 9000, "0", header);
    dir.write("garbage.dat", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20));
    DataFile("ref.dat", 3500, 9000, "2", header);
    dir.write("narrow.ini", "[GENERAL]\r\nreferenceSpectrumLowerCutoff=9500\r\n");
    const Case kCases[] = {
        {"a calibrated number with a decimal comma",
         {"ir", "--calibrated", "@/comma.dat", "--reference", "@/ref.dat", "--start", "4000",
          "--stop", "7000", "--out", "@/ir.dat"},
         1,
         "Line 2 of '@/comma.dat' writes a number with a decimal comma: save the file with "
         "decimal points.\n"},
        {"a reference of zeros",
         {"ir", "--calibrated", "@/cal.dat", "--reference", "@/zero.dat", "--start", "4000",
          "--stop", "7000", "--out", "@/ir.dat"},
         1,
         "The reference spectrum '@/zero.dat' holds no point with a value above zero: give a "
         "reference data file (three header lines, then wavelength and value per line).\n"},
        {"a reference that is no data file",
         {"ir", "--calibrated", "@/cal.dat", "--reference", "@/garbage.dat", "--start", "4000",
          "--stop", "7000", "--out", "@/ir.dat"},
         1,
         "The reference spectrum '@/garbage.dat' holds no point with a value above zero: give a "
         "reference data file (three header lines, then wavelength and value per line).\n"},
        {"a reference outside the cut-offs",
         {"ir", "--calibrated", "@/cal.dat", "--reference", "@/ref.dat", "--start", "4000",
          "--stop", "7000", "--out", "@/ir.dat", "--settings", "@/narrow.ini"},
         1,
         "The reference spectrum '@/ref.dat' has no point with a value above zero between the "
         "settings' cut-offs (referenceSpectrumLowerCutoff 9500.0 A, referenceSpectrumUpperCutoff "
         "none): widen them or give a reference that covers them.\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.label);
        const Result run = Run(InFolder(c.args, dir));
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        std::string err = c.err;
        for (std::string::size_type at; (at = err.find("@/")) != std::string::npos;) {
            err.replace(at, 2, dir.path().string() + "/");
        }
        EXPECT_EQ(run.err, err);
        EXPECT_FALSE(fs::exists(dir.file("ir.dat")));
    }
}

// A settings file that leaves out the reference cut-offs reads the reference whole, as no
// settings file does: the same curve, byte for byte.
TEST_F(CliRefusals, SettingsWithoutCutoffsReadTheWholeReference) {
    const std::string calibrated = DataFile("cal.dat", 3800, 7200, "6");
    const std::string reference = DataFile("ref.dat", 3500, 9000, "2", "# a\r\n# b\r\n# c\r\n");
    const std::string settings = dir.write("other.ini", "[GENERAL]\r\nyourName=Ann\r\n");
    const std::vector<std::string> args = {"ir",          "--calibrated", calibrated,
                                           "--reference", reference,      "--start",
                                           "4000",        "--stop",       "7000"};
    std::vector<std::string> without = args;
    without.insert(without.end(), {"--out", dir.file("without.dat")});
    std::vector<std::string> with = args;
    with.insert(with.end(), {"--out", dir.file("with.dat"), "--settings", settings});
    const Result first = Run(without);
    ASSERT_EQ(first.status, 0) << first.err;
    const Result second = Run(with);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(TempDir::read(dir.file("without.dat")), "");
    EXPECT_EQ(TempDir::read(dir.file("with.dat")), TempDir::read(dir.file("without.dat")));
}

// An IR curve that cannot be applied is refused with the reader's sentence, not an empty
// corrected file.
TEST_F(CliRefusals, ACurveThatCannotBeAppliedIsRefused) {
    Picture();
    DataFile("far.dat", 20000, 21000, "1");
    std::string longCurve;
    for (int i = 0; i < 4200; ++i) {
        longCurve += std::to_string(i) + "\t1\r\n";
    }
    dir.write("long.dat", longCurve);
    const Case kCases[] = {
        {"no shared wavelength",
         {"--ir", "far.dat"},
         1,
         "The IR curve shares no wavelength with the spectrum: apply a curve made for this "
         "spectrum's range.\n"},
        {"longer than the capacity",
         {"--ir", "long.dat"},
         1,
         "The IR curve 'long.dat' holds more than 4196 points, the most a curve may hold: make "
         "it from a narrower range.\n"},
        {"missing", {"--ir", "none.dat"}, 1, "Cannot open none.dat: No such file or directory.\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> args = {"profile", "a.fits", "--linear", "5:2.5"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--corrected", "corrected.dat"});
        const Result run = Run(args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_FALSE(fs::exists(dir.file("corrected.dat")));
    }
}

// SER frames are counted from 0 in every message, as --frame counts them, and --stack takes the
// frames the file holds, as info reports them, whatever its header claims.
TEST_F(CliRefusals, SerFramesAreCountedAsTheFileHoldsThem) {
    SerWriter cut = SerWriter::Mono(16, 8, 8, 3);
    cut.truncateTo = 178 + 2 * 64 * 2 + 10; // the third frame is cut short
    cut.Write(dir.file("cut.ser"));
    Result run = Run({"profile", "cut.ser", "--frame", "2"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Unable to read frame 2 (frames 0 to 2): the file ends early.\n");

    SerWriter claims = SerWriter::Mono(16, 8, 8, 3);
    claims.frameCount = 2147483647;
    claims.Write(dir.file("claims.ser"));
    run = Run({"profile", "claims.ser", "--stack"});
    EXPECT_EQ(run.status, 0) << run.err;
    // One report per frame held (flat frames give no shift worth checking).
    std::string frames;
    for (std::string::size_type at = 0; at < run.err.size(); at = run.err.find('\n', at) + 1) {
        frames += run.err.substr(at, run.err.find(':', at) - at) + ";";
    }
    EXPECT_EQ(frames, "frame 0;frame 1;frame 2;") << run.err;
}

} // namespace
