#pragma once
// Export of a calibrated (or corrected) spectrum as a 1-D FITS file: the steps the window's
// "Export FITS..." and the command line's `profile --fits` share.
#include "sources/FitsSpectrum.h"

#include <string>

struct FitsExportRequest {
    const Spectrum* series = nullptr; // wavelength, value; ascending
    bool linearCalibration = true;    // false: a polynomial calibration, resampled
    bool corrected = false;           // the series is the corrected spectrum
    bool withErrors = false;          // write the series' uncertainties (when it has them) as the
                                      // 'ERROR' extension
    ObservationKeywords keywords;
    std::string picturePath; // the picture the spectrum came from; a FITS one adds its keywords
};

// The FITS file's bytes for the request: the series' points above 0 A on a linear grid (resampled,
// conserving flux, after a polynomial calibration, which a HISTORY card then says), with the
// observation's keywords and those of a FITS picture. 1 with the reason in `error` when the series
// cannot be put on a grid or the file cannot be made.
int BuildFitsExport(const FitsExportRequest& request, std::string& bytes, std::string& error);
