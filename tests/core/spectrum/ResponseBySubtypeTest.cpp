// A figure a spectroscopist relies on: an instrument response made against the observed star's
// own subtype corrects its spectrum to within a few per cent. A synthetic slitless observation of
// the library's A0V star (a 16-bit frame, non-linear dispersion, a known response, seeing blur)
// goes through the steps of the `ir` command: full-depth profile, calibration, reference cut and
// scaled as the graph shows it, MakeIRCurve, CorrectForInstrument.
#include "core/calibration/ProfileSeries.h"
#include "core/calibration/SampleProfile.h"
#include "core/frames/SampleFrame.h"
#include "core/spectrum/InstrumentResponse.h"
#include "core/spectrum/ReferenceSpectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

const std::string kReferences = std::string(STARLUME_SOURCE_DIR) + "/Resources/ReferenceSpectra/";

constexpr int kWidth = 1600;
constexpr int kHeight = 40;
constexpr double kZeroOrder = 100.0;
// Wavelength of column p: 4.5 A per pixel from the zero order, growing by 4e-4 A per pixel.
const double kCalibration[] = {-4.5 * kZeroOrder + 4e-4 * kZeroOrder * kZeroOrder,
                               4.5 - 8e-4 * kZeroOrder, 4e-4};

double WavelengthOf(double p) {
    return kCalibration[0] + kCalibration[1] * p + kCalibration[2] * p * p;
}

// Linear interpolation of a series at x; 0 outside it.
double At(const Spectrum& s, double x) {
    const SpectrumPoint* p = s.points();
    const int n = s.count();
    if (n < 2 || x < p[0].x || x > p[n - 1].x)
        return 0.0;
    const SpectrumPoint* hi =
        std::lower_bound(p, p + n, x, [](const SpectrumPoint& a, double v) { return a.x < v; });
    if (hi == p)
        return hi->y;
    const SpectrumPoint* lo = hi - 1;
    const double t = (x - lo->x) / (hi->x - lo->x);
    return lo->y + t * (hi->y - lo->y);
}

// The camera and grating: a broad bump with a ripple, 0 outside 3300 ... 7700 A.
double Response(double lambda) {
    if (lambda < 3300.0 || lambda > 7700.0)
        return 0.0;
    const double u = (lambda - 5300.0) / 1700.0;
    return std::exp(-u * u) * (1.0 + 0.15 * std::sin(lambda / 600.0));
}

// The 16-bit frame: sky 100, the streak in rows 20 +- 2 (Gaussian), its flux per column the star
// times the response times the dispersion, blurred along the columns by the seeing (1.5 px).
SampleFrame SlitlessFrame(const Spectrum& star) {
    std::vector<double> flux(kWidth, 0.0);
    for (int p = 0; p < kWidth; ++p) {
        const double lambda = WavelengthOf(p);
        const double dispersion = kCalibration[1] + 2.0 * kCalibration[2] * p;
        flux[static_cast<std::size_t>(p)] = At(star, lambda) * Response(lambda) * dispersion;
    }
    std::vector<double> blurred(kWidth, 0.0);
    for (int p = 0; p < kWidth; ++p)
        for (int k = -6; k <= 6; ++k)
            if (p + k >= 0 && p + k < kWidth)
                blurred[static_cast<std::size_t>(p)] += std::exp(-0.5 * k * k / 2.25) /
                                                        std::sqrt(2 * M_PI * 2.25) *
                                                        flux[static_cast<std::size_t>(p + k)];
    const double peak = *std::max_element(blurred.begin(), blurred.end());
    SampleFrame f = MakeSampleFrame(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double across = std::exp(-0.5 * (y - 20.0) * (y - 20.0) / 4.0);
            const double v = 100.0 + 12000.0 * across * blurred[static_cast<std::size_t>(x)] / peak;
            f.values[static_cast<std::size_t>(y) * kWidth + x] = static_cast<float>(std::round(v));
        }
    return f;
}

// The largest departure of corrected / truth from its median over 4200 ... 7000 A, more than 60 A
// away from the Balmer lines.
double WorstDeparture(const Spectrum& corrected, const Spectrum& truth) {
    std::vector<double> ratios;
    for (int i = 0; i < corrected.count(); ++i) {
        const double lambda = corrected.points()[i].x;
        if (lambda < 4200.0 || lambda > 7000.0)
            continue;
        bool nearLine = false;
        for (const double line : {4340.5, 4861.3, 6562.8})
            nearLine = nearLine || std::fabs(lambda - line) < 60.0;
        if (!nearLine)
            ratios.push_back(corrected.points()[i].y / At(truth, lambda));
    }
    if (ratios.empty())
        return 1.0;
    std::vector<double> sorted = ratios;
    std::nth_element(sorted.begin(),
                     sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    double worst = 0.0;
    for (const double r : ratios)
        worst = std::max(worst, std::fabs(r / median - 1.0));
    return worst;
}

// The corrected spectrum of the observation, the response made against `reference`.
double DepartureWithReference(const std::string& reference, const Spectrum& truth,
                              const Spectrum& calibrated) {
    Spectrum scaled;
    EXPECT_EQ(LoadReferenceSeries(kReferences + reference, 3500.f, 10000.f,
                                  ReferenceTargetLevel(calibrated), scaled),
              0);
    Spectrum curve;
    std::string message;
    EXPECT_EQ(MakeIRCurve(calibrated, scaled, 4000.f, 7400.f, curve, message), 0) << message;
    Spectrum corrected;
    EXPECT_EQ(CorrectForInstrument(calibrated, curve, corrected), 0);
    return WorstDeparture(corrected, truth);
}

} // namespace

TEST(ResponseBySubtype, TheRightSubtypeCorrectsTheSpectrumWithinFourPerCent) {
    Spectrum truth;
    ASSERT_EQ(LoadReferenceSeries(kReferences + "uka0v.dat", 3000.f, 11000.f, 1.f, truth), 0);
    ASSERT_GT(truth.count(), 1000);
    const SampleFrame frame = SlitlessFrame(truth);
    SampleProfile profile;
    ASSERT_EQ(profile.ExtractSamples(frame.values.data(), kWidth, kHeight, 14, 26, true, 1.0f), 0);
    profile.CalibratePolynomial(3, kCalibration);
    Spectrum calibrated;
    ASSERT_EQ(BuildCalibratedSeries(profile, calibrated), 0);

    const double subtype = DepartureWithReference("uka0v.dat", truth, calibrated);
    const double classTemplate = DepartureWithReference("uka.dat", truth, calibrated);
    RecordProperty("subtype_worst_departure", std::to_string(subtype));
    RecordProperty("class_template_worst_departure", std::to_string(classTemplate));
    std::printf("worst departure of the corrected spectrum, 4200-7000 A off the Balmer lines: "
                "A0V %.4f, class template A %.4f\n",
                subtype, classTemplate);
    EXPECT_LE(subtype, 0.04);
    EXPECT_GT(classTemplate, subtype);
}
