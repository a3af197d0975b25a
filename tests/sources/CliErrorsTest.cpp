// starlume-cli's extraction with variances end to end: --errors adds a third column (and the
// FITS spectrum's ERROR extension) and only then, the camera's noise comes from the picture's
// GAIN and RDNOISE unless --gain and --read-noise say otherwise, a stack's variance is that of
// its mean, --optimal gains signal-to-noise, and measure takes a data file's third column.
#include "core/analysis/LineMeasurement.h"
#include "core/calibration/SampleProfile.h"
#include "core/spectrum/Spectrum.h"
#include "pictures/SampleData.h"
#include "sources/FitsSpectrum.h"
#include "support/CliRun.h"
#include "support/FitsFixture.h"
#include "support/FitsVerify.h"
#include "support/NoisyStreak.h"
#include "support/SerWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The tab-separated fields of each line of a data file's text.
std::vector<std::vector<std::string>> Rows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> fields;
        std::istringstream f(line);
        for (std::string field; std::getline(f, field, '\t');)
            fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

// The standard deviation of a column's values about their mean.
double Spread(const std::vector<std::vector<std::string>>& rows, std::size_t column) {
    std::vector<double> v;
    for (const auto& r : rows)
        v.push_back(std::stod(r.at(column)));
    return synthetic::ScatterOf(v).sd;
}

class CliErrors : public ::testing::Test {
protected:
    CliRun Run(const std::vector<std::string>& args) { return RunCli(dir, args); }

    // A 16-bit FITS picture of a noisy streak (rows 35 ... 55 hold it) whose header gives the
    // camera's gain 2 e-/ADU and read noise 5 e-.
    std::string Picture(const synthetic::Streak& s, const char* name = "streak.fits") {
        const std::vector<float> frame = synthetic::StreakFrame(s, true, 11);
        FitsFixture f = FitsFixture::Unsigned16Pattern(s.width, s.height, [&](long x, long y) {
            return std::lround(frame[static_cast<std::size_t>(y * s.width + x)]);
        });
        f.extraKeys = {{"GAIN", 2}, {"RDNOISE", 5}};
        return f.Write(dir.file(name));
    }

    // The sigmas the extraction gives the picture's samples with this camera noise.
    std::vector<std::string> ExpectedSigmas(const std::string& picture, double gain,
                                            double readNoise) {
        SampleFrame samples;
        std::string error;
        EXPECT_EQ(LoadSampleFrame(picture, 0, samples, error), 0) << error;
        ExtractionMethod m;
        m.twoSidedSky = true;
        m.gain = gain;
        m.readNoise = readNoise;
        SampleProfile p;
        EXPECT_EQ(p.ExtractSamples(samples.values.data(), samples.width, samples.height, 35, 55,
                                   false, 0.85f, m),
                  0);
        std::vector<std::string> sigmas;
        for (const ProfileSample& sample : p.Samples())
            sigmas.push_back(FormatIntensity(std::sqrt(sample.variance)));
        return sigmas;
    }

    TempDir dir;
};

// The third column only with --errors; the first two the same with and without it; the
// uncertainties from the header's GAIN and RDNOISE, or from --gain and --read-noise.
TEST_F(CliErrors, ErrorsAddAThirdColumnOnlyWhenAsked) {
    const synthetic::Streak s;
    const std::string picture = Picture(s);
    const std::vector<std::string> base = {"profile", picture, "--band", "35:55",
                                           "--sky-both-sides"};
    const auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        const CliRun r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    };
    const auto plain = Rows(run({}));
    const auto withErrors = Rows(run({"--errors"}));
    const auto given = Rows(run({"--errors", "--gain", "1", "--read-noise", "0"}));
    ASSERT_EQ(plain.size(), static_cast<std::size_t>(s.width));
    ASSERT_EQ(withErrors.size(), plain.size());
    const std::vector<std::string> fromHeader = ExpectedSigmas(picture, 2.0, 5.0);
    const std::vector<std::string> fromOptions = ExpectedSigmas(picture, 1.0, 0.0);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        ASSERT_EQ(plain[i].size(), 2u) << i;
        ASSERT_EQ(withErrors[i].size(), 3u) << i;
        EXPECT_EQ(withErrors[i][0], plain[i][0]);
        EXPECT_EQ(withErrors[i][1], plain[i][1]);
        EXPECT_EQ(withErrors[i][2], fromHeader[i]) << i;
        EXPECT_EQ(given[i][2], fromOptions[i]) << i;
    }
    EXPECT_NE(fromHeader[80], fromOptions[80]);
}

