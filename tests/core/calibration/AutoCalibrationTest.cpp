/*
 * Tests AutoCalibrate, which finds reference lines in a one-dimensional profile, identifies them
 * against a list and fits a polynomial from pixel to wavelength. Its inputs are synthetic slitless
 * star profiles, made from the shipped library spectra, and lamp profiles, each made from a known
 * dispersion relation. Judge checks every result against that relation. The shipped lists come
 * from Wavelengths.xml through ReadCalibrationList. Other tests check refusals, the text and
 * summary output, the choice of spread pairs, list names and the reading of a user's list. Runs
 * print "figures" lines with the counts they reach.
 */
#include "core/calibration/AutoCalibration.h"

#include "core/calibration/PolynomialFit.h"
#include "core/catalogs/Catalogs.h"
#include "support/SyntheticSpectra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Parses the catalog on every call. EXPECT rather than ASSERT lets the helper still return a list,
// while a failed parse marks the test failed.
std::vector<ReferenceLine> ShippedList(CalibrationListKind kind) {
    XmlDocument catalog;
    EXPECT_EQ(catalog.Parse(STARLUME_SOURCE_DIR "/Resources/Wavelengths.xml"), 0);
    return ReadCalibrationList(catalog, kind);
}

// Keeps only the wavelengths, dropping names, for synthetic::Lamp and for comparing parsed lists.
std::vector<double> Wavelengths(const std::vector<ReferenceLine>& lines) {
    std::vector<double> w;
    for (const ReferenceLine& line : lines) {
        w.push_back(line.wavelength);
    }
    return w;
}

// Caches library spectra by name in a static list, searched linearly, so each file is read once
// per run.
const synthetic::Template& Star(const std::string& name) {
    static std::vector<std::pair<std::string, synthetic::Template>> cache;
    for (const auto& [key, star] : cache) {
        if (key == name) {
            return star;
        }
    }
    // The library spectra as the program ships them (cut to 3500-10000 A).
    const std::string path =
        std::string(STARLUME_SOURCE_DIR) + "/Resources/ReferenceSpectra/" + name + ".dat";
    cache.emplace_back(name, synthetic::ReadTemplate(path));
    EXPECT_FALSE(cache.back().second.wavelength.empty()) << "no library spectrum at " << path;
    return cache.back().second;
}

// How well a result holds against the relation the profile was made with.
struct Verdict {
    // Lines other than the zero order.
    int identified = 0;
    int correct = 0;            // within a pixel of where the true relation puts the wavelength
    int far = 0;                // more than two pixels from it: another line's feature
    double trueRmsPixels = 0.0; // fit against truth over the identified range, pixels
};

Verdict Judge(const AutoCalibration& result, const synthetic::Dispersion& truth) {
    Verdict v;
    double first = HUGE_VAL;
    double last = -HUGE_VAL;
    for (const IdentifiedLine& line : result.lines) {
        if (line.zeroOrder) {
            continue;
        }
        ++v.identified;
        v.correct += std::fabs(truth.PixelOf(line.wavelength) - line.pixel) <= 1.0 ? 1 : 0;
        v.far += std::fabs(truth.PixelOf(line.wavelength) - line.pixel) > 2.0 ? 1 : 0;
        first = std::min(first, line.pixel);
        last = std::max(last, line.pixel);
    }
    double sum = 0.0;
    constexpr int kSamples = 100;
    // 101 evenly spaced pixels from the first to the last identified line. Dividing the wavelength
    // error by the true slope turns it into pixels: 0.8 A off at 8 A/px is 0.1 px.
    for (int i = 0; i <= kSamples; ++i) {
        const double p = first + (last - first) * i / kSamples;
        const double error =
            (EvaluatePolynomial(result.coefficients, p) - truth.At(p)) / truth.Slope(p);
        sum += error * error;
    }
    v.trueRmsPixels = std::sqrt(sum / (kSamples + 1));
    return v;
}

