/*
 * Names and writes the files a spectrum is saved to, one per kind, named after the object with a
 * kind suffix inside the given folder. CheckObjectName tells whether a name is usable; SaveSpectra
 * writes the raw spectrum, then the calibrated and corrected ones when given.
 */
#include "core/spectrum/SavedSpectra.h"

#include "core/base/FileNames.h"

std::string SavedSpectrumPath(const std::string& folder, const std::string& objectName,
                              SavedKind kind) {
    // Object M42 in folder data gives data/M42_calibrated.dat for Calibrated.
    const char* suffix = kind == SavedKind::Raw          ? "_raw.dat"
                         : kind == SavedKind::Calibrated ? "_calibrated.dat"
                                                         : "_corrected.dat";
    return folder + "/" + objectName + suffix;
}

std::string CheckObjectName(const std::string& objectName) {
    if (IsBlankText(objectName))
        return kNoObjectNameMessage;
    if (!IsPlainFileName(objectName))
        return kBadObjectNameMessage;
    return {};
}

int SaveSpectra(const std::string& folder, const std::string& objectName, const Spectrum& raw,
                const Spectrum* calibrated, const Spectrum* corrected, std::string& message) {
    message.clear();
    // The first failed write stops the saving, so files already written stay and later kinds are
    // not written.
    if (raw.WriteFile(SavedSpectrumPath(folder, objectName, SavedKind::Raw)) != 0) {
        message = "Unable to save raw data!";
        return 1;
    }
    if (calibrated != nullptr &&
        calibrated->WriteFile(SavedSpectrumPath(folder, objectName, SavedKind::Calibrated)) != 0) {
        message = "Unable to save calibrated data!";
        return 1;
    }
    // A corrected spectrum with no data is skipped rather than written.
    if (corrected != nullptr && corrected->HasData() &&
        corrected->WriteFile(SavedSpectrumPath(folder, objectName, SavedKind::Corrected)) != 0) {
        message = "Unable to save corrected data!";
        return 1;
    }
    return 0;
}
