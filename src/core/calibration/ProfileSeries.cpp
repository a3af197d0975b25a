/*
 * Turns a SampleProfile into a Spectrum curve with one point per sample, in the profile's order,
 * using pixel or wavelength as the abscissa and the sample value as the ordinate. Both builders
 * clear the series first and size it to the sample count. They turn on errors when the profile
 * carries variances and return 1 if any of these steps fails.
 */
#include "core/calibration/ProfileSeries.h"

#include <algorithm>
#include <cmath>

namespace {

// The series' uncertainties from the samples' variances, when the extraction gave them.
int TakeVariances(const SampleProfile& profile, Spectrum& series) {
    return profile.HasVariance() ? series.EnableErrors() : 0;
}

float SigmaOf(const ProfileSample& s) {
    // A negative variance counts as zero, so the sigma is never NaN.
    return std::sqrt(std::max(s.variance, 0.f));
}

} // namespace

int BuildRawSeries(const SampleProfile& profile, Spectrum& series) {
    series.Clear();
    if (profile.Count() <= 0 || series.Init(kProfileSeriesName, profile.Count()) != 0 ||
        TakeVariances(profile, series) != 0) {
        return 1;
    }
    for (const ProfileSample& s : profile.Samples()) {
        series.AddPoint(static_cast<float>(s.pixel), s.value, SigmaOf(s));
    }
    return 0;
}

int BuildCalibratedSeries(const SampleProfile& profile, Spectrum& series) {
    series.Clear();
    if (!profile.IsCalibrated() || profile.Count() <= 0 ||
        series.Init(kProfileSeriesName, profile.Count()) != 0 ||
        TakeVariances(profile, series) != 0) {
        return 1;
    }
    for (const ProfileSample& s : profile.Samples()) {
        series.AddPoint(s.wavelength, s.value, SigmaOf(s));
    }
    return 0;
}