// A slitless star's profile calibrated as the program calibrates a star: 4 ... 16 A/px.
AutoCalibration CalibrateStar(const std::vector<float>& profile,
                              const std::vector<ReferenceLine>& list, int order, LineKind kind) {
    AutoCalibrationOptions options;
    options.order = order;
    options.minDispersion = 4.0;
    options.maxDispersion = 16.0;
    options.lineKind = kind;
    return AutoCalibrate(profile, list, options);
}

// ---- Slitless stars -------------------------------------------------------------------------

struct StarCase {
    // Used as the instantiated test's name and in printed figures.
    const char* label;
    const char* star;  // library spectrum
    double dispersion; // A/px at the zero order
    double curvature;  // change of the dispersion every 500 px
    double zeroOrder;  // pixel
    double noise;      // of the spectrum's peak
    int order;
    // False where the list's few lines a G star shows at this dispersion may leave the
    // identification ambiguous: a refusal is then right, a calibration must still be correct.
    bool mustCalibrate = true;
};

// A profile of 4000 px is made from each row. Only the 15 A/px G2V row may be refused.
const StarCase kStarCases[] = {
    {"A0V_5Apx_rising", "uka0v", 5.0, 0.08, 300.0, 0.005, 2},
    {"A5V_10Apx_falling", "uka5v", 10.0, -0.06, 1500.0, 0.01, 2},
    {"A2V_14Apx", "uka2v", 14.0, 0.05, 2500.0, 0.005, 2},
    {"F0V_8Apx", "ukf0v", 8.0, 0.1, 800.0, 0.01, 2},
    {"F5V_12Apx", "ukf5v", 12.0, -0.04, 200.0, 0.005, 2},
    {"G0V_6Apx", "ukg0v", 6.0, 0.06, 1200.0, 0.005, 2},
    {"G2V_15Apx_may_refuse", "ukg2v", 15.0, 0.05, 2000.0, 0.005, 2, false},
    {"G2V_9Apx_straight", "ukg2v", 9.0, 0.0, 600.0, 0.01, 1},
};

class SlitlessStar : public testing::TestWithParam<StarCase> {};

// Stars are read as dark lines against the shipped stellar list, with noise seed 7.
TEST_P(SlitlessStar, IdentifiesTheLinesAndFitsWithinAThirdOfAPixel) {
    const StarCase& c = GetParam();
    const synthetic::Dispersion truth = synthetic::Slitless(c.zeroOrder, c.dispersion, c.curvature);
    const std::vector<float> profile =
        synthetic::SlitlessStar(Star(c.star), truth, c.zeroOrder, 4000, c.noise, 7);
    AutoCalibrationOptions options;
    options.order = c.order;
    options.minDispersion = 4.0;
    options.maxDispersion = 16.0;
    options.lineKind = LineKind::Dark;
    const AutoCalibration result =
        AutoCalibrate(profile, ShippedList(CalibrationListKind::Stellar), options);
    // A refusal is accepted only where the case allows one, and it is printed.
    if (!c.mustCalibrate && !result.ok) {
        std::printf("[ figures  ] %s: refused: %s\n", c.label, result.message.c_str());
        return;
    }
    ASSERT_TRUE(result.ok) << result.message;
    // The zero order must be found within 0.1 px. Then at least 3 lines, 90% of them correct,
    // within 0.3 px RMS of the truth and within the fit's own limit.
    EXPECT_NEAR(result.zeroOrderPixel, c.zeroOrder, 0.1);
    const Verdict v = Judge(result, truth);
    EXPECT_GE(v.identified, 3) << AutoCalibrationText(result);
    EXPECT_GE(v.correct, 0.9 * v.identified) << AutoCalibrationText(result);
    EXPECT_LE(v.trueRmsPixels, 0.3) << AutoCalibrationText(result);
    EXPECT_LE(result.rmsPixels, options.maxRmsPixels);
    std::printf("[ figures  ] %s: %d of %d correct, rms %.3f A %.3f px, against truth %.3f px\n",
                c.label, v.correct, v.identified, result.rmsAngstrom, result.rmsPixels,
                v.trueRmsPixels);
}

