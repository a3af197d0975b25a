// starlume-cli's spectrum sharing end to end: `profile --fits` writes the calibrated spectrum
// as a 1-D FITS file CFITSIO's checker accepts, and `measure` prints the figures of a line of
// a data file or a FITS spectrum.
#include "core/spectrum/Spectrum.h"
#include "sources/FitsSpectrum.h"
#include "support/FitsFixture.h"
#include "support/FitsVerify.h"
#include "support/TempDir.h"

#include <fitsio.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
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

class CliSpectrum : public ::testing::Test {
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

    // 200 x 40 picture with a bright streak whose columns carry an absorption dip at column
    // 100; its header holds an exposure time and coordinates as a camera program writes them.
    std::string Picture() {
        const std::string path =
            FitsFixture::Unsigned16Pattern(200, 40, [](long x, long y) {
                const double dip = 1.0 - 0.5 * std::exp(-0.5 * (x - 100) * (x - 100) / 9.0);
                return y >= 15 && y <= 25 ? static_cast<long>(40000 * dip) : 512L;
            }).Write(dir.file("star.fits"));
        fitsfile* f = nullptr;
        int status = 0;
        fits_open_diskfile(&f, path.c_str(), READWRITE, &status);
        double exposure = 12.0;
        fits_write_key(f, TDOUBLE, "EXPTIME", &exposure, "", &status);
        fits_write_key_str(f, "RA", "05 14 32.3", "", &status);
        fits_write_key_str(f, "DEC", "-08 12 06", "", &status);
        fits_close_file(f, &status);
        EXPECT_EQ(status, 0);
        return path;
    }

