// Reference spectra: any bytes give a status, and every point taken is a finite number inside
// the cut-offs.
#include "FuzzTarget.h"

#include "core/spectrum/ReferenceSpectrum.h"

#include <cmath>
#include <string>

STARLUME_FUZZ_TARGET(reference) {
    const std::string path = WriteFuzzFile(data, size, ".dat");
    Spectrum series;
    if (LoadReferenceSeries(path, 3800.0f, 7200.0f, 1000.0f, series) != 0) {
        FuzzFailure("reference", "an existing file is refused");
    }
    for (int i = 0; i < series.count(); ++i) {
        const SpectrumPoint& p = series.points()[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.x < 3800.0f || p.x > 7200.0f) {
            FuzzFailure("reference", "a point that is no number or outside the cut-offs");
        }
    }
    ReferenceTargetLevel(series);
    return 0;
}
