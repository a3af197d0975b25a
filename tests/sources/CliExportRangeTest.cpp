// starlume-cli's export choices end to end: the FITS spectrum's OBJECT and DATE-OBS taken from
// the picture's header unless given, --from/--to keeping a wavelength range, `centres` finding
// the window's line centres, and full-depth values printed whole however small or negative.
#include "core/calibration/LineCentre.h"
#include "core/spectrum/Spectrum.h"
#include "sources/FitsSpectrum.h"
#include "support/FitsFixture.h"
#include "support/TempDir.h"

#include <fitsio.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Usage(const std::string& problem) {
    return "starlume-cli: " + problem + "\nTry 'starlume-cli --help'.\n";
}

class CliExport : public ::testing::Test {
protected:
    Result Run(const std::vector<std::string>& args) {
        auto quote = [](const std::string& s) {
            std::string q = "'";
            for (char c : s)
                q += c == '\'' ? std::string("'\\''") : std::string(1, c);
            return q + "'";
        };
        std::string command = quote(STARLUME_CLI_PATH);
        for (const std::string& a : args)
            command += " " + quote(a);
        command +=
            " >" + quote(dir.file("out.txt")) + " 2>" + quote(dir.file("err.txt")) + " </dev/null";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, TempDir::read(dir.file("out.txt")),
                TempDir::read(dir.file("err.txt"))};
    }

    // 200 x 40 16-bit picture: a streak on rows 15 to 25 with absorption lines centred on the
    // columns 60.3 and 130.7 (Gaussians of sigma 2), a sloping continuum; with `keys`, a
    // camera program's OBJECT and DATE-OBS in its header.
    std::string Picture(const std::string& name, bool keys) {
        const std::string path = FitsFixture::Unsigned16Pattern(200, 40, [](long x, long y) {
                                     auto line = [x](double at) {
                                         return 0.6 * std::exp(-0.5 * (x - at) * (x - at) / 4.0);
                                     };
                                     const double level =
                                         (30000.0 + 40.0 * x) * (1.0 - line(60.3) - line(130.7));
                                     return y >= 15 && y <= 25 ? std::lround(level) : 512L;
                                 }).Write(dir.file(name));
        if (keys) {
            fitsfile* f = nullptr;
            int status = 0;
            fits_open_diskfile(&f, path.c_str(), READWRITE, &status);
            fits_write_key_str(f, "OBJECT", "Vega", "", &status);
            fits_write_key_str(f, "DATE-OBS", "2026-03-04T21:15:30.5", "", &status);
            fits_close_file(f, &status);
            EXPECT_EQ(status, 0);
        }
        return path;
    }

    // The two columns of printed spectrum data, as text.
    static std::vector<std::pair<std::string, std::string>> Columns(const std::string& text) {
        std::vector<std::pair<std::string, std::string>> rows;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const auto tab = line.find('\t');
            rows.emplace_back(line.substr(0, tab), line.substr(tab + 1));
        }
        return rows;
    }

    TempDir dir;
};

std::string Card(const std::string& path, const char* name) {
    fitsfile* f = nullptr;
    int status = 0;
    char value[FLEN_VALUE] = {};
    fits_open_diskfile(&f, path.c_str(), READONLY, &status);
    fits_read_key(f, TSTRING, name, value, nullptr, &status);
    fits_close_file(f, &status);
    return status == 0 ? value : "(missing)";
}

} // namespace

// The FITS spectrum's OBJECT and DATE-OBS: the options given win, the picture's header fills
// what they leave out (its date with the time), and neither leaves no object to write.
TEST_F(CliExport, FitsKeywordsComeFromThePictureUnlessGiven) {
    const std::string tagged = Picture("tagged.fits", true);
    const std::string plain = Picture("plain.fits", false);
    const std::string fits = dir.file("out.fits");
    struct Case {
        const char* what;
        const std::string* picture;
        std::vector<std::string> options;
        std::string object; // expected OBJECT, or the refusal when status is 2
        std::string date;
        int status;
    } const kCases[] = {
        {"header only", &tagged, {}, "Vega", "2026-03-04T21:15:30.5", 0},
        {"options win",
         &tagged,
         {"--object", "Rigel", "--date", "2026-03-05"},
         "Rigel",
         "2026-03-05",
         0},
        {"object given, date from the header",
         &tagged,
         {"--object", "Rigel"},
         "Rigel",
         "2026-03-04T21:15:30.5",
         0},
        {"date given, object from the header",
         &tagged,
         {"--date", "2026-03-04"},
         "Vega",
         "2026-03-04T21:15:30.5",
         0},
        {"options on a plain picture", &plain, {"--object", "Deneb"}, "Deneb", "(missing)", 0},
        {"neither", &plain, {}, Usage("--fits needs --object NAME"), "", 2},
    };
    for (const Case& c : kCases) {
        std::filesystem::remove(fits);
        std::vector<std::string> args = {"profile",  *c.picture, "--band", "15:25",
                                         "--linear", "1:2.5",    "--fits", fits};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Result run = Run(args);
        ASSERT_EQ(run.status, c.status) << c.what << ": " << run.err;
        if (c.status != 0) {
            EXPECT_EQ(run.err, c.object) << c.what;
            EXPECT_FALSE(std::filesystem::exists(fits)) << c.what;
            continue;
        }
        EXPECT_EQ(Card(fits, "OBJECT"), c.object) << c.what;
        EXPECT_EQ(Card(fits, "OBJNAME"), c.object) << c.what;
        EXPECT_EQ(Card(fits, "DATE-OBS"), c.date) << c.what;
    }
}