// The FITS spectrum gains an 'ERROR' image extension with --errors, which the reader takes
// back as the points' uncertainties; the primary unit is the one written without it (the
// frame's own samples summed, as --errors sums them).
TEST_F(CliErrors, FitsSpectrumCarriesTheErrorsInAnExtension) {
    const synthetic::Streak s;
    const std::string picture = Picture(s);
    const std::string withErrors = dir.file("errors.fits");
    const std::string without = dir.file("plain.fits");
    const std::string calibrated = dir.file("calibrated.dat");
    for (const bool errors : {true, false}) {
        std::vector<std::string> args = {"profile",
                                         picture,
                                         "--band",
                                         "35:55",
                                         "--linear",
                                         "1:2.5",
                                         "--object",
                                         "Vega",
                                         "--date",
                                         "2026-01-05",
                                         "--full-depth",
                                         "--fits",
                                         errors ? withErrors : without};
        if (errors) {
            args.insert(args.end(), {"--errors", "--calibrated", calibrated});
        }
        const CliRun run = Run(args);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    if (fitsverify::Available()) {
        const fitsverify::Report report = fitsverify::Check(withErrors, dir);
        EXPECT_TRUE(report.clean) << report.text;
    }
    Spectrum read;
    Spectrum plain;
    std::string error;
    ASSERT_EQ(ReadFitsSpectrum(withErrors, read, error), 0) << error;
    ASSERT_EQ(ReadFitsSpectrum(without, plain, error), 0) << error;
    ASSERT_TRUE(read.HasErrors());
    EXPECT_FALSE(plain.HasErrors());
    // Columns 0 and 1 lie at -2.5 and 0 A, left out of the FITS file.
    const auto rows = Rows(TempDir::read(calibrated));
    ASSERT_EQ(read.count(), static_cast<int>(rows.size()) - 2);
    for (int i = 0; i < read.count(); ++i) {
        ASSERT_EQ(read.points()[i].y, plain.points()[i].y) << i;
        ASSERT_NEAR(read.errors()[i], std::stod(rows[static_cast<std::size_t>(i) + 2][2]),
                    1e-4 * read.errors()[i])
            << i;
    }
    // The primary unit byte for byte, but for the DATE it was written at.
    std::string a = TempDir::read(withErrors);
    std::string b = TempDir::read(without);
    ASSERT_GT(a.size(), b.size());
    a.resize(b.size());
    for (std::string* bytes : {&a, &b}) {
        const std::size_t date = bytes->find("DATE    = ");
        ASSERT_NE(date, std::string::npos);
        bytes->replace(date, 80, std::string(80, ' '));
    }
    EXPECT_TRUE(a == b);
}

// A stack's samples are the mean of its frames: four identical frames give half the sigma of
// one.
TEST_F(CliErrors, AStacksVarianceIsThatOfTheMean) {
    const synthetic::Streak s;
    const std::vector<float> frame = synthetic::StreakFrame(s, true, 5);
    const std::string video = dir.file("v.ser");
    SerWriter::MonoPattern(16, s.width, s.height, 4, [&](int, long x, long y) {
        return std::lround(frame[static_cast<std::size_t>(y * s.width + x)]);
    }).Write(video);
    const CliRun one = Run({"profile", video, "--band", "35:55", "--errors", "--gain", "2"});
    const CliRun stack =
        Run({"profile", video, "--band", "35:55", "--errors", "--gain", "2", "--stack"});
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(stack.status, 0) << stack.err;
    const auto single = Rows(one.out);
    const auto mean = Rows(stack.out);
    ASSERT_EQ(single.size(), mean.size());
    for (std::size_t i = 0; i < single.size(); i += 20) {
        EXPECT_NEAR(std::stod(mean[i][1]), std::stod(single[i][1]), 1e-3) << i;
        EXPECT_NEAR(std::stod(mean[i][2]) / std::stod(single[i][2]), 0.5, 1e-3) << i;
    }
}

// On a faint streak whose light is the same in every column, the spread along the columns is
// the noise: --optimal leaves less of it than the plain sum of a wide band, by 1.3 or more,
// while measuring the same light.
TEST_F(CliErrors, OptimalGainsSignalToNoiseOverThePlainSum) {
    synthetic::Streak s;
    s.flux = 400.0;
    s.sky = 40.0;
    s.sigmaRows = 2.0;
    const std::string picture = Picture(s, "faint.fits");
    const CliRun plain = Run({"profile", picture, "--band", "35:55", "--sky-both-sides"});
    const CliRun optimal =
        Run({"profile", picture, "--band", "35:55", "--sky-both-sides", "--optimal"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(optimal.status, 0) << optimal.err;
    const auto p = Rows(plain.out);
    const auto o = Rows(optimal.out);
    EXPECT_GE(Spread(p, 1) / Spread(o, 1), 1.3)
        << "plain " << Spread(p, 1) << ", optimal " << Spread(o, 1);
    double sum = 0.0;
    for (const auto& r : o)
        sum += std::stod(r[1]) / static_cast<double>(o.size());
    EXPECT_NEAR(sum / s.flux, 1.0, 0.05);
}

// measure takes a third column as each point's sigma: a noise-free line is then uncertain by
// that noise; without the column, by the continuum's scatter, which is none.
TEST_F(CliErrors, MeasureTakesTheThirdColumnAsEachPointsSigma) {
    Spectrum line;
    line.Init("Intensity", 120);
    line.EnableErrors();
    for (int i = 0; i < 120; ++i) {
        const double w = 4800.0 + i;
        const double d = (w - 4860.0) / 4.0;
        line.AddPoint(static_cast<float>(w),
                      static_cast<float>(1000.0 - 300.0 * std::exp(-d * d / 2)), 20.0f);
    }
    const std::string three = dir.file("three.dat");
    const std::string two = dir.file("two.dat");
    ASSERT_EQ(line.WriteFile(three, true), 0);
    ASSERT_EQ(line.WriteFile(two), 0);
    LineMeasurement m;
    std::string error;
    ASSERT_EQ(MeasureLine(line, 4820, 4900, m, error), 0) << error;
    ASSERT_GT(m.ewError, 0.0);
    const CliRun withSigma = Run({"measure", three, "--from", "4820", "--to", "4900"});
    EXPECT_EQ(withSigma.status, 0) << withSigma.err;
    EXPECT_EQ(withSigma.out, FormatLineMeasurement(m));
    const CliRun without = Run({"measure", two, "--from", "4820", "--to", "4900"});
    EXPECT_EQ(without.status, 0) << without.err;
    m.centroidError = m.fwhmError = m.ewError = m.depthError = 0.0;
    EXPECT_EQ(without.out, FormatLineMeasurement(m));
}

// The options are in --help, and values that are no camera's are refused as usage errors.
TEST_F(CliErrors, OptionsAreDocumentedAndCheck) {
    const CliRun help = Run({"profile", "--help"});
    for (const char* option :
         {"--optimal", "--sky-both-sides", "--gain G", "--read-noise R", "--errors"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const std::string picture = Picture(synthetic::Streak{});
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    const Case kCases[] = {
        {{"--gain", "0"}, "--gain needs electrons per ADU above 0, not '0'"},
        {{"--gain", "x"}, "--gain needs electrons per ADU above 0, not 'x'"},
        {{"--read-noise", "-1"}, "--read-noise needs electrons, 0 or more, not '-1'"},
    };
    for (const Case& c : kCases) {
        std::vector<std::string> args = {"profile", picture};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = Run(args);
        EXPECT_EQ(run.status, 2) << c.err;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "starlume-cli: " + std::string(c.err));
    }
}

} // namespace
