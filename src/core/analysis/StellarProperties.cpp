/*
 * Turns a spectral type and an apparent magnitude into display texts. The catalog entry supplies
 * the luminosity and temperature, and from those and the magnitude come the absolute magnitude,
 * distance and radius. Each step returns early, so later texts stay empty when an earlier input is
 * missing.
 */
#include "core/analysis/StellarProperties.h"

#include "core/base/TextFiles.h"
#include "core/calibration/CalibrationDecision.h"

#include <cmath>

StellarProperties ComputeStellarProperties(const std::vector<SpectralType>& types,
                                           const std::string& type,
                                           const std::string& magnitudeText) {
    StellarProperties result;
    if (type.empty()) {
        return result;
    }
    float lum = -1.0f;
    float temp = -1.0f;
    const SpectralType* entry = FindSpectralType(types, type);
    if (entry != nullptr && entry->hasValues && std::isfinite(entry->luminosity) &&
        std::isfinite(entry->temperature)) {
        lum = entry->luminosity;
        temp = entry->temperature;
    }
    // Formatted before the check, so an unknown type still shows "-1.000" as its luminosity.
    result.luminosity = FormatFixed(lum, 3);
    if (lum < 0.0f || temp <= 0.0f) {
        result.notFound = true;
        return result;
    }
    result.temperature = FormatFixed(temp, 0);
    if (magnitudeText.empty()) {
        return result;
    }
    const float m = ReadDecimalText(magnitudeText);
    // M = 4.83 - 2.512 log10(L): the logarithm rounded to single precision, the rest in double.
    const float logLum = static_cast<float>(std::log10(static_cast<double>(lum)));
    // Worked case: luminosity 1 gives logLum 0 and absolute magnitude 4.83; an apparent magnitude
    // of 4.83 then gives exponent 1 and a distance of 10 parsecs.
    const float absolute = static_cast<float>(kSunAbsoluteMagnitude - kMagnitudeStep * logLum);
    // d = 10^((m - M + 5) / 5) parsecs, the exponent in single precision.
    const float exponent = (m - absolute + 5.0f) / 5.0f;
    const float distance = static_cast<float>(std::pow(10.0, static_cast<double>(exponent)));
    // R = sqrt(L / (T / 5800)^4) solar radii.
    const float relativeTemp = temp / kSunTemperature;
    // At 5800 K relativeTemp is 1, so the radius is the square root of the luminosity.
    const float radius = static_cast<float>(
        std::sqrt(static_cast<double>(lum) / std::pow(static_cast<double>(relativeTemp), 4)));
    result.absoluteMagnitude = FormatFixed(absolute, 2);
    result.distance = FormatFixed(distance, 2);
    result.radius = FormatFixed(radius, 2);
    return result;
}
