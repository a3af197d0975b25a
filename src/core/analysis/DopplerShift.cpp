/*
 * The Doppler calculator's arithmetic. ComputeDopplerShift derives the shift, redshift, velocity
 * and distance from the two box texts. CheckDopplerPlot applies the same positive-wavelength test
 * before a shift is added, then asks for a label.
 */
#include "core/analysis/DopplerShift.h"

#include "core/base/TextFiles.h"
#include "core/calibration/CalibrationDecision.h"

#include <cmath>

DopplerResult ComputeDopplerShift(const std::string& shiftedText, const std::string& restText) {
    DopplerResult r;
    const float shifted = ReadDecimalText(shiftedText);
    const float rest = ReadDecimalText(restText);
    // The test is written negated so a NaN reading also returns the empty, invalid result.
    if (!(shifted > 0.0f && rest > 0.0f)) {
        return r;
    }
    r.valid = true;
    r.shift = shifted - rest;
    // Example: shifted 6600 and rest 6563 give a shift of 37, z of about 0.005638, a velocity of
    // about 1690 km/s and about 23 Mpc.
    r.z = r.shift / rest;
    r.velocity = r.z * kSpeedOfLightKmPerS;
    r.distanceMpc = std::fabs(r.velocity / kHubbleConstant);
    r.distanceMly = static_cast<float>(static_cast<double>(r.distanceMpc) * kLightYearsPerParsec);
    r.shiftText = FormatFixed(r.shift, 1);
    // The z text drops its sign, while the velocity text keeps the sign that shows the direction.
    r.zText = FormatFixed(std::fabs(r.z), 4);
    r.velocityText = FormatFixed(r.velocity, 0);
    r.distanceText =
        FormatFixed(r.distanceMpc, 0) + " Mpc or " + FormatFixed(r.distanceMly, 0) + " Mly";
    return r;
}

std::string CheckDopplerPlot(const std::string& shiftedText, const std::string& restText,
                             const std::string& label) {
    if (!(ReadDecimalText(shiftedText) > 0.0f && ReadDecimalText(restText) > 0.0f)) {
        return kDopplerNeedsWavelengthsMessage;
    }
    if (label.empty()) {
        return kDopplerNeedsLabelMessage;
    }
    return std::string();
}

std::string FormatPickedWavelength(float wavelength) {
    return FormatFixed(wavelength, 1);
}
