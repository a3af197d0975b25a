// starlume-cli's automatic calibration end to end: `calibrate` and `profile --auto-calibrate` on
// synthetic neon lamp profiles and pictures written here, with a known pixel-to-wavelength
// relation, and a lamp frame calibrating a star frame taken through the same rows.
#include "core/calibration/AutoCalibration.h"
#include "core/calibration/PolynomialFit.h"
#include "core/catalogs/Catalogs.h"
#include "support/CliRun.h"
#include "support/FitsFixture.h"
#include "support/ShippedLineLists.h"
#include "support/SyntheticSpectra.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every column is a profile pixel, and kColumns is also the number of lines each printed spectrum
// must have.
constexpr int kColumns = 4000;
constexpr int kHeight = 40;
constexpr int kBandTop = 6; // the lamp's and the star's light lie on rows 6 ... 16
constexpr int kBandBottom = 16;

// The known pixel-to-wavelength relation: the lamp is drawn with it, and fits are checked against
// it through PixelOf, At and Slope.
const synthetic::Dispersion kTruth{5300.0, 1.0, 1e-5};

std::vector<ReferenceLine> NeonList() {
    return ShippedCalibrationList(CalibrationListKind::Neon);
}

std::vector<float> LampProfile() {
    return synthetic::Lamp(ListWavelengths(NeonList()), {6111.0, 7173.9}, kTruth, kColumns, 0.004,
                           21);
}

// A profile data file as `profile --raw` writes it; every value reads back as the same float.
std::string DataFileText(const std::vector<float>& values) {
    std::string text;
    char line[64];
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::snprintf(line, sizeof line, "%zu.000000\t%.9g\r\n", i, static_cast<double>(values[i]));
        text += line;
    }
    return text;
}

// A picture whose rows kBandTop ... kBandBottom hold `level(x)`, the others a dark 200.
template <typename Level> std::string Picture(const TempDir& dir, const char* name, Level level) {
    return FitsFixture::Unsigned16Pattern(
               kColumns, kHeight,
               [&](long x, long y) { return y >= kBandTop && y <= kBandBottom ? level(x) : 200.0; })
        .Write(dir.file(name));
}

std::string LampPicture(const TempDir& dir) {
    // Scales the lamp so its peak column reads 61000 and any negative value 1000, keeping every
    // sample inside 16 bits.
    const std::vector<float> lamp = LampProfile();
    const float peak = *std::max_element(lamp.begin(), lamp.end());
    return Picture(dir, "lamp.fits", [&](long x) {
        return 1000.0 + 60000.0 * std::max(0.0f, lamp[static_cast<std::size_t>(x)]) / peak;
    });
}

// A star's smooth continuum: no line of the neon list.
std::string StarPicture(const TempDir& dir) {
    // Ranges from 5000 to 35000; one period of sin(x / 900) is about 5655 columns, longer than all
    // 4000, so there are no narrow features.
    return Picture(dir, "star.fits", [](long x) {
        return 20000.0 + 15000.0 * std::sin(static_cast<double>(x) / 900.0);
    });
}

// The printed coefficients (first line) and the pairs (pixel, wavelength, residual).
struct PrintedFit {
    std::vector<double> coefficients;
    std::vector<std::vector<double>> pairs;
    std::string rmsLine;
};

// The first line gives the coefficients, read until the first non-number; every later line with
// three tab-separated numbers is a pair, and any other line replaces rmsLine, so the last such
// line is kept.
PrintedFit ParseFit(const std::string& text) {
    PrintedFit fit;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    std::istringstream numbers(line);
    for (double c = 0.0; numbers >> c;) {
        fit.coefficients.push_back(c);
    }
    while (std::getline(in, line)) {
        double p = 0.0, w = 0.0, r = 0.0;
        if (std::sscanf(line.c_str(), "%lf\t%lf\t%lf", &p, &w, &r) == 3 &&
            line.rfind("rms ", 0) != 0) {
            fit.pairs.push_back({p, w, r});
        } else {
            fit.rmsLine = line;
        }
    }
    return fit;
}

