#include "core/calibration/ProfileSeries.h"

int BuildRawSeries(const SampleProfile& profile, Spectrum& series) {
    series.Clear();
    if (profile.Count() <= 0 || series.Init(kProfileSeriesName, profile.Count()) != 0) {
        return 1;
    }
    for (const ProfileSample& s : profile.Samples()) {
        series.AddPoint(static_cast<float>(s.pixel), s.value);
    }
    return 0;
}

int BuildCalibratedSeries(const SampleProfile& profile, Spectrum& series) {
    series.Clear();
    if (!profile.IsCalibrated() || profile.Count() <= 0 ||
        series.Init(kProfileSeriesName, profile.Count()) != 0) {
        return 1;
    }
    for (const ProfileSample& s : profile.Samples()) {
        series.AddPoint(s.wavelength, s.value);
    }
    return 0;
}
