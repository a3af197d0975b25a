#include "core/calibration/CalibrationDecision.h"

#include "core/base/TextFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

CalibrationDecision Refuse(const char* message) {
    CalibrationDecision d;
    d.kind = CalibrationKind::Refused;
    d.message = message;
    return d;
}

bool FitsInt(double v) {
    return v >= -2147483648.0 && v < 2147483648.0;
}

} // namespace

CalibrationDecision DecideCalibration(const CalibrationInputs& in) {
    if (!in.hasRawSpectrum) {
        return Refuse(kNoSpectrumToCalibrateMessage);
    }
    if (in.p1 < 1) {
        return Refuse(kDefineCalibrationPointsMessage);
    }
    if (in.p2 > 0 && in.w1 >= 0.f && in.w2 >= 0.f) {
        if (in.p2 == in.p1) {
            return Refuse(kInvalidCalibrationMessage);
        }
        const float pixels = static_cast<float>(std::fabs(in.p2 - in.p1));
        const float dispersion = std::fabs(in.w2 - in.w1) / pixels;
        // Not greater than 0: equal wavelengths. Not finite: wavelengths beyond float range.
        if (!(dispersion > 0.f) || !std::isfinite(dispersion)) {
            return Refuse(kInvalidCalibrationMessage);
        }
        // In double precision and not rounded to a column: the line through both points.
        const double zeroOrder = in.p1 - static_cast<double>(in.w1) / dispersion;
        // A zero-order pixel beyond the int range cannot be a column of any picture.
        if (!FitsInt(zeroOrder)) {
            return Refuse(kInvalidCalibrationMessage);
        }
        CalibrationDecision d;
        d.kind = CalibrationKind::TwoPoint;
        d.zeroOrderPixel = zeroOrder;
        d.dispersion = dispersion;
        return d;
    }
    if (in.w1 == 0.f && in.d > 0.f && std::isfinite(in.d)) {
        CalibrationDecision d;
        d.kind = CalibrationKind::OnePoint;
        d.zeroOrderPixel = in.p1;
        d.dispersion = in.d;
        return d;
    }
    return Refuse(kDefineCalibrationPointsMessage);
}

double ReadPixelText(const std::string& text) {
    const double v = ParseLeadingDouble(text.c_str());
    if (!std::isfinite(v)) {
        return 0.0; // "inf" and "nan" are not pixels
    }
    return std::clamp(v, -2147483648.0, 2147483647.0);
}

float ReadDecimalText(const std::string& text) {
    // Values beyond float range (1e50), infinities and NaN are not numbers a box can mean.
    const double v = ParseLeadingDouble(text.c_str());
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
        return 0.f;
    }
    return static_cast<float>(v);
}