// The x column of printed spectrum data.
std::vector<double> Xs(const std::string& text, std::vector<double>* ys = nullptr) {
    std::vector<double> xs;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        double x = 0.0, y = 0.0;
        if (std::sscanf(line.c_str(), "%lf\t%lf", &x, &y) == 2) {
            xs.push_back(x);
            if (ys != nullptr) {
                ys->push_back(y);
            }
        }
    }
    return xs;
}

class CliCalibrate : public ::testing::Test {
protected:
    TempDir dir;
    // The neon list with a dispersion range of 0.4 to 2.5 angstrom per pixel, shared by most runs.
    const std::vector<std::string> kNeon = {"--lines", "neon", "--dispersion", "0.4:2.5"};

    // more is appended after args, so the shared options follow the test's own; RunCli gets the
    // fixture's dir.
    CliRun Run(std::vector<std::string> args, const std::vector<std::string>& more = {}) {
        args.insert(args.end(), more.begin(), more.end());
        return RunCli(dir, args);
    }
};

TEST_F(CliCalibrate, IdentifiesTheLinesOfAProfileDataFileAsTheCoreDoes) {
    const std::vector<float> lamp = LampProfile();
    const std::string file = dir.write("lamp.dat", DataFileText(lamp));
    const CliRun run = Run({"calibrate", file, "--order", "2"}, kNeon);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    // The core gets what the command line implies: bright lines for the neon list and the 0.4 to
    // 2.5 range; its printed text must equal the CLI output exactly.
    AutoCalibrationOptions options;

    options.lineKind = LineKind::Bright; // the neon list, as the program reads it
    options.minDispersion = 0.4;
    options.maxDispersion = 2.5;
    const AutoCalibration expected = AutoCalibrate(lamp, NeonList(), options);
    ASSERT_TRUE(expected.ok) << expected.message;
    EXPECT_EQ(run.out, AutoCalibrationText(expected));

    const PrintedFit fit = ParseFit(run.out);
    // Order 2 prints three coefficients.
    ASSERT_EQ(fit.coefficients.size(), 3u);
    ASSERT_GE(fit.pairs.size(), 10u) << run.out;
    for (const std::vector<double>& pair : fit.pairs) {
        // Each matched line must sit within 0.2 pixel of where kTruth puts its wavelength, and its
        // residual must be the wavelength minus the fit at that pixel.
        EXPECT_NEAR(pair[0], kTruth.PixelOf(pair[1]), 0.2) << "line " << pair[1];
        EXPECT_NEAR(pair[2], pair[1] - EvaluatePolynomial(fit.coefficients, pair[0]), 1e-6);
    }
    double rmsA = 0.0, rmsP = 0.0;
    ASSERT_EQ(std::sscanf(fit.rmsLine.c_str(), "rms %lf %lf", &rmsA, &rmsP), 2) << run.out;
    // Both rms values are printed with exactly three decimals.
    EXPECT_TRUE(
        std::regex_match(fit.rmsLine, std::regex("rms [0-9]+\\.[0-9]{3} [0-9]+\\.[0-9]{3}")))
        << fit.rmsLine;
    // The second rms value may be at most 0.2.
    EXPECT_LE(rmsP, 0.2);
}

// "stellar" is matched to the profile's dark lines, as the window does: on this G star the
// result differs from reading the same lines as either kind (the continuum's bumps beside its
// absorption lines then form a chain of bright features).
TEST_F(CliCalibrate, TheStellarListIsMatchedToDarkLines) {
    const synthetic::Template star = synthetic::ReadTemplate(
        std::string(STARLUME_SOURCE_DIR) + "/Resources/ReferenceSpectra/ukg0v.dat");
    const synthetic::Dispersion truth = synthetic::Slitless(280.0, 10.0, 0.06);
    const std::vector<float> profile =
        synthetic::SlitlessStar(star, truth, 280.0, kColumns, 0.005, 21);
    const std::string file = dir.write("star.dat", DataFileText(profile));
    AutoCalibrationOptions options;
    options.minDispersion = 4.0;
    options.maxDispersion = 16.0;
    options.lineKind = LineKind::Dark;
    const std::vector<ReferenceLine> stellar = ShippedCalibrationList(CalibrationListKind::Stellar);
    const AutoCalibration dark = AutoCalibrate(profile, stellar, options);
    options.lineKind = LineKind::Any;
    const AutoCalibration any = AutoCalibrate(profile, stellar, options);
    // Guards the test: if both readings agreed, matching the dark one would not show which kind
    // the CLI used.
    ASSERT_NE(AutoCalibrationText(dark) + dark.message, AutoCalibrationText(any) + any.message);

    const CliRun run = Run({"calibrate", file, "--lines", "stellar", "--dispersion", "4:16"});
    // The CLI must succeed exactly when the dark reading does, and print the same text.
    EXPECT_EQ(run.status, dark.ok ? 0 : 1) << run.err;
    EXPECT_EQ(run.out, AutoCalibrationText(dark));
}

