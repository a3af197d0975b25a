// Extraction with variances on synthetic streaks with photon and read noise: the variance each
// profile sample reports against the scatter of many noise realisations, the signal-to-noise
// optimal extraction gains over the plain band sum, and the sky fitted on both sides of the band.
#include "core/calibration/OptimalExtraction.h"
#include "core/calibration/SampleProfile.h"

#include "support/NoisyStreak.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using synthetic::ScatterOf;
using synthetic::Streak;
using synthetic::StreakFrame;

constexpr int kRealisations = 50;

ExtractionMethod MethodFor(const Streak& s, bool optimal, bool twoSidedSky) {
    ExtractionMethod m;
    m.optimal = optimal;
    m.twoSidedSky = twoSidedSky;
    m.gain = s.gain;
    m.readNoise = s.readNoise;
    return m;
}

// Per realisation, the extracted value and reported variance of every column.
struct Realisations {
    std::vector<std::vector<double>> values;    // [column][realisation]
    std::vector<std::vector<double>> variances; // [column][realisation]
};

Realisations Extract(const Streak& s, int top, int bottom, bool subtract,
                     const ExtractionMethod& m) {
    Realisations r;
    r.values.resize(static_cast<std::size_t>(s.width));
    r.variances.resize(static_cast<std::size_t>(s.width));
    for (int k = 0; k < kRealisations; ++k) {
        const std::vector<float> frame = StreakFrame(s, true, 1000u + static_cast<unsigned>(k));
        SampleProfile p;
        EXPECT_EQ(p.ExtractSamples(frame.data(), s.width, s.height, top, bottom, subtract, 1.0f, m),
                  0);
        EXPECT_TRUE(p.HasVariance());
        for (int x = 0; x < s.width; ++x) {
            r.values[static_cast<std::size_t>(x)].push_back(p.Samples()[x].value);
            r.variances[static_cast<std::size_t>(x)].push_back(p.Samples()[x].variance);
        }
    }
    return r;
}

// Over the columns: the rms of the reported sigmas, the rms of the realisations' scatter, and
// the mean signal-to-noise (the mean value over its scatter).
struct NoiseFigures {
    double reported = 0.0;
    double measured = 0.0;
    double snr = 0.0;
    double mean = 0.0; // of the values
};

NoiseFigures Figures(const Realisations& r) {
    NoiseFigures f;
    const double columns = static_cast<double>(r.values.size());
    for (std::size_t x = 0; x < r.values.size(); ++x) {
        const synthetic::Scatter scatter = ScatterOf(r.values[x]);
        f.measured += scatter.sd * scatter.sd / columns;
        f.reported += ScatterOf(r.variances[x]).mean / columns;
        f.snr += scatter.mean / scatter.sd / columns;
        f.mean += scatter.mean / columns;
    }
    f.reported = std::sqrt(f.reported);
    f.measured = std::sqrt(f.measured);
    return f;
}

} // namespace

// Each way of extracting reports, per profile sample, a variance whose square root matches the
// scatter of that sample over 50 noise realisations within 20 %.
TEST(ExtractionVariance, MatchesTheScatterOfNoiseRealisations) {
    struct Case {
        const char* what;
        bool optimal;
        bool twoSidedSky;
        bool subtract; // the one-sided patch
        double flux;
    };
    const Case kCases[] = {
        {"plain sum, no sky removed", false, false, false, 500.0},
        {"plain sum, one-sided sky", false, false, true, 500.0},
        {"plain sum, two-sided sky", false, true, false, 500.0},
        {"optimal, two-sided sky", true, true, false, 500.0},
        {"optimal, one-sided sky, faint", true, false, true, 300.0},
    };
    for (const Case& c : kCases) {
        Streak s;
        s.flux = c.flux;
        const NoiseFigures f =
            Figures(Extract(s, 35, 55, c.subtract, MethodFor(s, c.optimal, c.twoSidedSky)));
        EXPECT_NEAR(f.reported / f.measured, 1.0, 0.2)
            << c.what << ": reported " << f.reported << ", scatter " << f.measured;
    }
}

// Frames that are the mean of N: the variance falls by N.
TEST(ExtractionVariance, FallsWithTheFramesAveraged) {
    Streak s;
    const std::vector<float> frame = StreakFrame(s, false, 1);
    ExtractionMethod one = MethodFor(s, false, true);
    ExtractionMethod four = one;
    four.framesAveraged = 4;
    SampleProfile a;
    SampleProfile b;
    ASSERT_EQ(a.ExtractSamples(frame.data(), s.width, s.height, 35, 55, false, 1.0f, one), 0);
    ASSERT_EQ(b.ExtractSamples(frame.data(), s.width, s.height, 35, 55, false, 1.0f, four), 0);
    for (int x : {0, 80, 159}) {
        EXPECT_FLOAT_EQ(a.Samples()[x].value, b.Samples()[x].value);
        EXPECT_NEAR(b.Samples()[x].variance, a.Samples()[x].variance / 4, 1e-3) << x;
    }
}

