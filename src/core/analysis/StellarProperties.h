#pragma once
// The stellar properties calculator's arithmetic: from a spectral type of the catalog and an
// apparent magnitude, the temperature, luminosity, absolute magnitude, distance and radius.
#include "core/catalogs/Catalogs.h"

#include <string>
#include <vector>

inline constexpr const char* kSpectralTypeNotFoundMessage =
    "Cannot find the luminosity or temperature for this spectral type!";
inline constexpr double kSunAbsoluteMagnitude = 4.83;
inline constexpr double kMagnitudeStep = 2.512;   // magnitudes per decade of luminosity
inline constexpr float kSunTemperature = 5800.0f; // K

// The five result texts; empty when not shown.
struct StellarProperties {
    std::string temperature;       // "%.0f" K
    std::string absoluteMagnitude; // "%.2f"
    std::string luminosity;        // "%.3f" in solar units; "-1.000" for an unknown type
    std::string distance;          // "%.2f" parsecs
    std::string radius;            // "%.2f" solar radii
    bool notFound = false;         // show kSpectralTypeNotFoundMessage
};

// Recalculation for the type shown in the box and the magnitude text. An empty type gives no
// result and no message. The first catalog entry whose class equals the type (letter case
// counts) is used; an entry without both numbers (or with one that is not finite) counts as not
// found. Without a magnitude only temperature and luminosity are given.
StellarProperties ComputeStellarProperties(const std::vector<SpectralType>& types,
                                           const std::string& type,
                                           const std::string& magnitudeText);