TEST_F(CliCalibrate, RefusesPureNoiseWithTheSentenceAlone) {
    const std::vector<float> noise =
        synthetic::WithNoise(std::vector<double>(kColumns, 100.0), 1.0, 5);
    const std::string file = dir.write("noise.dat", DataFileText(noise));
    const CliRun run = Run({"calibrate", file}, kNeon);
    AutoCalibrationOptions options;
    options.lineKind = LineKind::Bright; // the neon list, as the program reads it
    options.minDispersion = 0.4;
    options.maxDispersion = 2.5;
    // A flat level of 100 with noise has no lines; the core refuses it, and the CLI must print
    // nothing on stdout, only the core's message and a newline on stderr, and return status 1.
    const AutoCalibration expected = AutoCalibrate(noise, NeonList(), options);
    ASSERT_FALSE(expected.ok);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, expected.message + "\n");
}

TEST_F(CliCalibrate, ProfileAppliesTheFitOfThePictureAsCalibrateFindsIt) {
    const std::string lamp = LampPicture(dir);
    const std::string band = std::to_string(kBandTop) + ":" + std::to_string(kBandBottom);
    // Calibrates the lamp picture using only rows 6 to 16.
    const CliRun found = Run({"calibrate", lamp, "--band", band}, kNeon);
    ASSERT_EQ(found.status, 0) << found.err;
    const PrintedFit fit = ParseFit(found.out);
    ASSERT_GE(fit.pairs.size(), 10u) << found.out;

    // --calibrated - sends the calibrated spectrum to stdout, one line per column, which Xs reads
    // back.
    const CliRun applied = Run({"profile", lamp, "--band", band, "--auto-calibrate", "neon",
                                "--dispersion", "0.4:2.5", "--calibrated", "-"});
    ASSERT_EQ(applied.status, 0) << applied.err;
    const std::vector<double> xs = Xs(applied.out);
    ASSERT_EQ(xs.size(), static_cast<std::size_t>(kColumns));
    // Every 97th column: the printed wavelength must be the fit's value within 2e-3, and between
    // the first and last matched pixels also within 0.2 pixel's worth of the true wavelength, 0.2
    // times the local slope.
    for (int p = 0; p < kColumns; p += 97) {
        EXPECT_NEAR(xs[p], EvaluatePolynomial(fit.coefficients, p), 2e-3) << "column " << p;
        if (p >= fit.pairs.front()[0] && p <= fit.pairs.back()[0]) {
            EXPECT_NEAR(xs[p], kTruth.At(p), 0.2 * kTruth.Slope(p)) << "column " << p;
        }
    }
}

