// starlume-cli's instrument-response and smoothing commands end to end: `ir` makes a curve as
// the window's "Create" does, `profile --smooth/--ir/--corrected` smooths and applies one as
// "Smooth curve" and "Load" do.
#include "core/spectrum/Spectrum.h"
#include "support/FitsFixture.h"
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

// Exit status of one CLI run and its captured standard error; status stays -1 when the process did
// not exit normally, so a crash never matches an expected code.
struct Result {
    int status = -1;
    std::string err;
};

class CliCorrection : public ::testing::Test {
protected:
    // Builds one shell line: `prefix`, then the CLI path and each argument single-quoted. Standard
    // output is discarded, standard error goes to err.txt and standard input is empty, so the CLI
    // never waits for input. err.txt is overwritten on each call, so `err` holds only this run's
    // messages.
    Result Run(const std::vector<std::string>& args, const std::string& prefix = "") {
        // A quote inside an argument becomes '\'' (close, escaped quote, reopen), so a'b is passed
        // as 'a'\''b' and reaches the CLI unchanged.
        auto quote = [](const std::string& s) {
            std::string q = "'";
            for (char c : s)
                q += c == '\'' ? std::string("'\\''") : std::string(1, c);
            return q + "'";
        };
        std::string command = prefix + quote(STARLUME_CLI_PATH);
        for (const std::string& a : args)
            command += " " + quote(a);
        command += " >/dev/null 2>" + quote(dir.file("err.txt")) + " </dev/null";
        const int raw = std::system(command.c_str());
        // WEXITSTATUS is read only when WIFEXITED holds; a process killed by a signal reports -1.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, TempDir::read(dir.file("err.txt"))};
    }

    // x from `from` to `to` in steps, all y the same, as a data file.
    std::string DataFile(const std::string& name, int from, int to, int step, const char* y,
                         const std::string& header = "") {
        // `header` comes first, then one CRLF line per x. The loop includes `to` only when (to -
        // from) is a multiple of `step`: 3800 to 7200 in steps of 10 gives 341 lines.
        std::string text = header;
        for (int x = from; x <= to; x += step)
            text += std::to_string(x) + "\t" + y + "\r\n";
        return dir.write(name, text);
    }
    // Three comment lines, then y = 2 every 5 A; 3500 to 9000 gives 1101 points.
    std::string Reference(int from, int to) {
        return DataFile("ref.dat", from, to, 5, "2", "# a\r\n# b\r\n# c\r\n");
    }
    std::string Settings(const std::string& extra = "") {
        // `extra` is appended after the two cut-offs, so its keys also fall in the [GENERAL]
        // section.
        return dir.write("Starlume.ini", "[GENERAL]\r\nreferenceSpectrumLowerCutoff=3500\r\n"
                                         "referenceSpectrumUpperCutoff=10000\r\n" +
                                             extra);
    }
    // Uses EXPECT rather than ASSERT so a spectrum is still returned; a read failure is recorded
    // with its path and the test goes on.
    static Spectrum Read(const std::string& path) {
        Spectrum s;
        s.Init("read", 100000);
        EXPECT_EQ(s.ReadFile(path), 0) << path;
        return s;
    }
    // 100 x 50 picture whose columns step in brightness, so smoothing shows.
    std::string Picture() {
        // Every row is the same, and column c holds (20 + 7c mod 90) x 256. For example, column 0
        // gives 5120, column 10 gives 23040 and column 13 drops back to 5376. The largest value,
        // 109 x 256 = 27904, fits 16 bits.
        std::vector<std::uint16_t> samples;
        for (int r = 0; r < 50; ++r)
            for (int c = 0; c < 100; ++c)
                samples.push_back(static_cast<std::uint16_t>((20 + (c * 7) % 90) * 256));
        return FitsFixture::Unsigned16(100, 50, samples).Write(dir.file("p.fits"));
    }

    TempDir dir;
};

TEST_F(CliCorrection, IrMakesTheCurveOfTheChosenRange) {
    // A calibrated 6 over 3800 ... 7200 A and a reference from 3500 to 9000 A, scaled to 6 as
    // the graph scales it: the curve is 1 from 4000 to 7000 A.
    const std::string c = DataFile("c.dat", 3800, 7200, 10, "6.0000");
    const std::string out = dir.file("Vega.dat");
    const Result run =
        Run({"ir", "--calibrated", c, "--reference", Reference(3500, 9000), "--start", "4000",
             "--stop", "7000", "--out", out, "--settings", Settings()});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string expected;
    // 4000 to 7000 in steps of 10 is 301 lines. Each x is written with six decimals and each y
    // with four.
    for (int x = 4000; x <= 7000; x += 10)
        expected += std::to_string(x) + ".000000\t1.0000\r\n";
    EXPECT_EQ(TempDir::read(out), expected);

    // The settings' cut-offs apply to the reference as in the window.
    ASSERT_EQ(Run({"ir", "--calibrated", c, "--reference", Reference(3500, 9000), "--start=4000",
                   "--stop=7000", "--out=" + out, "--settings",
                   dir.write("cut.ini", "[GENERAL]\r\nreferenceSpectrumLowerCutoff=5000\r\n"
                                        "referenceSpectrumUpperCutoff=10000\r\n")})
                  .status,
              0);
    // A lower cut-off of 5000 trims the reference, so the curve now starts at 5000 A instead of
    // the chosen 4000 A, while its top stays at 7000 A.
    float lo = 0, hi = 0;
    Read(out).GetXRange(lo, hi);
    EXPECT_EQ(lo, 5000.0f);
    EXPECT_EQ(hi, 7000.0f);
}

