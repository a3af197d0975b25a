#include "core/spectrum/Spectrum.h"

#include "core/base/FixedText.h"
#include "core/base/TextFiles.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

// Points this far or farther from the query never answer a nearest-y lookup.
constexpr float kNearestCutoff = 9999999.0f;
// Start of the range folds: an empty series reports (kRangeStart, -kRangeStart).
constexpr float kRangeStart = 1e8f;
// From this magnitude up four decimals hold six significant digits.
constexpr float kFourDecimalsFrom = 10.0f;
// Level the flattened curve is centred on.
constexpr double kFlattenOffset = 2000.0;

// Distance used by every nearest-y lookup: the float difference, as the reference scan does.
// Over ascending x it never increases left of the query and never decreases right of it
// (rounding is monotonic), which is what lets the sorted lookup binary-search it.
inline float Distance(float a, float b) {
    return std::fabs(a - b);
}

float LinearNearestY(const SpectrumPoint* points, int count, float x) {
    float best = kNearestCutoff;
    float result = 0.0f;
    for (int i = 0; i < count; ++i) {
        if (points[i].x == x) {
            return points[i].y;
        }
        const float distance = Distance(x, points[i].x);
        if (distance < best) {
            best = distance;
            result = points[i].y;
        }
    }
    return result;
}

// A data file's third field as an uncertainty: a whole finite number of 0 or more (the line end
// may follow it).
bool ParseSigma(const std::string& field, float& sigma) {
    const char* text = field.c_str();
    const char* last = text + field.size();
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text, last, value); // the C locale's reading
    if (ec != std::errc() || !std::isfinite(value) || value < 0.0 ||
        std::find_if(end, last, [](char c) { return c != '\n'; }) != last) {
        return false;
    }
    sigma = NarrowToFloat(value);
    return true;
}