// On a faint spectrum (sky and read noise dominate) over a band far wider than the streak,
// weighting the rows by the cross-profile gains at least 1.3 x the plain sum's signal-to-noise.
TEST(OptimalExtraction, GainsSignalToNoiseOverThePlainSumOnAFaintSpectrum) {
    Streak s;
    s.flux = 400.0;
    s.sky = 40.0;
    s.sigmaRows = 2.0;
    // The band: the centre +- 5 sigma, as a user draws it around a seeing-blurred streak.
    const int top = 35;
    const int bottom = 55;
    const NoiseFigures plain = Figures(Extract(s, top, bottom, false, MethodFor(s, false, true)));
    const NoiseFigures optimal = Figures(Extract(s, top, bottom, false, MethodFor(s, true, true)));
    EXPECT_GE(optimal.snr / plain.snr, 1.3)
        << "plain S/N " << plain.snr << ", optimal S/N " << optimal.snr;
    // Both estimate the same flux: the weights do not bias it.
    EXPECT_NEAR(optimal.mean / plain.mean, 1.0, 0.02) << optimal.mean << " " << plain.mean;
}

// A sky that rises across the rows: the line fitted to patches above and below the band takes
// it out of every column; the one-sided patch, above the band only, leaves its rise in.
TEST(TwoSidedSky, RemovesASkyGradientAcrossRowsThatOneSideLeaves) {
    Streak s;
    s.sky = 100.0;
    s.skyPerRow = 3.0;
    const std::vector<float> frame = StreakFrame(s, false, 1);
    const int top = 35;
    const int bottom = 55;
    SampleProfile twoSided;
    SampleProfile oneSided;
    ASSERT_EQ(twoSided.ExtractSamples(frame.data(), s.width, s.height, top, bottom, false, 1.0f,
                                      MethodFor(s, false, true)),
              0);
    ASSERT_EQ(oneSided.ExtractSamples(frame.data(), s.width, s.height, top, bottom, true, 1.0f,
                                      MethodFor(s, false, false)),
              0);
    // The streak's own light inside the band.
    double inBand = 0.0;
    for (int row = top; row <= bottom; ++row) {
        inBand += s.Expected(0, row) - s.sky - s.skyPerRow * row;
    }
    for (int x : {0, 40, 159}) {
        EXPECT_NEAR(twoSided.Samples()[x].value, inBand, 1e-3 * inBand) << x;
        // 21 rows, each 25.5 rows below the patch's middle: 21 x 3 x 25.5 ADU left in.
        EXPECT_GT(oneSided.Samples()[x].value - inBand, 1500.0) << x;
    }
    // The optimal sum of the noise-free streak is its whole light, the wings outside the band
    // included (within the profile's sampling).
    SampleProfile optimal;
    ASSERT_EQ(optimal.ExtractSamples(frame.data(), s.width, s.height, top, bottom, false, 1.0f,
                                     MethodFor(s, true, true)),
              0);
    EXPECT_NEAR(optimal.Samples()[80].value, s.flux, 0.01 * s.flux);
}

// The patches: ten rows each, ten rows clear of the band, clipped at the frame's edges.
TEST(TwoSidedSky, PatchesLieTenRowsClearOfTheBand) {
    struct Case {
        int height, top, bottom;
        TwoSidedSkyRows expected;
    };
    const Case kCases[] = {
        {90, 35, 55, {15, 24, 66, 75}}, {90, 5, 20, {0, -1, 31, 40}},
        {40, 5, 20, {0, -1, 31, 39}},   {30, 5, 20, {0, -1, 0, -1}},
        {60, 30, 45, {10, 19, 56, 59}},
    };
    for (const Case& c : kCases) {
        const TwoSidedSkyRows r = SkyRowsBothSides(c.height, c.top, c.bottom);
        const std::string where = std::to_string(c.top) + ":" + std::to_string(c.bottom);
        EXPECT_EQ(r.aboveFirst, c.expected.aboveFirst) << where;
        EXPECT_EQ(r.aboveLast, c.expected.aboveLast) << where;
        EXPECT_EQ(r.belowFirst, c.expected.belowFirst) << where;
        EXPECT_EQ(r.belowLast, c.expected.belowLast) << where;
    }
    // An extraction reads them: a window without the patch below is refused.
    Streak s;
    const std::vector<float> frame = StreakFrame(s, false, 1);
    SampleProfile p;
    int first = 0;
    int last = -1;
    SampleProfile::NeededRows(s.height, 35, 55, false, MethodFor(s, false, true), first, last);
    EXPECT_EQ(first, 15);
    EXPECT_EQ(last, 75);
    EXPECT_EQ(p.ExtractSampleRows(frame.data() + 15 * s.width, 15, 60, s.width, s.height, 35, 55,
                                  false, 1.0f, MethodFor(s, false, true)),
              1);
}

// The plain method without sky gives exactly the band sum of the samples, now with variances.
TEST(ExtractionVariance, PlainMethodKeepsTheBandSum) {
    Streak s;
    const std::vector<float> frame = StreakFrame(s, true, 3);
    for (const bool subtract : {false, true}) {
        SampleProfile before;
        SampleProfile now;
        ASSERT_EQ(before.ExtractSamples(frame.data(), s.width, s.height, 30, 60, subtract, 0.85f),
                  0);
        ASSERT_EQ(now.ExtractSamples(frame.data(), s.width, s.height, 30, 60, subtract, 0.85f,
                                     MethodFor(s, false, false)),
                  0);
        EXPECT_FALSE(before.HasVariance());
        ASSERT_TRUE(now.HasVariance());
        for (int x = 0; x < s.width; ++x) {
            EXPECT_EQ(before.Samples()[x].value, now.Samples()[x].value) << x;
            EXPECT_EQ(before.Samples()[x].variance, 0.f);
            EXPECT_GT(now.Samples()[x].variance, 0.f);
        }
    }
}