// The label becomes the test name.
INSTANTIATE_TEST_SUITE_P(AutoCalibration, SlitlessStar, testing::ValuesIn(kStarCases),
                         [](const auto& info) { return std::string(info.param.label); });

// A user's list of star lines, denser than the shipped one: Ca I 4227, Fe I 4384 beside H-gamma
// and the Ca II infrared triplet added.
std::vector<ReferenceLine> DenserStellarList() {
    // The added lines carry empty names, since identification uses only the wavelength.
    std::vector<ReferenceLine> denser = ShippedList(CalibrationListKind::Stellar);
    for (double w : {4226.73, 4383.55, 8498.02, 8542.09, 8662.14}) {
        denser.push_back({w, ""});
    }
    return denser;
}

// ---- Never a wrong calibration ----------------------------------------------------------------

// A user's list may hold far more lines than the shipped one (more chance coincidences), may be
// read as a star's dark lines or as lines of either kind, and the noise differs from night to
// night: every star, list, kind and noise below is calibrated right or refused. Right: no line
// given to another line's feature (two pixels or more from its true place), every identified
// line but one within a pixel of it, and the fit within the RMS limit of the true relation.
TEST(AutoCalibration, DenserListsAndOtherNoiseCalibrateRightOrRefuse) {
    // 3 lists × 2 kinds × 8 cases × 3 seeds make 144 runs. Refusals are only counted, while every
    // calibration must be right.
    const std::vector<ReferenceLine> denser = DenserStellarList();
    std::vector<ReferenceLine> densest = denser;
    // Iron, helium, calcium and the G band on top: 29 lines.
    for (double w : {4045.82, 4668.14, 4957.61, 5269.54, 5328.04, 6302.5, 5875.6, 4471.48, 6102.72,
                     6122.22, 6162.17, 4307.9}) {
        densest.push_back({w, ""});
    }
    const std::pair<const char*, std::vector<ReferenceLine>> lists[] = {
        {"shipped", ShippedList(CalibrationListKind::Stellar)},
        {"denser", denser},
        {"densest", densest},
    };
    int calibrated = 0;
    int tried = 0;
    for (const auto& [listName, list] : lists) {
        for (const LineKind kind : {LineKind::Dark, LineKind::Any}) {
            for (const StarCase& c : kStarCases) {
                const synthetic::Dispersion truth =
                    synthetic::Slitless(c.zeroOrder, c.dispersion, c.curvature);
                for (unsigned seed : {7u, 8u, 9u}) {
                    SCOPED_TRACE(std::string(listName) +
                                 (kind == LineKind::Any ? " any " : " dark ") + c.label + " seed " +
                                 std::to_string(seed));
                    const std::vector<float> profile = synthetic::SlitlessStar(
                        Star(c.star), truth, c.zeroOrder, 4000, c.noise, seed);
                    const AutoCalibration result = CalibrateStar(profile, list, c.order, kind);
                    ++tried;
                    if (!result.ok) {
                        continue;
                    }
                    ++calibrated;
                    const Verdict v = Judge(result, truth);
                    // No far line, at most one line not correct, and the true RMS within the
                    // default limit.
                    EXPECT_EQ(v.far, 0) << AutoCalibrationText(result);
                    EXPECT_GE(v.correct, v.identified - 1) << AutoCalibrationText(result);
                    EXPECT_LE(v.trueRmsPixels, kDefaultMaxRmsPixels) << AutoCalibrationText(result);
                }
            }
        }
    }
    std::printf(
        "[ figures  ] denser lists and other noise: %d of %d calibrated, the rest refused\n",
        calibrated, tried);
}

