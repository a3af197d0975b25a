// Line measurements on synthetic Gaussian lines of known centre, width and depth: absorption,
// emission, on a sloped continuum, sampled coarsely and with noise.
#include "core/analysis/LineMeasurement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kSigmaPerFwhm = 1.0 / 2.354820045;

struct Line {
    const char* name;
    double centre;
    double fwhm;
    double depth;             // fraction of the continuum; negative for an emission line
    double step;              // angstrom between samples
    double slope;             // continuum change per angstrom (continuum 1000 at the centre)
    double noise;             // standard deviation, in units of the continuum level
    double ewTolerance;       // relative, for EW and FWHM
    double centroidTolerance; // angstrom
};

Spectrum MakeSpectrum(const Line& l, unsigned seed = 7) {
    std::mt19937 random(seed);
    std::normal_distribution<double> gauss(0.0, 1.0);
    const double sigma = l.fwhm * kSigmaPerFwhm;
    const double start = l.centre - 40.0 - l.step / 2; // the centre halfway between samples
    const int count = static_cast<int>(80.0 / l.step);
    Spectrum s;
    s.Init("Intensity", count);
    for (int i = 0; i < count; ++i) {
        const double w = start + i * l.step;
        const double continuum = 1000.0 + l.slope * (w - l.centre);
        const double line =
            l.depth * std::exp(-0.5 * (w - l.centre) * (w - l.centre) / (sigma * sigma));
        const double value = continuum * (1.0 - line) + 1000.0 * l.noise * gauss(random);
        s.AddPoint(static_cast<float>(w), static_cast<float>(value));
    }
    return s;
}

class Measuring : public ::testing::TestWithParam<Line> {};