// --from A --to B keeps A <= wavelength <= B in the calibrated data file and the FITS
// spectrum; the raw profile stays whole. Columns lie at 2.5 A x (column - 1).
TEST_F(CliExport, FromToKeepsTheRange) {
    const std::string picture = Picture("star.fits", true);
    const std::string raw = dir.file("raw.dat");
    const std::string calibrated = dir.file("cal.dat");
    const std::string fits = dir.file("cal.fits");
    const Result run =
        Run({"profile", picture, "--band", "15:25", "--linear", "1:2.5", "--from", "100.1", "--to",
             "200", "--raw", raw, "--calibrated", calibrated, "--fits", fits});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = Columns(TempDir::read(calibrated));
    ASSERT_EQ(rows.size(), 40u); // 102.5 ... 200.0
    EXPECT_EQ(rows.front().first, "102.500000");
    EXPECT_EQ(rows.back().first, "200.000000");
    EXPECT_EQ(Columns(TempDir::read(raw)).size(), 200u);

    Spectrum fromFits;
    std::string error;
    ASSERT_EQ(ReadFitsSpectrum(fits, fromFits, error), 0) << error;
    ASSERT_EQ(fromFits.count(), 40);
    EXPECT_NEAR(fromFits.points()[0].x, 102.5, 1e-4);
    EXPECT_NEAR(fromFits.points()[39].x, 200.0, 1e-4);
}