// The shipped list and a denser one over the A, F and G stars at dispersions across 5 ... 15 A/px,
// curving either way, with zero orders at several places and several noises: never a wrong
// calibration (no line given to another line's feature, the fit within a pixel RMS of the truth).
TEST(AutoCalibration, StarListsNeverCalibrateAStarWrongly) {
    // For each list, 7 stars × 5 dispersions × 4 seeds make 140 runs.
    for (const auto& [listName, list] :
         {std::pair<const char*, std::vector<ReferenceLine>>{
              "shipped", ShippedList(CalibrationListKind::Stellar)},
          std::pair<const char*, std::vector<ReferenceLine>>{"denser", DenserStellarList()}}) {
        int right = 0; // within 0.3 px RMS of the truth
        int calibrated = 0;
        int tried = 0;
        for (const char* star : {"uka0v", "uka2v", "uka5v", "ukf0v", "ukf5v", "ukg0v", "ukg2v"}) {
            for (double dispersion : {5.0, 7.0, 10.0, 13.0, 15.0}) {
                for (unsigned seed : {21u, 22u, 23u, 24u}) {
                    SCOPED_TRACE(std::string(listName) + " " + star + " " +
                                 std::to_string(dispersion) + " A/px seed " + std::to_string(seed));
                    // Seed 21 at 5 A/px gives 100 + 150 + 15 = 265; seed 24 at 15 A/px gives 100 +
                    // 600 + 45 = 745.
                    const double zeroOrder = 100.0 + 150.0 * (seed - 20) + 3 * dispersion;
                    const synthetic::Dispersion truth =
                        synthetic::Slitless(zeroOrder, dispersion, seed % 2 ? 0.06 : -0.04);
                    const std::vector<float> profile = synthetic::SlitlessStar(
                        Star(star), truth, zeroOrder, 4000, 0.005 + 0.002 * (seed % 3), seed);
                    const AutoCalibration result = CalibrateStar(profile, list, 2, LineKind::Dark);
                    ++tried;
                    if (!result.ok) {
                        continue;
                    }
                    ++calibrated;
                    const Verdict v = Judge(result, truth);
                    EXPECT_EQ(v.far, 0) << AutoCalibrationText(result);
                    // A calibration must stay within 1 px RMS of the truth. The 0.3 px count below
                    // only feeds the printed figure.
                    EXPECT_LE(v.trueRmsPixels, 1.0) << AutoCalibrationText(result);
                    right += v.trueRmsPixels <= 0.3 ? 1 : 0;
                }
            }
        }
        std::printf("[ figures  ] %s list: %d of %d calibrated, %d of them within 0.3 px of the "
                    "truth, the rest refused\n",
                    listName, calibrated, tried, right);
    }
}

// ---- Lamps ----------------------------------------------------------------------------------

struct LampCase {
    // The truth is built from start, dispersion and c2 in that order.
    const char* label;
    CalibrationListKind list;
    double start;      // wavelength at pixel 0
    double dispersion; // A/px at pixel 0
    double c2;         // A/px^2
    double noise;
};

// Lines the lamps show beyond the list (weaker ones the list leaves out).
const std::vector<double> kUnlistedLines = {5500.0, 6111.0, 6700.5, 7173.9, 7724.2, 8136.4};

// Each lamp uses its own shipped list, dispersions from 0.5 to 2 A/px and curvature of either
// sign.
const LampCase kLampCases[] = {
    {"Neon_0p5Apx", CalibrationListKind::Neon, 5700.0, 0.5, 2e-6, 0.003},
    {"Neon_1Apx", CalibrationListKind::Neon, 5300.0, 1.0, -1e-5, 0.005},
    {"Neon_2Apx", CalibrationListKind::Neon, 5200.0, 2.0, 5e-5, 0.005},
    {"Argon_0p5Apx", CalibrationListKind::Argon, 6850.0, 0.5, 3e-6, 0.003},
    {"Argon_1p2Apx", CalibrationListKind::Argon, 6500.0, 1.2, 2e-5, 0.005},
    {"Argon_2Apx", CalibrationListKind::Argon, 6000.0, 2.0, -4e-5, 0.005},
};

class LampProfile : public testing::TestWithParam<LampCase> {};

