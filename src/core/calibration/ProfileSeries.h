#pragma once
// The curves a profile is shown and saved as: the raw series (pixel column, intensity) and,
// once calibrated, the calibrated series (wavelength, intensity), both named "Intensity", one
// point per sample in column order. A profile with variances gives series with uncertainties
// (their square roots).
#include "core/calibration/SampleProfile.h"
#include "core/spectrum/Spectrum.h"

inline constexpr const char* kProfileSeriesName = "Intensity";

// Replaces `series` with the raw profile. 1 when the profile has no samples (series then
// empty) or memory runs out.
int BuildRawSeries(const SampleProfile& profile, Spectrum& series);
// Replaces `series` with the calibrated spectrum. 1 when the profile is not calibrated or has
// no samples (series then empty) or memory runs out.
int BuildCalibratedSeries(const SampleProfile& profile, Spectrum& series);