TEST_F(CliCorrection, WithoutSettingsOptionTheUsersSettingsFileApplies) {
    const std::string c = DataFile("c.dat", 3800, 7200, 10, "6.0000");
    const std::string r = Reference(3500, 9000);
    const std::string out = dir.file("out.dat");
    // `home` is deliberately not created. The final check then shows that the CLI only reads
    // settings and makes no folder there.
    fs::create_directories(dir.file("work"));
    fs::create_directories(dir.file("config/starlume"));
    // Working in `work` makes work/Starlume.ini the "./Starlume.ini" of the cases. HOME and
    // XDG_CONFIG_HOME are pointed into the temporary folder so the real user's files are never
    // read.
    const std::string prefix = "cd '" + dir.file("work") + "' && HOME='" + dir.file("home") +
                               "' XDG_CONFIG_HOME='" + dir.file("config") + "' ";
    // Runs `ir` without --settings, so the CLI must find a settings file on its own, and returns
    // the curve's lowest wavelength. That wavelength is where a lower cut-off shows.
    const auto lowest = [&] {
        const Result run = Run({"ir", "--calibrated", c, "--reference", r, "--start", "4000",
                                "--stop", "7000", "--out", out},
                               prefix);
        EXPECT_EQ(run.status, 0) << run.err;
        float lo = 0, hi = 0;
        Read(out).GetXRange(lo, hi);
        EXPECT_EQ(hi, 7000.0f);
        return lo;
    };
    const struct {
        const char* label;
        const char* userFile;    // "$XDG_CONFIG_HOME/starlume/Starlume.ini", none when null
        const char* workingFile; // "./Starlume.ini", none when null
        float lowest;
    } cases[] = {
        {"no settings at all: the whole reference", nullptr, nullptr, 4000.0f},
        {"the user's file", "[GENERAL]\r\nreferenceSpectrumLowerCutoff=5000\r\n", nullptr, 5000.0f},
        {"a user's file without cut-offs: still whole", "[GENERAL]\r\nsmoothingWindowSize=3\r\n",
         nullptr, 4000.0f},
        {"the working folder's file wins", "[GENERAL]\r\nreferenceSpectrumLowerCutoff=5000\r\n",
         "[GENERAL]\r\nreferenceSpectrumLowerCutoff=4500\r\n", 4500.0f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        // Both files are removed before every case, so a file written for an earlier case cannot
        // decide a later one.
        fs::remove(dir.file("config/starlume/Starlume.ini"));
        fs::remove(dir.file("work/Starlume.ini"));
        if (k.userFile)
            dir.write("config/starlume/Starlume.ini", k.userFile);
        if (k.workingFile)
            dir.write("work/Starlume.ini", k.workingFile);
        EXPECT_EQ(lowest(), k.lowest);
    }
    // Only read: nothing is created.
    EXPECT_FALSE(fs::exists(dir.file("home")));
}

TEST_F(CliCorrection, IrRefusesWhatTheDialogRefuses) {
    const std::string c = DataFile("c.dat", 3800, 7200, 10, "6");
    // The reference covers only 5000 to 6000 A. The range 3000 to 4500 A therefore meets the
    // calibrated data (3800 onward) but never the reference, which gives the "share no point"
    // refusal.
    const std::string r = Reference(5000, 6000);
    const std::string out = dir.file("out.dat");
    const struct {
        const char *start, *stop;
        int status;
        const char* err;
    } cases[] = {
        {"7000", "4000", 1, "The start wavelength must be below the stop wavelength.\n"},
        {"0", "4000", 1, "You must provide a start and stop wavelength!\n"},
        {"3000", "4500", 1,
         "The calibrated and reference spectra share no point between the start and stop "
         "wavelengths.\nPlease choose a range that both spectra cover.\n"},
        {"abc", "4000", 2, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.start);
        const Result run = Run({"ir", "--calibrated", c, "--reference", r, "--start", k.start,
                                "--stop", k.stop, "--out", out, "--settings", Settings()});
        EXPECT_EQ(run.status, k.status);
        // A non-number start is a usage error (status 2); only its status is checked, not its
        // text.
        if (k.err) {
            EXPECT_EQ(run.err, k.err);
        }
        // No refusal may leave an output file behind.
        EXPECT_FALSE(fs::exists(out));
    }
    // --stop missing, and below --out naming the calibrated input itself: both are usage errors.
    EXPECT_EQ(Run({"ir", "--calibrated", c, "--reference", r, "--start", "4000"}).status, 2);
    EXPECT_EQ(Run({"ir", "--calibrated", c, "--reference", r, "--start", "4000", "--stop", "7000",
                   "--out", c})
                  .status,
              2);
    // The input must be untouched. DataFile with y "6" begins "3800\t6\r\n3810", whose first 9
    // characters are compared.
    EXPECT_EQ(TempDir::read(c).substr(0, 9), "3800\t6\r\n3");
}

TEST_F(CliCorrection, ProfileAppliesACurveAsLoadDoes) {
    const std::string pic = Picture();
    const std::string cal = dir.file("cal.dat");
    const std::string corr = dir.file("corr.dat");
    // Zero order at column 1, 10 A per pixel: 0 ... 980 A; the curve covers 200 ... 500 A.
    DataFile("curve.dat", 200, 500, 100, "4");
    Result run = Run({"profile", pic, "--linear", "1:10", "--calibrated", cal, "--ir",
                      dir.file("curve.dat"), "--corrected", corr});
    ASSERT_EQ(run.status, 0) << run.err;
    const Spectrum calibrated = Read(cal);
    const Spectrum corrected = Read(corr);
    // The curve's points lie every 100 A, but the corrected spectrum keeps the calibrated points
    // from 200 to 500 A every 10 A, which is 31 points.
    ASSERT_EQ(corrected.count(), 31);
    EXPECT_EQ(corrected.points()[0].x, 200.0f);
    for (int i = 0; i < corrected.count(); ++i)
        ASSERT_FLOAT_EQ(corrected.points()[i].y * 4,
                        Spectrum::NearestY(calibrated, corrected.points()[i].x));

    // --corrected without a calibration, then without --ir: both are refused as usage errors.
    run = Run({"profile", pic, "--ir", dir.file("curve.dat"), "--corrected", corr});
    EXPECT_EQ(run.status, 2);
    run = Run({"profile", pic, "--linear", "1:10", "--corrected", corr});
    EXPECT_EQ(run.status, 2);
    dir.write("bad.dat", "200 4\r\n300\r\n");
    run = Run({"profile", pic, "--linear", "1:10", "--ir", dir.file("bad.dat"), "--corrected",
               dir.file("new.dat")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Line 2 of '" + dir.file("bad.dat") +
                           "' holds one number where a wavelength and a value are expected.\n");
    EXPECT_FALSE(fs::exists(dir.file("new.dat")));
}

TEST_F(CliCorrection, SmoothActsOnTheCurveTheWindowWouldSmooth) {
    const std::string pic = Picture();
    ASSERT_EQ(Run({"profile", pic, "--raw", dir.file("raw.dat")}).status, 0);
    Spectrum expected = Read(dir.file("raw.dat"));
    // The reference result: the CLI's raw profile, smoothed by the library's own Smooth with
    // window 2.
    ASSERT_EQ(expected.Smooth(-1, -1, 2), 0);
    // With a window, with the settings' window (the flag before FILE), and twice as given.
    ASSERT_EQ(Run({"profile", pic, "--smooth", "2", "--raw", dir.file("a.dat")}).status, 0);
    EXPECT_EQ(TempDir::read(dir.file("a.dat")), expected.DataFileText());
    const std::string ini = Settings("smoothingWindowSize=2\r\n");
    // --smooth placed before the picture takes no number, so the window comes from the settings
    // file's smoothingWindowSize, which is 2 here.
    ASSERT_EQ(
        Run({"profile", "--smooth", pic, "--raw", dir.file("b.dat"), "--settings", ini}).status, 0);
    EXPECT_EQ(TempDir::read(dir.file("b.dat")), expected.DataFileText());

    // Calibrated: the calibrated spectrum is smoothed, the raw profile is not.
    ASSERT_EQ(Run({"profile", pic, "--linear", "1:10", "--calibrated", dir.file("c0.dat")}).status,
              0);
    // The --smooth=2 form. Smoothing applies to the calibrated output only; r1 must still equal
    // the unsmoothed raw.dat.
    ASSERT_EQ(Run({"profile", pic, "--linear", "1:10", "--smooth=2", "--raw", dir.file("r1.dat"),
                   "--calibrated", dir.file("c1.dat")})
                  .status,
              0);
    Spectrum calibrated = Read(dir.file("c0.dat"));
    ASSERT_EQ(calibrated.Smooth(-1, -1, 2), 0);
    EXPECT_EQ(TempDir::read(dir.file("c1.dat")), calibrated.DataFileText());
    EXPECT_EQ(TempDir::read(dir.file("r1.dat")), TempDir::read(dir.file("raw.dat")));

    // A negative window is a usage error (2). A settings file that does not exist is a runtime
    // failure (1).
    EXPECT_EQ(Run({"profile", pic, "--smooth=-1"}).status, 2);
    EXPECT_EQ(Run({"profile", pic, "--settings", dir.file("none.ini")}).status, 1);
}

} // namespace