// No zero order is sought, and dispersions are bounded to 0.4 to 2.5 A/px. Every identified line
// must be correct, and both RMS figures must stay within 0.2 px.
TEST_P(LampProfile, FitsWithinAFifthOfAPixel) {
    const LampCase& c = GetParam();
    const synthetic::Dispersion truth{c.start, c.dispersion, c.c2};
    const std::vector<ReferenceLine> list = ShippedList(c.list);
    const std::vector<float> profile =
        synthetic::Lamp(Wavelengths(list), kUnlistedLines, truth, 4000, c.noise, 11);
    AutoCalibrationOptions options;
    options.minDispersion = 0.4;
    options.maxDispersion = 2.5;
    options.zeroOrder = ZeroOrderUse::None;
    const AutoCalibration result = AutoCalibrate(profile, list, options);
    ASSERT_TRUE(result.ok) << result.message;
    const Verdict v = Judge(result, truth);
    EXPECT_EQ(v.correct, v.identified) << AutoCalibrationText(result);
    EXPECT_LE(v.trueRmsPixels, 0.2) << AutoCalibrationText(result);
    EXPECT_LE(result.rmsPixels, 0.2);
    std::printf("[ figures  ] %s: %d of %d correct, rms %.3f A %.3f px, against truth %.3f px\n",
                c.label, v.correct, v.identified, result.rmsAngstrom, result.rmsPixels,
                v.trueRmsPixels);
}

INSTANTIATE_TEST_SUITE_P(AutoCalibration, LampProfile, testing::ValuesIn(kLampCases),
                         [](const auto& info) { return std::string(info.param.label); });

// A lamp line far brighter than the others looks like a zero order: without a zero order asked
// for, the lamp is still calibrated, with that line identified as the list's line it is.
TEST(AutoCalibration, ALampsBrightestLineIsIdentifiedNotTakenForAZeroOrder) {
    // A Gaussian with amplitude 12 and sigma 1.3 px is added over ±8 px at the 6402.248 line, so
    // FindProfileLines takes it for a zero order.
    const synthetic::Dispersion truth{5300.0, 1.0, -1e-5};
    const std::vector<ReferenceLine> list = ShippedList(CalibrationListKind::Neon);
    std::vector<float> profile = synthetic::Lamp(Wavelengths(list), {}, truth, 4000, 0.005, 11);
    const double bright = truth.PixelOf(6402.248);
    for (int p = static_cast<int>(bright) - 8; p <= static_cast<int>(bright) + 8; ++p) {
        const double u = (p - bright) / 1.3;
        profile[static_cast<std::size_t>(p)] += static_cast<float>(12.0 * std::exp(-0.5 * u * u));
    }
    ASSERT_NEAR(FindProfileLines(profile).zeroOrder, bright, 0.5);
    AutoCalibrationOptions options;
    options.minDispersion = 0.4;
    options.maxDispersion = 2.5;
    const AutoCalibration result = AutoCalibrate(profile, list, options);
    ASSERT_TRUE(result.ok) << result.message;
    // The zero order is left at its default, and the result reports -1, so no zero order was used,
    // and the bright line still has to be named 6402.248.
    EXPECT_EQ(result.zeroOrderPixel, -1.0);
    bool named = false;
    for (const IdentifiedLine& line : result.lines) {
        named = named || (std::fabs(line.pixel - bright) < 0.5 && line.wavelength == 6402.248);
    }
    EXPECT_TRUE(named) << AutoCalibrationText(result);
    const Verdict v = Judge(result, truth);
    EXPECT_EQ(v.correct, v.identified);
}

// ---- Refusals -------------------------------------------------------------------------------

struct RefusalCase {
    const char* label;
    std::vector<float> profile;
    CalibrationListKind list;
    AutoCalibrationOptions options;
    std::string message;
};

// Defaults of order 2 and a 0.5 px limit, as most refusal cases use.
AutoCalibrationOptions Options(double lo, double hi, int order = 2, double maxRms = 0.5) {
    AutoCalibrationOptions o;
    o.minDispersion = lo;
    o.maxDispersion = hi;
    o.order = order;
    o.maxRmsPixels = maxRms;
    return o;
}

