#pragma once
// The automatic calibration's line lists as the program ships them (Resources/Wavelengths.xml of
// the source tree), and their wavelengths, for the tests that make synthetic profiles from them.
#include "core/base/XmlDocument.h"
#include "core/calibration/AutoCalibration.h"
#include "core/catalogs/Catalogs.h"

#include <gtest/gtest.h>

#include <vector>

inline std::vector<ReferenceLine> ShippedCalibrationList(CalibrationListKind kind) {
    XmlDocument catalog;
    EXPECT_EQ(catalog.Parse(STARLUME_SOURCE_DIR "/Resources/Wavelengths.xml"), 0);
    return ReadCalibrationList(catalog, kind);
}

inline std::vector<double> ListWavelengths(const std::vector<ReferenceLine>& lines) {
    std::vector<double> wavelengths;
    for (const ReferenceLine& line : lines) {
        wavelengths.push_back(line.wavelength);
    }
    return wavelengths;
}
