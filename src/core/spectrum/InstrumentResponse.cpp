/*
 * Lists, checks, builds, reads and applies instrument-response curves. CheckIRCurveRequest turns
 * the dialog's texts into an IRCurveRequest; MakeIRCurve divides a smoothed calibrated copy by a
 * smoothed reference copy; ReadIRCurve loads a saved curve; CorrectForInstrument divides a
 * spectrum by it. The last three return 1 with a message on failure, else 0.
 */
#include "core/spectrum/InstrumentResponse.h"

#include "core/base/FileNames.h"
#include "core/base/TextFiles.h"
#include "core/base/UserFiles.h"

#include <algorithm>
#include <cmath>
#include <string>

std::vector<std::string> ListIRCurves(const UserFiles& files) {
    std::vector<std::string> names = ListFilesWithExtension(files.CurveFolder(), kIRCurveExtension);
    for (std::string& name :
         ListFilesWithExtension(files.ShippedPath(kCurveFolderName), kIRCurveExtension))
        names.push_back(std::move(name));
    // Sorting puts a name found in both folders beside its twin, so unique keeps it once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string IRCurveReadPath(const UserFiles& files, const std::string& fileName) {
    return files.ReadPath(std::string(kCurveFolderName) + "/" + fileName);
}

std::string CheckIRCurveRequest(const std::string& name, const std::string& startText,
                                const std::string& stopText, IRCurveRequest& request) {
    if (IsBlankText(name))
        return kIRNameMissingMessage;
    const float start = ParseLeadingFloat(startText.c_str());
    const float stop = ParseLeadingFloat(stopText.c_str());
    // "nan" and "inf" read as numbers but are no wavelengths.
    if (!(start > 0.0f) || !(stop > 0.0f) || !std::isfinite(start) || !std::isfinite(stop))
        return kIRRangeMissingMessage;
    // Only finite positive values get here; equal start and stop fail too.
    if (!(start < stop))
        return kIRRangeOrderMessage;
    // The name becomes a file in the curve folder: it must stay a plain name inside it.
    if (!IsPlainFileName(name))
        return kIRSaveFailedMessage;
    // Written only after every check, so a failed check leaves request as it was.
    request.name = name;
    request.start = start;
    request.stop = stop;
    return {};
}

int MakeIRCurve(const Spectrum& calibrated, const Spectrum& reference, float start, float stop,
                Spectrum& curve, std::string& message) {
    // Cleared first, so every early return leaves curve empty.
    curve.Clear();
    if (!(start < stop)) {
        message = kIRRangeOrderMessage;
        return 1;
    }
    if (!calibrated.HasData()) {
        message = kIRNoCalibratedMessage;
        return 1;
    }
    if (!reference.HasData()) {
        message = kIRNoReferenceMessage;
        return 1;
    }
    // A reference that is 0 everywhere (a blank file) divides nothing: the "curve" would be the
    // calibrated spectrum itself.
    bool inRange = false;
    bool positive = false;
    // Stops at the first in-range point above 0. Reference y 0 at x 4000 and 5000, range 4500 to
    // 6000: 5000 is in range, none is positive, so the message follows. A reference wholly outside
    // the range passes this test.
    for (int i = 0; i < reference.count() && !positive; ++i) {
        const SpectrumPoint& p = reference.points()[i];
        inRange = inRange || (p.x >= start && p.x <= stop);
        positive = p.x >= start && p.x <= stop && p.y > 0.0f;
    }
    if (inRange && !positive) {
        message = kIRReferenceNotPositiveMessage;
        return 1;
    }
    Spectrum c = calibrated;
    Spectrum r = reference;
    // Any nonzero status from Smooth or DivideBy is reported as running out of memory.
    if (c.Smooth(start, stop, kIRSmoothingWindow) != 0 ||
        r.Smooth(start, stop, kIRSmoothingWindow) != 0) {
        message = "Out of memory!";
        return 1;
    }
    Spectrum ratio = c;
    if (ratio.DivideBy(r) != 0 || ratio.Smooth(-1.0f, -1.0f, kIRSmoothingWindow) != 0) {
        message = "Out of memory!";
        return 1;
    }
    // An empty r or ratio after smoothing and division is reported as no shared point in the
    // range.
    if (!r.HasData() || !ratio.HasData()) {
        message = kIRNoOverlapMessage;
        return 1;
    }
    // Kept within the capacity ReadIRCurve accepts, so a saved curve reads back whole.
    if (ratio.count() > kIRCurveCapacity) {
        message = "The IR curve would hold " + std::to_string(ratio.count()) +
                  " points, more than the " + std::to_string(kIRCurveCapacity) +
                  " a curve file may hold.\nPlease choose a narrower range.";
        return 1;
    }
    curve = std::move(ratio);
    message.clear();
    return 0;
}

int ReadIRCurve(const std::string& path, Spectrum& curve, std::string* error) {
    std::string why;
    // One point more than a curve may hold shows a longer file, which would be cut.
    if (curve.Init("IR curve", kIRCurveCapacity + 1) != 0) {
        why = "Not enough memory to read the IR curve '" + path + "'.";
    } else if (curve.ReadFile(path, &why) == 0 && curve.count() > kIRCurveCapacity) {
        why = "The IR curve '" + path + "' holds more than " + std::to_string(kIRCurveCapacity) +
              " points, the most a curve may hold: make it from a narrower range.";
    } else if (why.empty()) {
        return 0;
    }
    // Every failure ends here, so no partial or overlong curve is kept.
    curve.Clear();
    if (error != nullptr) {
        *error = why;
    }
    return 1;
}

int CorrectForInstrument(const Spectrum& calibrated, const Spectrum& curve, Spectrum& corrected,
                         std::string* error) {
    corrected = calibrated;
    if (corrected.DivideBy(curve) != 0) {
        if (error != nullptr) {
            *error = "Out of memory!";
        }
        return 1;
    }
    // An empty result from a non-empty spectrum means no shared wavelength; an empty calibrated
    // spectrum is no error and gives 0.
    if (!corrected.HasData() && calibrated.HasData()) {
        if (error != nullptr) {
            *error = "The IR curve shares no wavelength with the spectrum: apply a curve made "
                     "for this spectrum's range.";
        }
        return 1;
    }
    return 0;
}