// A falling calibration (wavelength 600 - 2.5 x column) keeps the range too, in the profile's
// order; a range it misses names the span lowest to highest.
TEST_F(CliExport, FromToKeepsTheRangeOfAFallingCalibration) {
    const std::string picture = Picture("star.fits", false);
    const Result run = Run({"profile", picture, "--band", "15:25", "--poly", "600,-2.5", "--from",
                            "100.1", "--to", "200", "--calibrated", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = Columns(run.out);
    ASSERT_EQ(rows.size(), 40u); // columns 160 ... 199: 200.0 down to 102.5
    EXPECT_EQ(rows.front().first, "200.000000");
    EXPECT_EQ(rows.back().first, "102.500000");
    const Result missed = Run({"profile", picture, "--band", "15:25", "--poly", "600,-2.5",
                               "--from", "700", "--to", "800", "--calibrated", "-"});
    EXPECT_EQ(missed.status, 1);
    EXPECT_EQ(missed.err, "The calibrated spectrum has no point between 700 and 800 A: give a "
                          "range within 102.5 to 600.0 A.\n");
}

TEST_F(CliExport, FromToRefusals) {
    const std::string picture = Picture("star.fits", false);
    const std::string calibrated = dir.file("never.dat");
    const std::vector<std::string> base = {"profile", picture,        "--band",
                                           "15:25",   "--calibrated", calibrated};
    struct Case {
        std::vector<std::string> options;
        int status;
        std::string err;
    } const kCases[] = {
        {{"--linear", "1:2.5", "--from", "300", "--to", "300"},
         2,
         Usage("--from needs a wavelength below --to, not 300 and 300")},
        {{"--linear", "1:2.5", "--from", "400", "--to", "300"},
         2,
         Usage("--from needs a wavelength below --to, not 400 and 300")},
        {{"--linear", "1:2.5", "--from", "4e", "--to", "300"},
         2,
         Usage("--from needs a wavelength in angstrom, not '4e'")},
        {{"--linear", "1:2.5", "--from", "100"}, 2, Usage("--from and --to go together")},
        // --calibrated without a calibration is refused first, as before --from existed.
        {{"--from", "100", "--to", "300"},
         2,
         Usage("--calibrated needs --linear, --two-point or --poly")},
        {{"--linear", "1:2.5", "--from", "600", "--to", "700"},
         1,
         "The calibrated spectrum has no point between 600 and 700 A: give a range within "
         "-2.5 to 495.0 A.\n"},
        {{"--linear", "1:2.5", "--from", "101", "--to", "102"},
         1,
         "The calibrated spectrum has no point between 101 and 102 A: give a range within "
         "-2.5 to 495.0 A.\n"},
    };
    for (const Case& c : kCases) {
        std::vector<std::string> args = base;
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Result run = Run(args);
        EXPECT_EQ(run.status, c.status) << c.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_FALSE(std::filesystem::exists(calibrated)) << c.err;
    }
    // Only the FITS export asked for: the range still needs a calibration.
    const std::string fits = dir.file("never.fits");
    const Result fitsOnly = Run({"profile", picture, "--band", "15:25", "--object", "Vega",
                                 "--fits", fits, "--from", "100", "--to", "300"});
    EXPECT_EQ(fitsOnly.status, 2);
    EXPECT_EQ(fitsOnly.err, Usage("--from and --to need a calibrated spectrum: give --linear, "
                                  "--two-point, --poly or --fit-order"));
    EXPECT_FALSE(std::filesystem::exists(fits));
}

// centres gives, for each asked column, the centre FindLineCentre gives on the same raw profile
// (as the graph's "line centre" items take it), in the form fit reads.
TEST_F(CliExport, CentresAreTheWindowsLineCentres) {
    const std::string picture = Picture("star.fits", false);
    const Result profile = Run({"profile", picture, "--band", "15:25", "--full-depth"});
    ASSERT_EQ(profile.status, 0) << profile.err;
    Spectrum raw;
    raw.Init("Intensity", 400);
    const std::string rawPath = dir.write("raw.dat", profile.out);
    ASSERT_EQ(raw.ReadFile(rawPath), 0);
    const LineCentre blue = FindLineCentreInSeries(raw, 59);
    const LineCentre red = FindLineCentreInSeries(raw, 134);
    ASSERT_TRUE(blue.found && red.found);

    const Result run =
        Run({"centres", picture, "--band", "15:25", "--full-depth", "--at", "59,134:4861.33"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              PixelCentreText(blue.column) + "\n" + PixelCentreText(red.column) + ":4861.33\n");
    // The lines were put at columns 60.3 and 130.7, counted from 0 as the profile's columns are.
    EXPECT_EQ(run.out, "60.30\n130.70:4861.33\n");

    const Result none = Run({"centres", picture, "--band", "15:25", "--at", "59,95"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err,
              "No line was found within 5 columns of column 95.00: give a column nearer the "
              "line.\n");
    EXPECT_EQ(Run({"centres", picture, "--band", "15:25"}).err,
              Usage("centres needs --at P,P,..."));
    EXPECT_EQ(Run({"centres", picture, "--at", "59:x"}).err,
              Usage("--at needs columns P or P:W separated by commas, not '59:x'"));
}

// A float FITS image in flux units, with negative values (sky-subtracted data): without Full
// depth its sums are its physical values, printed whole.
TEST_F(CliExport, TinyAndNegativeSumsArePrintedWhole) {
    const std::vector<double> row = {1.5e-14, -2.25e-14, -3.0, 12345.678, 7e-3};
    std::vector<double> raw;
    for (int r = 0; r < 3; ++r)
        raw.insert(raw.end(), row.begin(), row.end());
    const std::string path = FitsFixture::Image(-32, {5, 3}, raw).Write(dir.file("flux.fits"));
    for (const char* depth : {"", "--full-depth"}) {
        std::vector<std::string> args = {"profile", path, "--band", "1:1"};
        if (*depth != '\0')
            args.push_back(depth);
        const Result run = Run(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto rows = Columns(run.out);
        ASSERT_EQ(rows.size(), 5u) << depth;
        EXPECT_EQ(rows[0].second, "1.5e-14") << depth;
        EXPECT_EQ(rows[1].second, "-2.25e-14") << depth;
        EXPECT_EQ(rows[2].second, "-3.0000") << depth;
        EXPECT_EQ(rows[3].second, "12345.6777") << depth;
        EXPECT_EQ(rows[4].second, "0.0070") << depth;
    }
}
