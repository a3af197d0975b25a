#include "core/spectrum/InstrumentResponse.h"

#include "core/base/FileNames.h"
#include "core/base/TextFiles.h"
#include "core/base/UserFiles.h"

#include <algorithm>
#include <cmath>

std::string IRCurveFolder(const std::string& applicationFolder) {
    return ShippedResourcesFolder(applicationFolder) + "/" + kCurveFolderName;
}

std::string IRCurveFile(const std::string& applicationFolder, const std::string& name) {
    return IRCurveFolder(applicationFolder) + "/" + name + "." + kIRCurveExtension;
}

std::vector<std::string> ListIRCurves(const UserFiles& files) {
    std::vector<std::string> names = ListFilesWithExtension(files.CurveFolder(), kIRCurveExtension);
    for (std::string& name :
         ListFilesWithExtension(files.ShippedPath(kCurveFolderName), kIRCurveExtension))
        names.push_back(std::move(name));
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
    if (!(start < stop))
        return kIRRangeOrderMessage;
    // The name becomes a file in the curve folder: it must stay a plain name inside it.
    if (!IsPlainFileName(name))
        return kIRSaveFailedMessage;
    request.name = name;
    request.start = start;
    request.stop = stop;
    return {};
}

int MakeIRCurve(const Spectrum& calibrated, const Spectrum& reference, float start, float stop,
                Spectrum& curve, std::string& message) {
    curve.Clear();
    if (!(start < stop)) {
        message = kIRRangeOrderMessage;
        return 1;
    }
    Spectrum c = calibrated;
    Spectrum r = reference;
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
    if (!r.HasData() || !ratio.HasData()) {
        message = kIRNoOverlapMessage;
        return 1;
    }
    curve = std::move(ratio);
    message.clear();
    return 0;
}

int ReadIRCurve(const std::string& path, Spectrum& curve) {
    if (curve.Init("IR curve", kIRCurveCapacity) != 0)
        return 1;
    return curve.ReadFile(path);
}

int CorrectForInstrument(const Spectrum& calibrated, const Spectrum& curve, Spectrum& corrected) {
    corrected = calibrated;
    return corrected.DivideBy(curve);
}
