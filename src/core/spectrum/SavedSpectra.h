#pragma once
// "Save": the raw, calibrated and corrected spectra of one object as spectrum data files in a
// folder the user chose, named after the object ("M 57_raw.dat", "M 57_calibrated.dat",
// "M 57_corrected.dat").
#include "core/spectrum/Spectrum.h"

#include <string>

enum class SavedKind { Raw, Calibrated, Corrected };

// "<folder>/<object>_raw.dat" and so on; the object name is used as typed.
std::string SavedSpectrumPath(const std::string& folder, const std::string& objectName,
                              SavedKind kind);

// Why an object name cannot name the files, or empty when it can: "Please enter a name for
// this object!" for an empty or blank name, another sentence for a name that is not a plain
// file name (a slash, a control character, "." or "..").
std::string CheckObjectName(const std::string& objectName);

// Writes raw, then calibrated (when given), then corrected (when given and holding data), each
// replacing an existing file through a temporary file and a rename. Stops at the first file
// that cannot be written: returns 1 and its message ("Unable to save raw data!" ...); the files
// written before it stay. Returns 0 when every file was written.
int SaveSpectra(const std::string& folder, const std::string& objectName, const Spectrum& raw,
                const Spectrum* calibrated, const Spectrum* corrected, std::string& message);

constexpr const char* kNoObjectNameMessage = "Please enter a name for this object!";
constexpr const char* kBadObjectNameMessage =
    "The object name cannot be used to name your files.\nPlease enter a name without slashes "
    "or special characters.";
constexpr const char* kSavedMessage = "Your data was saved successfully";