    // The value of each `name value` or `name value ± error` line.
    static std::map<std::string, std::string> Figures(const std::string& text) {
        std::map<std::string, std::string> figures;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string name, value;
            if (fields >> name >> value)
                figures[name] = value;
        }
        return figures;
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

TEST_F(CliSpectrum, ProfileWritesACalibratedFitsSpectrum) {
    const std::string picture = Picture();
    // The settings keep the name escaped, as the window stores it; the header holds it as typed.
    const std::string settings = dir.write("s.ini", "[GENERAL]\r\nyourName=Jo O\\'Bloggs\r\n");
    const std::string fits = dir.file("rigel.fits");
    const std::string calibrated = dir.file("rigel.dat");
    Result run = Run({"profile", picture, "--band", "15:25", "--linear", "1:2.5", "--fits", fits,
                      "--object", "Rigel", "--date", "2026-01-05", "--instrument",
                      "SA100 on 200 mm", "--settings", settings, "--calibrated", calibrated});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    if (fitsverify::Available()) {
        const fitsverify::Report report = fitsverify::Check(fits, dir);
        EXPECT_TRUE(report.clean) << report.text;
    }
    const std::map<std::string, std::string> expected = {
        {"OBJNAME", "Rigel"},
        {"OBJECT", "Rigel"},
        {"DATE-OBS", "2026-01-05"},
        {"OBSERVER", "Jo O'Bloggs"},
        {"BSS_INST", "SA100 on 200 mm"},
        {"RA", "05 14 32.3"},
        {"DEC", "-08 12 06"},
        {"EXPTIME", "12."},
        {"CTYPE1", "Wavelength"},
        {"CUNIT1", "Angstrom"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(Card(fits, name.c_str()), value) << name;

    // The same values as the calibrated data file, on the same wavelengths.
    Spectrum fromFits;
    std::string error;
    ASSERT_EQ(ReadFitsSpectrum(fits, fromFits, error), 0) << error;
    Spectrum fromText;
    fromText.Init("", 1000);
    ASSERT_EQ(fromText.ReadFile(calibrated), 0);
    // Columns 0 and 1 lie at -2.5 and 0 A: only real wavelengths go into the FITS file.
    ASSERT_EQ(fromText.count(), 200);
    ASSERT_EQ(fromFits.count(), 198);
    for (int i = 0; i < 198; ++i) {
        ASSERT_NEAR(fromFits.points()[i].x, fromText.points()[i + 2].x, 1e-3) << i;
        ASSERT_NEAR(fromFits.points()[i].y, fromText.points()[i + 2].y, 1e-3) << i;
    }

    // And the dip measures where it was put: column 100, 247.5 A.
    run = Run({"measure", fits, "--from", "200", "--to", "300"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto figures = Figures(run.out);
    ASSERT_EQ(figures.size(), 5u) << run.out;
    EXPECT_NEAR(std::stod(figures.at("centroid")), 247.5, 0.05);
    EXPECT_NEAR(std::stod(figures.at("depth")), 0.5, 0.01);
    // The picture holds 8-bit grey levels: the dip's shape is quantised.
    EXPECT_NEAR(std::stod(figures.at("fwhm")) / (2.3548 * 3 * 2.5), 1.0, 0.015);
}

TEST_F(CliSpectrum, APolynomialCalibrationIsResampledAndSaysSo) {
    const std::string fits = dir.file("poly.fits");
    const Result run = Run({"profile", Picture(), "--band", "15:25", "--poly", "4000,2,0.001",
                            "--fits", fits, "--object", "Rigel"});
    ASSERT_EQ(run.status, 0) << run.err;
    if (fitsverify::Available()) {
        const fitsverify::Report report = fitsverify::Check(fits, dir);
        EXPECT_TRUE(report.clean) << report.text;
    }
    const std::string bytes = TempDir::read(fits);
    EXPECT_NE(bytes.find("HISTORY Resampled from a polynomial wavelength calibration"),
              std::string::npos);
    EXPECT_EQ(Card(fits, "DATE-OBS"), "(missing)");
}

TEST_F(CliSpectrum, RefusalsWriteNothing) {
    const std::string picture = Picture();
    const std::string fits = dir.file("never.fits");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"profile", picture, "--fits", fits, "--object", "X"},
         2,
         "starlume-cli: --fits needs a calibrated spectrum: give --linear, --two-point, --poly "
         "or --fit-order\nTry 'starlume-cli --help'.\n"},
        {{"profile", picture, "--linear", "1:2", "--fits", fits},
         2,
         "starlume-cli: --fits needs --object NAME\nTry 'starlume-cli --help'.\n"},
        {{"profile", picture, "--linear", "1:2", "--fits", fits, "--object", "X", "--date",
          "5.1.2026"},
         2,
         "starlume-cli: --date needs a day YYYY-MM-DD, not '5.1.2026'\nTry 'starlume-cli "
         "--help'.\n"},
        {{"profile", picture, "--linear", "1:2", "--fits", picture, "--object", "X"},
         2,
         "starlume-cli: --fits names the same file as '" + picture +
             "'\nTry 'starlume-cli --help'.\n"},
        {{"measure", picture, "--from", "1"},
         2,
         "starlume-cli: measure needs --from and --to\nTry 'starlume-cli --help'.\n"},
        {{"measure", picture, "--from", "1", "--to", "2"},
         1,
         "Unable to read the FITS spectrum '" + picture +
             "': it is a picture, not a one-dimensional spectrum.\n"},
        {{"measure", dir.file("missing.dat"), "--from", "1", "--to", "2"},
         1,
         "Cannot open " + dir.file("missing.dat") + ": No such file or directory.\n"},
    };
    for (const Case& c : cases) {
        const Result run = Run(c.args);
        EXPECT_EQ(run.status, c.status) << c.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_FALSE(std::filesystem::exists(fits));
    }
}

TEST_F(CliSpectrum, MeasuresALineOfADataFile) {
    // H-beta at 4861.33 A, 0.3 deep, 8 A wide, on a continuum of 1000, every 0.7 A.
    std::string text;
    for (int i = 0; i < 150; ++i) {
        const double w = 4810.0 + 0.7 * i;
        const double sigma = 8.0 / 2.354820045;
        const double y = 1000.0 * (1.0 - 0.3 * std::exp(-0.5 * std::pow((w - 4861.33) / sigma, 2)));
        char line[64];
        std::snprintf(line, sizeof line, "%.6f\t%.4f\r\n", w, y);
        text += line;
    }
    const std::string data = dir.write("hbeta.dat", text);
    Result run = Run({"measure", data, "--from=4830", "--to=4895"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto figures = Figures(run.out);
    const double ew = 0.3 * 8.0 / 2.354820045 * std::sqrt(2 * M_PI);
    EXPECT_NEAR(std::stod(figures.at("ew")) / ew, 1.0, 0.01) << run.out;
    EXPECT_NEAR(std::stod(figures.at("fwhm")) / 8.0, 1.0, 0.01) << run.out;
    EXPECT_NEAR(std::stod(figures.at("centroid")), 4861.33, 0.05) << run.out;
    EXPECT_EQ(figures.at("snr"), "inf");

    run = Run({"measure", data, "--from", "4860", "--to", "4863"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "The region from 4860.00 to 4863.00 A holds 4 points; a line needs at "
                       "least 11: widen the region.\n");
    EXPECT_EQ(run.out, "");
}

} // namespace

namespace {

// The bundled sample, an A0V star at 8 A per column with its zero order at column 150: its
// calibrated spectrum goes out as a FITS file the checker accepts, and H-beta measures in it
// as in the A-class reference it was made from (the seeing widens the line, not its EW).
TEST_F(CliSpectrum, TheBundledSampleExportedAndItsHBetaMeasured) {
    const std::string source = STARLUME_SOURCE_DIR;
    const std::string sample = source + "/Resources/Samples/sample_a0v.fits";
    const std::string reference = source + "/Resources/ReferenceSpectra/uka.dat";
    if (!std::filesystem::exists(sample) || !std::filesystem::exists(reference))
        GTEST_SKIP() << "no bundled sample";
    const std::string fits = dir.file("vega.fits");
    Result run = Run({"profile", sample, "--band", "195:210", "--subtract-background", "--linear",
                      "150:8", "--fits", fits, "--object", "Vega", "--date", "2026-12-15"});
    ASSERT_EQ(run.status, 0) << run.err;
    if (fitsverify::Available()) {
        const fitsverify::Report report = fitsverify::Check(fits, dir);
        EXPECT_TRUE(report.clean) << report.text;
    }
    EXPECT_EQ(Card(fits, "CRVAL1"), "8."); // the first column right of the zero order
    run = Run({"measure", fits, "--from", "4760", "--to", "4960"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto measured = Figures(run.out);

    // The reference without its three header lines, as a data file.
    std::string text = TempDir::read(reference);
    for (int i = 0; i < 3; ++i)
        text.erase(0, text.find('\n') + 1);
    run = Run({"measure", dir.write("uka.dat", text), "--from", "4760", "--to", "4960"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto truth = Figures(run.out);

    EXPECT_NEAR(std::stod(measured.at("centroid")), 4861.3, 2.0) << run.out;
    EXPECT_NEAR(std::stod(measured.at("ew")) / std::stod(truth.at("ew")), 1.0, 0.15)
        << "sample " << measured.at("ew") << ", reference " << truth.at("ew");
    EXPECT_GT(std::stod(measured.at("snr")), 50.0);
}

} // namespace