// Each message is a prefix the refusal must start with; an empty prefix accepts any sentence.
std::vector<RefusalCase> RefusalCases() {
    const synthetic::Dispersion lamp{5300.0, 1.0, 0.0};
    const synthetic::Dispersion star = synthetic::Slitless(800.0, 8.0, 0.05);
    const std::vector<double> neon = Wavelengths(ShippedList(CalibrationListKind::Neon));
    // A lamp with two lines only, pure noise against a lamp list and against stars, a star against
    // the neon list, and a noisy lamp fitted at order 1 against a 0.001 px limit.
    return {
        {"TwoLinesOnly", synthetic::Lamp({6402.248, 6929.467}, {}, lamp, 4000, 0.005, 3),
         CalibrationListKind::Neon, Options(0.4, 2.5), "Only 2 lines "},
        {"PureNoise", synthetic::WithNoise(std::vector<double>(4000, 100.0), 1.0, 5),
         CalibrationListKind::Neon, Options(0.4, 2.5), ""},
        {"PureNoiseAgainstStars", synthetic::WithNoise(std::vector<double>(4000, 100.0), 1.0, 9),
         CalibrationListKind::Stellar, Options(4.0, 16.0), ""},
        {"StarAgainstTheNeonList",
         synthetic::SlitlessStar(Star("ukf5v"), star, 800.0, 4000, 0.005, 3),
         CalibrationListKind::Neon, Options(4.0, 16.0), ""},
        {"RmsAboveTheLimit", synthetic::Lamp(neon, {}, lamp, 4000, 0.05, 4),
         CalibrationListKind::Neon, Options(0.4, 2.5, 1, 0.001), "The fit's RMS of"},
    };
}

TEST(AutoCalibration, RefusesAmbiguousInputWithASentence) {
    for (const RefusalCase& c : RefusalCases()) {
        SCOPED_TRACE(c.label);
        const AutoCalibration result = AutoCalibrate(c.profile, ShippedList(c.list), c.options);
        EXPECT_FALSE(result.ok) << AutoCalibrationText(result);
        EXPECT_TRUE(result.coefficients.empty());
        // rfind(prefix, 0) returns 0 only when the message starts with the prefix.
        EXPECT_EQ(result.message.rfind(c.message, 0), 0u) << result.message;
        // On a refusal the summary is the message itself and the text is empty.
        EXPECT_EQ(AutoCalibrationSummary(result), result.message);
        EXPECT_EQ(AutoCalibrationText(result), "");
        std::printf("[ refusal  ] %s: %s\n", c.label, result.message.c_str());
    }
}

// ---- Texts and lists ------------------------------------------------------------------------

TEST(AutoCalibration, TextsFollowTheFitCommand) {
    // The text holds the coefficients in shortest form, then pixel, wavelength and residual for
    // each line with six decimals (0.0123456 gives 0.012346), then "rms" with three decimals. The
    // fifth field of each line is not written.
    AutoCalibration r;
    r.ok = true;
    r.coefficients = {-4000.0, 5.0, 0.001};
    r.lines = {{800.0, 0.0, kZeroOrderLineName, 0.0, 0.0, true},
               {1700.25, 4861.33, "H-beta", 0.0123456, 0.00246, false}};
    r.rmsAngstrom = 0.4123;
    r.rmsPixels = 0.04123;
    r.maxRmsPixels = 0.5;
    EXPECT_EQ(AutoCalibrationText(r), "-4000 5 0.001\n"
                                      "800.000000\t0.000000\t0.000000\n"
                                      "1700.250000\t4861.330000\t0.012346\n"
                                      "rms 0.412 0.041\n");
    // The zero order is left out of the count, so only 1 line is counted.
    EXPECT_EQ(AutoCalibrationSummary(r),
              "1 lines identified, RMS 0.412 A (0.041 px), limit 0.50 px.");
}

