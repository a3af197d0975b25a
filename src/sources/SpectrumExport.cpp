#include "sources/SpectrumExport.h"

#include "core/base/Version.h"

#include <cfloat>

namespace {

// Points at or below this wavelength (angstrom) are not written.
constexpr float kSmallestWavelength = 1e-3f;

// The HISTORY lines a request adds: what was written, and how it was put on the grid.
std::vector<std::string> FitsExportHistory(const FitsExportRequest& request,
                                           const LinearSpectrum& linear) {
    std::vector<std::string> history;
    history.push_back(std::string("Written by ") + starlume::kProgramName + " " +
                      starlume::kVersion + " from the " +
                      (request.corrected ? "corrected spectrum (divided by the instrument "
                                           "response)."
                                         : "calibrated spectrum."));
    if (linear.resampled) {
        history.push_back(
            "Resampled from a polynomial wavelength calibration onto this linear grid, "
            "conserving flux: each sample is the mean over its bin (width CDELT1) of the "
            "original samples, each taken as constant halfway to its neighbours.");
    }
    return history;
}

} // namespace

int BuildFitsExport(const FitsExportRequest& request, std::string& bytes, std::string& error) {
    if (request.series == nullptr || !request.series->HasData()) {
        error = "There is no calibrated spectrum to export.";
        return 1;
    }
    // Only real wavelengths: the columns left of the zero-order image calibrate below 0 A.
    Spectrum positive = *request.series;
    if (!request.withErrors) {
        positive.DropErrors();
    }
    if (positive.Crop(kSmallestWavelength, FLT_MAX) != 0) {
        error = "Out of memory!";
        return 1;
    }
    LinearSpectrum linear;
    if (ToLinearSpectrum(positive, request.linearCalibration, linear, error) != 0)
        return 1;
    ObservationKeywords keywords = request.keywords;
    for (std::string& line : FitsExportHistory(request, linear))
        keywords.history.push_back(std::move(line));
    PictureObservation picture;
    if (!request.picturePath.empty() && IsFitsFile(request.picturePath)) {
        std::string ignored; // a picture whose header cannot be read again adds nothing
        ReadPictureObservation(request.picturePath, picture, ignored);
    }
    return FitsSpectrumBytes(linear, keywords, picture, bytes, error);
}