bool AllocatePoints(std::vector<SpectrumPoint>& points, int count) {
    try {
        points.assign(static_cast<std::size_t>(count), SpectrumPoint{0.0f, 0.0f});
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

} // namespace

Spectrum::Spectrum() {
    name_[0] = '\0';
}

Spectrum::Spectrum(Spectrum&& other) noexcept
    : count_(other.count_), points_(std::move(other.points_)), errors_(std::move(other.errors_)) {
    CopyText(name_, other.name_);
    other.name_[0] = '\0';
    other.count_ = 0;
    other.points_.clear();
    other.errors_.clear();
}

Spectrum& Spectrum::operator=(Spectrum&& other) noexcept {
    if (this != &other) {
        CopyText(name_, other.name_);
        count_ = other.count_;
        points_ = std::move(other.points_);
        errors_ = std::move(other.errors_);
        other.name_[0] = '\0';
        other.count_ = 0;
        other.points_.clear();
        other.errors_.clear();
    }
    return *this;
}

int Spectrum::Init(const char* name, int capacity) {
    CopyText(name_, name);
    count_ = 0;
    points_.clear();
    points_.shrink_to_fit();
    DropErrors();
    if (capacity < 0 || !AllocatePoints(points_, capacity)) {
        points_.clear();
        return 1;
    }
    return 0;
}

void Spectrum::Clear() {
    name_[0] = '\0';
    count_ = 0;
    points_.clear();
    points_.shrink_to_fit();
    DropErrors();
}

int Spectrum::AddPoint(float x, float y) {
    if (count_ >= capacity()) {
        return 1;
    }
    points_[static_cast<std::size_t>(count_)] = SpectrumPoint{x, y};
    if (!errors_.empty()) {
        errors_[static_cast<std::size_t>(count_)] = 0.0f;
    }
    ++count_;
    return 0;
}

int Spectrum::AddPoint(float x, float y, float sigma) {
    if (AddPoint(x, y) != 0) {
        return 1;
    }
    if (!errors_.empty()) {
        errors_[static_cast<std::size_t>(count_ - 1)] = sigma;
    }
    return 0;
}

int Spectrum::EnableErrors() {
    if (!errors_.empty() || points_.empty()) {
        return 0;
    }
    try {
        errors_.assign(points_.size(), 0.0f);
    } catch (const std::bad_alloc&) {
        errors_.clear();
        return 1;
    }
    return 0;
}

void Spectrum::DropErrors() {
    errors_.clear();
    errors_.shrink_to_fit();
}

int Spectrum::GetPoint(int index, float& x, float& y) const {
    if (index < 0 || index >= count_) {
        return 1;
    }
    x = points_[static_cast<std::size_t>(index)].x;
    y = points_[static_cast<std::size_t>(index)].y;
    return 0;
}

bool Spectrum::HasData() const {
    return !points_.empty() && count_ > 0;
}

void Spectrum::GetXRange(float& min, float& max) const {
    min = kRangeStart;
    max = -kRangeStart;
    for (int i = 0; i < count_; ++i) {
        const float x = points_[static_cast<std::size_t>(i)].x;
        if (x < min) {
            min = x;
        }
        if (x > max) {
            max = x;
        }
    }
}

void Spectrum::GetYRange(float& min, float& max) const {
    min = kRangeStart;
    max = -kRangeStart;
    for (int i = 0; i < count_; ++i) {
        const float y = points_[static_cast<std::size_t>(i)].y;
        if (y < min) {
            min = y;
        }
        if (y > max) {
            max = y;
        }
    }
}

float Spectrum::NearestY(const Spectrum& other, float x) {
    return LinearNearestY(other.points(), other.count_, x);
}

template <typename Combine, typename ScaleError>
int Spectrum::CombineWith(const Spectrum& other, Combine combine, ScaleError scaleError) {
    float lo = 0.0f;
    float hi = 0.0f;
    other.GetXRange(lo, hi);
    const NearestYLookup nearest(other);
    for (int i = 0; i < count_; ++i) {
        SpectrumPoint& point = points_[static_cast<std::size_t>(i)];
        if (lo <= point.x && point.x <= hi) {
            const float v = nearest(point.x);
            if (v > 0.0f) {
                point.y = combine(point.y, v);
                if (!errors_.empty()) {
                    float& e = errors_[static_cast<std::size_t>(i)];
                    e = scaleError(e, v);
                }
            }
        }
    }
    return Crop(lo, hi);
}

int Spectrum::DivideBy(const Spectrum& divisor) {
    return CombineWith(
        divisor, [](float y, float v) { return y / v; }, [](float e, float v) { return e / v; });
}

int Spectrum::SubtractSeries(const Spectrum& other) {
    return CombineWith(
        other, [](float y, float v) { return y - v; }, [](float e, float) { return e; });
}

int Spectrum::Crop(float lo, float hi) {
    std::vector<SpectrumPoint> kept;
    std::vector<float> keptErrors;
    if (!AllocatePoints(kept, count_)) {
        return 1;
    }
    try {
        keptErrors.assign(errors_.empty() ? 0 : static_cast<std::size_t>(count_), 0.0f);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    int kept_count = 0;
    for (int i = 0; i < count_; ++i) {
        const SpectrumPoint& point = points_[static_cast<std::size_t>(i)];
        if (point.x < lo) {
            continue;
        }
        if (point.x > hi) {
            break;
        }
        if (!keptErrors.empty()) {
            keptErrors[static_cast<std::size_t>(kept_count)] = errors_[static_cast<std::size_t>(i)];
        }
        kept[static_cast<std::size_t>(kept_count++)] = point;
    }
    points_ = std::move(kept);
    errors_ = std::move(keptErrors);
    count_ = kept_count;
    return 0;
}

std::vector<float> Spectrum::InRangeAverages(float lo, float hi, int window, bool ofErrors) const {
    // A window wider than the series averages the same positions as one as wide as it.
    const long long w = std::clamp(window, 0, count_);
    std::vector<float> averages;
    for (int j = 0; j < count_; ++j) {
        const float x = points_[static_cast<std::size_t>(j)].x;
        if (lo >= 0.0f && x < lo) {
            continue;
        }
        if (hi >= 0.0f && x > hi) {
            break;
        }
        const long long first = std::max(0LL, j - w);
        const long long last = std::min(static_cast<long long>(count_) - 1, j + w);
        double sum = 0.0;
        for (long long k = first; k <= last; ++k) {
            if (ofErrors) {
                const double e = errors_[static_cast<std::size_t>(k)];
                sum += e * e;
            } else {
                sum += points_[static_cast<std::size_t>(k)].y;
            }
        }
        const double m = static_cast<double>(last - first + 1);
        averages.push_back(NarrowToFloat(ofErrors ? std::sqrt(sum) / m : sum / m));
    }
    return averages;
}

int Spectrum::Smooth(float lo, float hi, int window) {
    std::vector<SpectrumPoint> smoothed;
    std::vector<float> averages;
    std::vector<float> averageErrors;
    try {
        averages = InRangeAverages(lo, hi, window);
        if (!errors_.empty()) {
            averageErrors = InRangeAverages(lo, hi, window, true);
            averageErrors.resize(static_cast<std::size_t>(count_), 0.0f); // capacity as points
        }
    } catch (const std::bad_alloc&) {
        return 1;
    }
    if (!AllocatePoints(smoothed, count_)) {
        return 1;
    }
    std::size_t k = 0;
    for (int j = 0; j < count_ && k < averages.size(); ++j) {
        const SpectrumPoint& point = points_[static_cast<std::size_t>(j)];
        if (lo >= 0.0f && point.x < lo) {
            continue;
        }
        smoothed[k] = SpectrumPoint{point.x, averages[k]};
        ++k;
    }
    points_ = std::move(smoothed);
    errors_ = std::move(averageErrors);
    count_ = static_cast<int>(k);
    return 0;
}

int Spectrum::Flatten(float lo, float hi, int window) {
    std::vector<float> averages;
    try {
        averages = InRangeAverages(lo, hi, window);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    std::size_t k = 0;
    for (int j = 0; j < count_ && k < averages.size(); ++j) {
        SpectrumPoint& point = points_[static_cast<std::size_t>(j)];
        if (lo >= 0.0f && point.x < lo) {
            continue;
        }
        point.y = NarrowToFloat(static_cast<double>(point.y) - averages[k] + kFlattenOffset);
        ++k;
    }
    return 0;
}

int Spectrum::ReadFile(const std::string& path, std::string* error) {
    const auto fail = [&](const std::string& text) {
        if (error != nullptr) {
            *error = text;
        }
        return 1;
    };
    std::string bytes;
    std::string reason;
    if (ReadWholeFile(path, bytes, &reason) != 0) {
        return fail(reason + ".");
    }
    std::vector<TextLine> lines;
    try {
        lines = SplitLines(bytes);
    } catch (const std::bad_alloc&) {
        return fail("Not enough memory to read " + path + ".");
    }
    // Blank lines at the end are no data (editors add them); only lines before them are read.
    std::size_t dataLines = lines.size();
    // A third field on every line gives the uncertainties, for a series read from nothing.
    const bool wasEmpty = count_ == 0 && errors_.empty();
    bool everyLineHasSigma = true;
    std::vector<float> sigmas;
    while (dataLines > 0 && !lines[dataLines - 1].wasCut &&
           lines[dataLines - 1].text.find_first_not_of(" \t") == std::string::npos) {
        --dataLines;
    }
    for (std::size_t n = 0; n < dataLines; ++n) {
        const TextLine& line = lines[n];
        const std::string where = "Line " + std::to_string(n + 1) + " of '" + path + "'";
        // Fields are separated by runs of blanks and tabs only; the line end is not a separator
        // and belongs to the last field, so an empty line is one field. A line cut at the length
        // limit still counts as having its line end. A NUL ends the line's text.
        std::string text(line.text.c_str());
        if (line.hasLineEnd || line.wasCut) {
            text += '\n';
        }
        std::vector<std::string> fields;
        std::size_t pos = 0;
        while (fields.size() < 3) {
            const std::size_t start = text.find_first_not_of(" \t", pos);
            if (start == std::string::npos) {
                break;
            }
            const std::size_t end = text.find_first_of(" \t", start);
            fields.push_back(text.substr(start, end == std::string::npos ? end : end - start));
            if (end == std::string::npos) {
                break;
            }
            pos = end;
        }
        if (fields.empty()) {
            break; // a last line of nothing but blanks
        }
        if (fields.size() == 1) {
            return fail(fields[0] == "\n" ? where + " is empty and data follow it: remove it."
                                          : where + " holds one number where a wavelength and a "
                                                    "value are expected.");
        }
        if (HasDecimalComma(fields[0].c_str()) || HasDecimalComma(fields[1].c_str())) {
            return fail(where + " writes a number with a decimal comma: save the file with "
                                "decimal points.");
        }
        if (count_ < capacity()) {
            AddPoint(ParseLeadingFloat(fields[0].c_str()), ParseLeadingFloat(fields[1].c_str()));
            float sigma = 0.0f;
            everyLineHasSigma = everyLineHasSigma && fields.size() == 3 &&
                                ParseSigma(fields[2], sigma) && (sigmas.push_back(sigma), true);
        }
    }
    if (wasEmpty && everyLineHasSigma && count_ > 0 && EnableErrors() == 0) {
        std::copy(sigmas.begin(), sigmas.end(), errors_.begin());
    }
    return 0;
}

int Spectrum::WriteFile(const std::string& path) const {
    return WriteFileAtomically(path, DataFileText());
}

int Spectrum::WriteFile(const std::string& path, bool withErrors) const {
    return WriteFileAtomically(path, DataFileText(withErrors));
}

std::string Spectrum::DataFileText() const {
    return DataFileText(false);
}

std::string Spectrum::DataFileText(bool withErrors) const {
    const bool third = withErrors && !errors_.empty();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(count_) * (third ? 40 : 26));
    for (int i = 0; i < count_; ++i) {
        const SpectrumPoint& point = points_[static_cast<std::size_t>(i)];
        bytes += FormatFixed(point.x, 6);
        bytes += '\t';
        bytes += FormatIntensity(point.y);
        if (third) {
            bytes += '\t';
            bytes += FormatIntensity(errors_[static_cast<std::size_t>(i)]);
        }
        bytes += kLineEnd;
    }
    return bytes;
}

std::string FormatIntensity(float value) {
    std::string fixed = FormatFixed(value, 4);
    // Four decimals hold six significant digits from 10 up, and lose nothing for values they
    // give back exactly (whole 8-bit sums, halves, quarters): those keep the four-decimal form.
    if (!std::isfinite(value) || std::fabs(value) >= kFourDecimalsFrom ||
        ParseLeadingFloat(fixed.c_str()) == value) {
        return fixed;
    }
    // Anything else in the fewest digits that read back as the same float: flux units of 1e-14
    // or ratios near 1 lose nothing.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (result.ec != std::errc()) {
        return fixed;
    }
    return std::string(buffer, result.ptr);
}

NearestYLookup::NearestYLookup(const Spectrum& series)
    : points_(series.points()), count_(series.count()), sorted_(true), cursor_(points_) {
    for (int i = 0; i < count_ && sorted_; ++i) {
        // NaN anywhere, or a descent, sends every query to the linear scan.
        if (std::isnan(points_[i].x) || (i + 1 < count_ && !(points_[i].x <= points_[i + 1].x))) {
            sorted_ = false;
        }
    }
}

float NearestYLookup::operator()(float x) const {
    if (!sorted_) {
        return LinearNearestY(points_, count_, x);
    }
    if (count_ == 0 || std::isnan(x)) {
        return 0.0f;
    }
    const SpectrumPoint* end = points_ + count_;
    // First point with x at or above the query. Every point before the cursor lies below the
    // previous query; when that still holds for this one, search forward from there.
    const SpectrumPoint* above = cursor_;
    if (above != points_ && !((above - 1)->x < x)) {
        above = points_;
    }
    for (int step = 0; step < 8 && above != end && above->x < x; ++step) {
        ++above;
    }
    if (above != end && above->x < x) {
        above = std::lower_bound(above, end, x,
                                 [](const SpectrumPoint& p, float v) { return p.x < v; });
    }
    cursor_ = above;
    if (above != end && above->x == x) {
        return above->y; // first exact match in index order
    }
    float best = kNearestCutoff;
    const SpectrumPoint* chosen = nullptr;
    if (above != points_) {
        // Left of x the distance never increases with the index: the nearest value is that of
        // the last point below x, and the scan would have kept the first point that reaches it.
        const SpectrumPoint* first = above - 1;
        const float nearest = Distance(x, first->x);
        if (first != points_ && Distance(x, (first - 1)->x) == nearest) {
            first = std::partition_point(
                points_, first, [&](const SpectrumPoint& p) { return Distance(x, p.x) > nearest; });
        }
        if (nearest < best) {
            best = nearest;
            chosen = first;
        }
    }
    if (above != end) {
        // Right of x the distance never decreases: the first point above x is the nearest, and
        // an equally near point on the left comes first in index order.
        const float nearest = Distance(x, above->x);
        if (nearest < best) {
            best = nearest;
            chosen = above;
        }
    }
    return chosen != nullptr ? chosen->y : 0.0f;
}