TEST_F(CliCalibrate, LampFrameCalibratesTheStarAtTheSameRows) {
    const std::string lamp = LampPicture(dir);
    const std::string star = StarPicture(dir);
    const std::string band = std::to_string(kBandTop) + ":" + std::to_string(kBandBottom);

    // The star alone shows no neon line; the lamp, read at the star's band, calibrates it.
    EXPECT_EQ(Run({"calibrate", star, "--band", band}, kNeon).status, 1);
    const CliRun fromLamp = Run({"calibrate", lamp, "--band", band}, kNeon);
    const CliRun withLamp = Run({"calibrate", star, "--band", band, "--lamp", lamp}, kNeon);
    ASSERT_EQ(withLamp.status, 0) << withLamp.err;
    // With --lamp the star's calibration is the lamp's, printed identically.
    EXPECT_EQ(withLamp.out, fromLamp.out);

    const CliRun raw = Run({"profile", star, "--band", band});
    const CliRun applied = Run({"profile", star, "--band", band, "--auto-calibrate", "neon",
                                "--dispersion", "0.4:2.5", "--lamp", lamp, "--calibrated", "-"});
    ASSERT_EQ(applied.status, 0) << applied.err;
    std::vector<double> rawYs;
    std::vector<double> ys;
    Xs(raw.out, &rawYs);
    const std::vector<double> xs = Xs(applied.out, &ys);
    EXPECT_EQ(ys, rawYs); // the star's own profile
    const PrintedFit fit = ParseFit(fromLamp.out);
    ASSERT_EQ(xs.size(), static_cast<std::size_t>(kColumns));
    // The wavelengths follow the lamp's fit though the intensities are the star's.
    for (int p = 0; p < kColumns; p += 97) {
        EXPECT_NEAR(xs[p], EvaluatePolynomial(fit.coefficients, p), 2e-3) << "column " << p;
    }
}

// Status 2 with a usage message for command-line mistakes, 1 for an unreadable line list; an empty
// err means only the start of the message is checked.
struct UsageCase {
    const char* label;
    std::vector<std::string> args;
    int status;
    std::string err;
};

// Apart from x.dat the paths are never created, so the usage errors must arise before any file is
// read.
const UsageCase kUsageCases[] = {
    {"NoList",
     {"calibrate", "x.fits"},
     2,
     "starlume-cli: calibrate needs --lines LIST\nTry 'starlume-cli --help'.\n"},
    {"OrderBeyondThree",
     {"calibrate", "x.fits", "--lines", "neon", "--order", "4"},
     2,
     "starlume-cli: --order needs an order from 1 to 3, not '4'\nTry 'starlume-cli --help'.\n"},
    {"DispersionBackwards",
     {"calibrate", "x.fits", "--lines", "neon", "--dispersion", "5:2"},
     2,
     "starlume-cli: --dispersion needs MIN:MAX in angstrom per pixel with 0 < MIN < MAX, not "
     "'5:2'\nTry 'starlume-cli --help'.\n"},
    {"LampWithoutAutoCalibrate",
     {"profile", "x.fits", "--lamp", "l.fits"},
     2,
     "starlume-cli: --order, --dispersion and --lamp need --auto-calibrate\nTry 'starlume-cli "
     "--help'.\n"},
    {"TwoCalibrations",
     {"profile", "x.fits", "--auto-calibrate", "neon", "--poly", "1,2"},
     2,
     "starlume-cli: give only one of --linear, --two-point, --poly, --fit-order and "
     "--auto-calibrate\nTry 'starlume-cli --help'.\n"},
    {"PictureOptionsOnADataFile",
     {"calibrate", "p.txt", "--lines", "neon", "--band", "1:3"},
     2,
     "starlume-cli: 'p.txt' is read as a profile data file: leave out the picture's options\nTry "
     "'starlume-cli --help'.\n"},
    {"UnknownList", {"calibrate", "x.dat", "--lines", "krypton"}, 1, ""},
};

class CliCalibrateUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliCalibrateUsage, ReportsTheProblem) {
    const UsageCase& c = GetParam();
    TempDir dir;
    std::vector<std::string> args = c.args;
    for (std::string& a : args) {
        // x.dat becomes a real profile data file, so the unknown list, not a missing file, is what
        // fails.
        if (a == "x.dat") {
            a = dir.write("x.dat", DataFileText(LampProfile()));
        }
    }
    const CliRun run = RunCli(dir, args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    if (!c.err.empty()) {
        EXPECT_EQ(run.err, c.err);
    } else {
        // For the unknown list only the beginning of the message is fixed.
        EXPECT_EQ(run.err.rfind("Unable to read the line list 'krypton' (", 0), 0u) << run.err;
    }
}

// Each instance is named by its label, e.g.
// CliCalibrate/CliCalibrateUsage.ReportsTheProblem/NoList.
INSTANTIATE_TEST_SUITE_P(CliCalibrate, CliCalibrateUsage, ::testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