TEST_P(Measuring, FindsTheLineItWasGiven) {
    const Line l = GetParam();
    const Spectrum s = MakeSpectrum(l);
    LineMeasurement m;
    std::string error;
    // The user's two picks, about four FWHM either side, in either order.
    ASSERT_EQ(MeasureLine(s, l.centre + 4 * l.fwhm, l.centre - 4 * l.fwhm, m, error), 0) << error;
    const double ew = l.depth * l.fwhm * kSigmaPerFwhm * std::sqrt(2 * M_PI);
    EXPECT_EQ(m.emission, l.depth < 0);
    EXPECT_NEAR(m.ew / ew, 1.0, l.ewTolerance) << "ew " << m.ew << " expected " << ew;
    EXPECT_NEAR(m.fwhm / l.fwhm, 1.0, l.ewTolerance) << "fwhm " << m.fwhm;
    EXPECT_NEAR(m.centroid, l.centre, l.centroidTolerance);
    EXPECT_NEAR(m.depth / l.depth, 1.0, l.noise > 0 ? 0.1 : 0.01) << "depth " << m.depth;
    if (l.noise > 0) {
        EXPECT_NEAR(m.snr * l.noise, 1.0, 0.6) << "snr " << m.snr;
    } else {
        EXPECT_GT(m.snr, 1e4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Measuring,
    ::testing::Values(
        // The figures the program promises on a clean line: EW and FWHM within 1 %, centre
        // within 0.05 A.
        Line{"absorption", 4861.33, 8.0, 0.3, 1.0, 0.0, 0.0, 0.01, 0.05},
        Line{"deep_narrow_absorption", 6562.8, 4.0, 0.8, 0.5, 0.0, 0.0, 0.01, 0.05},
        Line{"coarse_absorption", 5000.0, 10.0, 0.5, 2.5, 0.0, 0.0, 0.01, 0.05},
        Line{"emission", 6562.8, 6.0, -1.5, 1.0, 0.0, 0.0, 0.01, 0.05},
        Line{"sloped_continuum", 4340.47, 7.0, 0.4, 1.0, 2.0, 0.0, 0.01, 0.05},
        // With noise (continuum S/N 100) the figures scatter: a few per cent.
        Line{"noisy_absorption", 4861.33, 8.0, 0.3, 1.0, 0.0, 0.01, 0.08, 0.3},
        Line{"noisy_emission", 6562.8, 6.0, -1.0, 1.0, 0.0, 0.01, 0.05, 0.2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Measuring, RefusesWhatCannotBeMeasured) {
    const Line absorption{"", 4861.33, 8.0, 0.3, 1.0, 0.0, 0.0, 0, 0};
    const Spectrum s = MakeSpectrum(absorption);
    Spectrum flat;
    flat.Init("Intensity", 50);
    Spectrum negative;
    negative.Init("Intensity", 50);
    for (int i = 0; i < 50; ++i) {
        flat.AddPoint(5000.0f + i, 100.0f);
        negative.AddPoint(5000.0f + i, -100.0f + (i == 25 ? 20.0f : 0.0f));
    }
    struct Case {
        const Spectrum* series;
        double a, b;
        const char* error;
    } cases[] = {
        {&s, 4860, 4865,
         "The region from 4860.00 to 4865.00 A holds 5 points; a line needs at "
         "least 11: widen the region."},
        {&flat, 5000, 5049,
         "There is no line between 5000.00 and 5049.00 A: the spectrum "
         "follows its continuum."},
        {&negative, 5000, 5049,
         "The continuum is not above zero between 5000.00 and 5049.00 A: "
         "no line can be measured there."},
    };
    for (const Case& c : cases) {
        LineMeasurement m;
        std::string error;
        EXPECT_EQ(MeasureLine(*c.series, c.a, c.b, m, error), 1) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(Measuring, PrintsOneFigurePerLine) {
    LineMeasurement m;
    m.centroid = 4861.3321;
    m.fwhm = 8.01234;
    m.ew = 2.55555;
    m.depth = 0.29999;
    m.snr = 104.26;
    EXPECT_EQ(FormatLineMeasurement(m),
              "centroid 4861.332\nfwhm 8.012\new 2.5556\ndepth 0.3000\nsnr 104.3\n");
    m.ew = -3.0;
    m.depth = -0.5;
    m.snr = std::numeric_limits<double>::infinity();
    EXPECT_EQ(FormatLineMeasurement(m),
              "centroid 4861.332\nfwhm 8.012\new -3.0000\ndepth -0.5000\nsnr inf\n");
}

} // namespace

namespace {

// Files found by fuzzing and by hand: each is measured (its points in wavelength order, a
// repeated wavelength as one point) or refused with a sentence, never given figures that are no
// numbers or break their bounds.
struct FileCase {
    const char* file;
    double a, b;
    const char* figures; // FormatLineMeasurement, or empty when refused
    const char* error;   // the refusal
};

const FileCase kFileCases[] = {
    // The two values at 4100 A count as one point holding their mean.
    {"measure-repeated-wavelength.dat", 4050, 4150,
     "centroid 4100.000 ± 0.000\nfwhm 11.771 ± 0.000\new 6.2673 ± 0.0000\ndepth 0.5002 ± "
     "0.0000\nsnr inf\n",
     ""},
    // Descending wavelengths measure as the same line ascending.
    {"measure-descending.dat", 4050, 4150,
     "centroid 4100.000 ± 0.000\nfwhm 11.775 ± 0.000\new 6.2670 ± 0.0000\ndepth 0.5000 ± "
     "0.0000\nsnr inf\n",
     ""},
    // All but a few points share one wavelength.
    {"measure-all-one-wavelength.dat", 4084, 4000, "",
     "The region from 4000.00 to 4084.00 A holds 4 points; a line needs at least 11: widen the "
     "region."},
    // Samples below zero: the crossings of half the extreme fall where no width fits.
    {"measure-negative-samples.dat", 3990, 4100, "",
     "The line between 3990.00 and 4100.00 A has no width inside the region: pick a region "
     "around one line with continuum on both sides."},
};

class MeasuringFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(MeasuringFiles, MeasuresOrRefusesWithASentence) {
    const FileCase& c = GetParam();
    const std::string path = std::string(STARLUME_SOURCE_DIR) + "/tests/data/reproducers/" + c.file;
    Spectrum s;
    s.Init("Intensity", 1000);
    std::string error;
    ASSERT_EQ(s.ReadFile(path, &error), 0) << error;
    LineMeasurement m;
    const int status = MeasureLine(s, c.a, c.b, m, error);
    if (c.figures[0] != '\0') {
        ASSERT_EQ(status, 0) << error;
        EXPECT_EQ(FormatLineMeasurement(m), c.figures);
        EXPECT_GT(m.fwhm, 0.0);
        EXPECT_LE(m.fwhm, m.to - m.from);
        EXPECT_GE(m.centroid, m.from);
        EXPECT_LE(m.centroid, m.to);
    } else {
        EXPECT_EQ(status, 1);
        EXPECT_EQ(error, c.error);
    }
}

INSTANTIATE_TEST_SUITE_P(Reproducers, MeasuringFiles, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             name = name.substr(8, name.size() - 12); // "measure-" ... ".dat"
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The same line read in any order, or with a point given twice, measures the same.
TEST(Measuring, OrderAndRepeatsDoNotChangeTheFigures) {
    const Line l{"", 4861.33, 8.0, 0.3, 1.0, 0.0, 0.0, 0, 0};
    const Spectrum ascending = MakeSpectrum(l);
    std::vector<SpectrumPoint> points(ascending.points(), ascending.points() + ascending.count());
    std::mt19937 random(3);
    std::shuffle(points.begin(), points.end(), random);
    points.push_back(points[5]); // a repeated point: same wavelength, same value
    Spectrum shuffled;
    shuffled.Init("Intensity", static_cast<int>(points.size()));
    for (const SpectrumPoint& p : points)
        shuffled.AddPoint(p.x, p.y);
    LineMeasurement a, b;
    std::string error;
    ASSERT_EQ(MeasureLine(ascending, 4830, 4890, a, error), 0) << error;
    ASSERT_EQ(MeasureLine(shuffled, 4830, 4890, b, error), 0) << error;
    EXPECT_EQ(FormatLineMeasurement(a), FormatLineMeasurement(b));
    EXPECT_EQ(a.points, b.points);
}

// The continuum's signal-to-noise is the level over the scatter of the end points: with a
// known scatter the figure must come out within a few per cent, not merely of the right size.
TEST(Measuring, SnrIsTheLevelOverTheEndScatter) {
    // Flat continuum 1000 with the end points alternating +-10 about it (rms exactly 10 over
    // the 2k - 2 degrees of freedom the figure uses: squares 8 x 100 / 6), and a line between.
    Spectrum s;
    s.Init("Intensity", 60);
    for (int i = 0; i < 60; ++i) {
        const double w = 5000.0 + i;
        double value = 1000.0 - 400.0 * std::exp(-0.5 * (w - 5030.0) * (w - 5030.0) / 9.0);
        if (i < kContinuumPoints || i >= 60 - kContinuumPoints)
            value += (i % 2 == 0 ? 10.0 : -10.0);
        s.AddPoint(static_cast<float>(w), static_cast<float>(value));
    }
    LineMeasurement m;
    std::string error;
    ASSERT_EQ(MeasureLine(s, 5000, 5059, m, error), 0) << error;
    EXPECT_NEAR(m.snr, 1000.0 / std::sqrt(800.0 / 6.0), 0.5);
}

// A spectrum of kLinesPerSpectrum copies of the line 100 A apart (the first at its centre), with
// noise from `seed`, and the noise's sigma on every point when `sigmaPerPoint`.
constexpr int kLinesPerSpectrum = 4;
Spectrum MakeLines(const Line& l, unsigned seed, bool sigmaPerPoint) {
    std::mt19937 random(seed);
    std::normal_distribution<double> gauss(0.0, 1.0);
    const double sigma = l.fwhm * kSigmaPerFwhm;
    const double start = l.centre - 50.0 - l.step / 2;
    const int count = static_cast<int>(100.0 * kLinesPerSpectrum / l.step);
    Spectrum s;
    s.Init("Intensity", count);
    if (sigmaPerPoint)
        s.EnableErrors();
    for (int i = 0; i < count; ++i) {
        const double w = start + i * l.step;
        const double d = std::fmod(w - start, 100.0) - 50.0 - l.step / 2; // from the nearest centre
        const double continuum = 1000.0 + l.slope * d;
        const double line = l.depth * std::exp(-0.5 * d * d / (sigma * sigma));
        const double value = continuum * (1.0 - line) + 1000.0 * l.noise * gauss(random);
        s.AddPoint(static_cast<float>(w), static_cast<float>(value),
                   static_cast<float>(1000.0 * l.noise));
    }
    return s;
}

// Each figure's reported uncertainty matches the scatter of that figure over 50 noise
// realisations within 20 %: with the noise given per point (the data file's third column) and
// with the noise taken from the continuum's scatter. Each realisation holds four copies of the
// line, so the scatter is known to a few per cent rather than to the 10 % fifty values give.
TEST(MeasuringErrors, AgreeWithTheScatterOfNoiseRealisations) {
    struct Case {
        const char* what;
        Line line;
        bool sigmaPerPoint;
    };
    const Case kCases[] = {
        {"absorption, noise per point", {"", 4861.33, 8.0, 0.3, 0.5, 0.0, 0.02, 0, 0}, true},
        {"absorption, continuum scatter", {"", 4861.33, 8.0, 0.3, 0.5, 0.0, 0.02, 0, 0}, false},
        {"emission, noise per point", {"", 6562.8, 6.0, -1.0, 1.0, 1.0, 0.02, 0, 0}, true},
        {"emission, continuum scatter", {"", 6562.8, 6.0, -1.0, 1.0, 1.0, 0.02, 0, 0}, false},
    };
    constexpr int kRealisations = 50;
    const char* names[4] = {"centroid", "fwhm", "ew", "depth"};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const Line& l = c.line;
        // Per line copy and figure, the values; per figure, the sum of the reported errors.
        std::vector<double> figures[kLinesPerSpectrum][4];
        double reported[4] = {};
        for (int k = 0; k < kRealisations; ++k) {
            const Spectrum s = MakeLines(l, 100u + static_cast<unsigned>(k), c.sigmaPerPoint);
            for (int j = 0; j < kLinesPerSpectrum; ++j) {
                const double centre = l.centre + 100.0 * j;
                LineMeasurement m;
                std::string error;
                ASSERT_EQ(MeasureLine(s, centre - 4 * l.fwhm, centre + 4 * l.fwhm, m, error), 0)
                    << error;
                ASSERT_TRUE(m.hasErrors);
                EXPECT_EQ(m.errorsFromSeries, c.sigmaPerPoint);
                const double values[4] = {m.centroid - 100.0 * j, m.fwhm, m.ew, m.depth};
                const double errors[4] = {m.centroidError, m.fwhmError, m.ewError, m.depthError};
                for (int f = 0; f < 4; ++f) {
                    figures[j][f].push_back(values[f]);
                    reported[f] += errors[f];
                }
            }
        }
        for (int f = 0; f < 4; ++f) {
            // The variance about each copy's own mean, pooled over the copies.
            double variance = 0.0;
            for (const auto& copy : figures) {
                double mean = 0.0;
                for (const double v : copy[f])
                    mean += v / kRealisations;
                for (const double v : copy[f])
                    variance += (v - mean) * (v - mean) /
                                ((kRealisations - 1) * static_cast<double>(kLinesPerSpectrum));
            }
            const double scatter = std::sqrt(variance);
            const double mean = reported[f] / (kRealisations * kLinesPerSpectrum);
            EXPECT_NEAR(mean / scatter, 1.0, 0.2)
                << names[f] << ": reported " << mean << ", scatter " << scatter;
        }
    }
}

// "name value ± error", the error with the figure's decimals; the snr has none.
TEST(MeasuringErrors, PrintsEachFigureWithItsUncertainty) {
    LineMeasurement m;
    m.centroid = 4861.3321;
    m.fwhm = 8.0123;
    m.ew = 15.0512;
    m.depth = 0.3;
    m.snr = 104.25;
    m.hasErrors = true;
    m.centroidError = 0.01234;
    m.fwhmError = 0.2;
    m.ewError = 0.21;
    m.depthError = 0.00449;
    EXPECT_EQ(FormatLineMeasurement(m), "centroid 4861.332 ± 0.012\nfwhm 8.012 ± 0.200\n"
                                        "ew 15.0512 ± 0.2100\ndepth 0.3000 ± 0.0045\nsnr 104.2\n");
}

} // namespace