// Ten lines in five rows keep the zero order, the first pair at 500 and the last at 580, with 530
// and 550 in between.
TEST(AutoCalibration, SpreadPairsKeepTheZeroOrderAndBothEnds) {
    AutoCalibration r;
    r.ok = true;
    r.lines.push_back({100.0, 0.0, kZeroOrderLineName, 0.0, 0.0, true});
    for (int i = 0; i < 9; ++i) {
        r.lines.push_back({500.0 + 10 * i, 4000.0 + 100 * i, "", 0.0, 0.0, false});
    }
    std::vector<double> pixels;
    for (const IdentifiedLine& line : SpreadPairs(r, kCalibrationRows)) {
        pixels.push_back(line.pixel);
    }
    EXPECT_EQ(pixels, (std::vector<double>{100.0, 500.0, 530.0, 550.0, 580.0}));
}

TEST(AutoCalibration, ShippedListsHoldTheirGroupsLinesWithoutBands) {
    const std::vector<ReferenceLine> stellar = ShippedList(CalibrationListKind::Stellar);
    ASSERT_FALSE(stellar.empty());
    EXPECT_EQ(stellar.front().name, "H-alpha");
    EXPECT_EQ(stellar.back().name, "Mg I b (blend, low resolution)");
    const std::vector<ReferenceLine> neon = ShippedList(CalibrationListKind::Neon);
    ASSERT_FALSE(neon.empty());
    EXPECT_DOUBLE_EQ(neon.front().wavelength, 5400.562);
    EXPECT_DOUBLE_EQ(neon.back().wavelength, 8654.383);
    const std::vector<ReferenceLine> mercury = ShippedList(CalibrationListKind::Mercury);
    ASSERT_FALSE(mercury.empty());
    EXPECT_EQ(mercury.front().name, "Hg I 3650 (i line)");
    CalibrationListKind kind = CalibrationListKind::Neon;
    // List names are matched exactly: "argon" sets the kind, and "Argon" is refused.
    EXPECT_TRUE(CalibrationListFromName("argon", kind));
    EXPECT_EQ(kind, CalibrationListKind::Argon);
    EXPECT_FALSE(CalibrationListFromName("Argon", kind));
}

TEST(AutoCalibration, ReadsAUsersListOfWavelengths) {
    struct Case {
        const char* label;
        const char* text;
        bool ok;
        std::vector<double> wavelengths;
        std::string message;
    };
    // One wavelength in angstrom starts each line, optionally followed by a name after blanks or a
    // tab. '#' lines and blank lines are skipped, and CR LF endings are read. A negative number or
    // one glued to text is refused with its line number. A list with no wavelength is refused as a
    // whole, and a failure leaves no lines. A success leaves the message empty.
    const Case cases[] = {
        {"plain", "6562.8\n4861.33\n", true, {6562.8, 4861.33}, ""},
        {"names comments blanks",
         "# mine\n\n6562.8 H-alpha\r\n  5889.95\tNa D2\n",
         true,
         {6562.8, 5889.95},
         ""},
        {"not a number",
         "6562.8\nH-beta\n",
         false,
         {},
         "Line 2 of the line list does not start with a wavelength in angstrom; write one "
         "wavelength per line, optionally followed by a name."},
        {"negative",
         "-5\n",
         false,
         {},
         "Line 1 of the line list does not start with a wavelength in angstrom; write one "
         "wavelength per line, optionally followed by a name."},
        {"glued text",
         "6562.8nm\n",
         false,
         {},
         "Line 1 of the line list does not start with a wavelength in angstrom; write one "
         "wavelength per line, optionally followed by a name."},
        {"empty",
         "# nothing\n",
         false,
         {},
         "The line list holds no wavelength; write one wavelength per line in angstrom."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<ReferenceLine> lines;
        std::string message;
        EXPECT_EQ(ParseWavelengthList(c.text, lines, message), c.ok);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(Wavelengths(lines), c.wavelengths);
    }
}

} // namespace
