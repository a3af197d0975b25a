// 1-D FITS spectra and the observation keywords copied from a picture's header: any bytes give a
// status and a text; a spectrum read, written and read again keeps its samples and grid.
#include "FuzzTarget.h"

#include "core/spectrum/LinearResample.h"
#include "core/spectrum/Spectrum.h"
#include "sources/FitsSpectrum.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

STARLUME_FUZZ_TARGET(fits_spectrum) {
    const std::string path = WriteFuzzFile(data, size, ".fits");
    std::string error;
    PictureObservation observation;
    if (ReadPictureObservation(path, observation, error) != 0 && error.empty()) {
        FuzzFailure("fits_spectrum", "a refused picture header without a message");
    }
    Spectrum first;
    error.clear();
    if (ReadFitsSpectrum(path, first, error) != 0) {
        if (error.empty()) {
            FuzzFailure("fits_spectrum", "a refused spectrum without a message");
        }
        return 0;
    }
    const int n = first.count();
    if (n < 2) {
        return 0;
    }
    const SpectrumPoint* points = first.points();
    // Blank samples are left out, and float wavelengths of a fine grid far from zero collapse:
    // only a grid the points still lay out evenly can be written back as one.
    LinearSpectrum linear;
    linear.start = points[0].x;
    linear.step = (static_cast<double>(points[n - 1].x) - points[0].x) / (n - 1);
    if (!(linear.step > 0.0) || !std::isfinite(linear.step)) {
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        const double expected = LinearWavelength(linear, i);
        if (std::fabs(points[i].x - expected) > 1e-3 * linear.step + 1e-6 * std::fabs(expected)) {
            return 0;
        }
        linear.values.push_back(points[i].y);
    }
    ObservationKeywords keywords;
    keywords.object = "fuzz";
    std::string bytes;
    if (FitsSpectrumBytes(linear, keywords, PictureObservation{}, bytes, error) != 0) {
        FuzzFailure("fits_spectrum", "a spectrum read cannot be written: " + error);
    }
    const std::string again =
        WriteFuzzFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), ".fits");
    Spectrum second;
    if (ReadFitsSpectrum(again, second, error) != 0) {
        FuzzFailure("fits_spectrum", "a written spectrum does not read back: " + error);
    }
    if (second.count() != n) {
        FuzzFailure("fits_spectrum", "a round trip changes the number of samples");
    }
    for (int i = 0; i < n; ++i) {
        const auto& a = points[i];
        const auto& b = second.points()[i];
        if (std::memcmp(&a.y, &b.y, sizeof a.y) != 0 ||
            std::fabs(static_cast<double>(a.x) - b.x) >
                1e-3 * linear.step + 1e-6 * std::fabs(static_cast<double>(a.x))) {
            FuzzFailure("fits_spectrum", "a round trip changes sample " + std::to_string(i));
        }
    }
    return 0;
}
