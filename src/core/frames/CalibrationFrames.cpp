/*
 * Combines stacks of frames pixel by pixel, applies bias, dark and flat frames to a light frame,
 * and replaces cosmic-ray hits. BlockCombiner holds a band of rows from every frame within a
 * memory budget: Start sizes it, Fill hands out each frame's slot, Combine reduces the band
 * through CombinePixel, and Take returns the result. PlanCalibration turns a CalibrationSet into
 * checked frames, a dark scale and a normalised gain once. ApplyCalibrationRows then applies that
 * plan to any run of rows. CleanCosmicPixels works on one frame with median filters.
 */
#include "core/frames/CalibrationFrames.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The standard deviation of Gaussian noise per unit of median absolute deviation.
constexpr double kMadToSigma = 1.4826;

// The median of values[0 ... count - 1] (reordered), count > 0: the middle value, or the mean of
// the two middle ones.
double MedianOf(float* values, int count) {
    // nth_element puts the count/2-th smallest value at middle with only smaller or equal ones
    // before it. For an even count the lower middle is therefore the largest of that first half:
    // {3, 1, 4, 2} gives 3 and 2, median 2.5.
    float* middle = values + count / 2;
    std::nth_element(values, middle, values + count);
    const double upper = *middle;
    if (count % 2 != 0) {
        return upper;
    }
    const double lower = *std::max_element(values, middle);
    return 0.5 * (lower + upper);
}

// count must be above 0, or the division gives NaN.
double MeanOf(const float* values, int count) {
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        sum += values[i];
    }
    return sum / count;
}

} // namespace

float CombinePixel(float* values, int count, StackRejection rule) {
    int n = 0;
    // Finite values are packed to the front of the caller's array, which is overwritten; NaN and
    // infinite samples take no part.
    for (int i = 0; i < count; ++i) {
        if (std::isfinite(values[i])) {
            values[n++] = values[i];
        }
    }
    if (n == 0) {
        return 0.f;
    }
    // One or two values are averaged, as is every stack under StackRejection::None.
    if (rule == StackRejection::None || n <= 2) {
        return static_cast<float>(MeanOf(values, n));
    }
    const double median = MedianOf(values, n);
    // Below kFewFrames values the median is returned without clipping.
    if (rule == StackRejection::Median || n < kFewFrames) {
        return static_cast<float>(median);
    }
    // Deviations from the median, signed, in place; the median absolute deviation orders them
    // by size (the order does not matter to what follows).
    double squares = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = values[i] - median;
        values[i] = static_cast<float>(d);
        squares += d * d;
    }
    float* middle = values + n / 2;
    // The n/2-th smallest absolute deviation is the median absolute deviation (the upper middle
    // one for even n).
    std::nth_element(values, middle, values + n,
                     [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    // Example: values 10, 11, 12, 13 and 100 give median 12, deviations -2, -1, 0, 1 and 88, and
    // sigma 1.4826.
    double sigma = kMadToSigma * std::fabs(*middle);
    if (sigma <= 0.0) {
        // More than half the values equal the median: the spread of the rest.
        sigma = std::sqrt(squares / n);
    }
    // In that example 88 lies beyond the limit for any kClipSigmas below 59. That leaves -2 ... 1,
    // whose mean of -0.5 gives 11.5.
    const double limit = kClipSigmas * sigma;
    double sum = 0.0;
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (std::fabs(values[i]) <= limit) {
            sum += values[i];
            ++kept;
        }
    }
    // The median plus the mean kept deviation is the mean of the kept values; the median alone is
    // returned when nothing is kept.
    return static_cast<float>(kept > 0 ? median + sum / kept : median);
}

bool BlockCombiner::Start(int width, int height, int frameCount, StackRejection rule,
                          std::size_t budgetBytes) {
    *this = BlockCombiner{};
    if (width <= 0 || height <= 0 || frameCount <= 0) {
        return false;
    }
    // This is the number of bytes one image row takes across all frames. width > 0 and frameCount
    // > 0 keep it nonzero for the division.
    const std::size_t perRow =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(frameCount) * sizeof(float);
    // The number of rows per pass that fit the budget, at least 1 even when one row exceeds it and
    // at most the height. Example: width 1000 and 10 frames give 40000 bytes a row, so a
    // 4000000-byte budget gives 100 rows.
    block_ = static_cast<int>(
        std::clamp<std::size_t>(budgetBytes / perRow, 1, static_cast<std::size_t>(height)));
    try {
        // Holds frameCount planes of block_ rows each, one frame after another. pixel_ is the
        // scratch array that CombinePixel reorders.
        rows_.assign(perRow / sizeof(float) * static_cast<std::size_t>(block_), 0.f);
        pixel_.resize(static_cast<std::size_t>(frameCount));
    } catch (const std::bad_alloc&) {
        *this = BlockCombiner{};
        return false;
    }
    result_ = MakeSampleFrame(width, height);
    if (result_.IsEmpty()) {
        *this = BlockCombiner{};
        return false;
    }
    // Sizes are stored only after every allocation succeeded; each failure above leaves a reset
    // combiner.
    width_ = width;
    height_ = height;
    frames_ = frameCount;
    rule_ = rule;
    return true;
}

int BlockCombiner::RowCount() const {
    // The last pass is shorter: a height of 250 with 100-row blocks gives 100, 100 and 50.
    return std::min(block_, height_ - next_);
}

float* BlockCombiner::Fill(int frame) {
    // Frame `frame`'s plane starts frame × block_ × width floats in; `frame` must be below the
    // frame count. The caller fills RowCount() rows there, starting at image row next_, for every
    // frame before calling Combine.
    return rows_.data() + static_cast<std::size_t>(frame) * static_cast<std::size_t>(block_) *
                              static_cast<std::size_t>(width_);
}

void BlockCombiner::Combine() {
    // The plane spacing uses block_, not RowCount(), so it matches Fill's offsets even on the
    // short last pass.
    const std::size_t plane = static_cast<std::size_t>(block_) * static_cast<std::size_t>(width_);
    const int rows = RowCount();
    for (int r = 0; r < rows; ++r) {
        float* out = result_.values.data() +
                     static_cast<std::size_t>(next_ + r) * static_cast<std::size_t>(width_);
        for (int x = 0; x < width_; ++x) {
            const std::size_t at = static_cast<std::size_t>(r) * static_cast<std::size_t>(width_) +
                                   static_cast<std::size_t>(x);
            // CombinePixel reorders and overwrites its input, so each pixel's samples are copied
            // into the pixel_ scratch array.
            for (int k = 0; k < frames_; ++k) {
                pixel_[static_cast<std::size_t>(k)] =
                    rows_[static_cast<std::size_t>(k) * plane + at];
            }
            out[x] = CombinePixel(pixel_.data(), frames_, rule_);
        }
    }
    // Advancing next_ makes the next Fill and Combine cover the following rows.
    next_ += rows;
}

SampleFrame BlockCombiner::Take() {
    // After the move the combiner is reset, so further use needs a new Start.
    SampleFrame result = std::move(result_);
    *this = BlockCombiner{};
    return result;
}

std::string DescribeFrameFormat(const FrameFormat& format) {
    std::string text = std::to_string(format.width) + " x " + std::to_string(format.height) + ", ";
    // bitDepth 0 marks an 8-bit colour picture and a negative depth marks floating-point: -32
    // gives "32-bit floating-point". A 1920 by 1080 16-bit frame reads "1920 x 1080, 16-bit".
    if (format.bitDepth == 0) {
        return text + "an 8-bit colour picture";
    }
    if (format.bitDepth < 0) {
        return text + std::to_string(-format.bitDepth) + "-bit floating-point";
    }
    return text + std::to_string(format.bitDepth) + "-bit";
}

std::string FrameMismatchMessage(const std::string& kind, const std::string& framePath,
                                 const FrameFormat& frameFormat, const std::string& otherPath,
                                 const FrameFormat& otherFormat) {
    return "The " + kind + " frame '" + framePath + "' (" + DescribeFrameFormat(frameFormat) +
           ") does not match '" + otherPath + "' (" + DescribeFrameFormat(otherFormat) +
           "): calibration frames must have the size and depth of the picture they correct.";
}

double DarkScale(double exposure, double darkExposure, bool haveBias) {
    // Without a bias the dark still holds the offset, which a scale would multiply too, so the
    // dark is used unscaled. Zero, negative, NaN or infinite exposures also give 1. A 60 s light
    // with a 30 s dark gives 2.
    if (!haveBias || !(exposure > 0.0) || !(darkExposure > 0.0) || !std::isfinite(exposure) ||
        !std::isfinite(darkExposure)) {
        return 1.0;
    }
    return exposure / darkExposure;
}

namespace {

bool SameSize(const SampleFrame* frame, int width, int height) {
    // A missing, empty or differently sized frame counts as absent.
    return frame != nullptr && !frame->IsEmpty() && frame->width == width &&
           frame->height == height;
}

} // namespace

bool PlanCalibration(const CalibrationSet& set, int width, int height, SampleBand band,
                     CalibrationPlan& plan) {
    // Resetting first leaves `plan` empty on the failing return.
    plan = CalibrationPlan{};
    if (width <= 0 || height <= 0) {
        // A picture without size gets an empty plan and counts as success.
        return true;
    }
    CalibrationPlan made;
    made.width = width;
    made.height = height;
    // A bias or dark of the wrong size is dropped without notice, and calibration goes on with
    // what remains.
    made.bias = SameSize(set.bias, width, height) ? set.bias : nullptr;
    made.dark = SameSize(set.dark, width, height) ? set.dark : nullptr;
    const bool haveBias = made.bias != nullptr;
    made.darkScale = DarkScale(set.lightExposure, set.darkExposure, haveBias);
    const SampleFrame* flat = SameSize(set.flat, width, height) ? set.flat : nullptr;
    // Without a usable flat the plan has no gain, so rows are only reduced by bias and dark.
    if (flat == nullptr) {
        plan = std::move(made);
        return true;
    }
    // This is how much dark is taken off the flat. Without a bias the whole dark is taken off
    // (scale 1). With a bias the dark current is scaled to the flat's exposure, or left out (0)
    // when either exposure is missing.
    const double flatScale = !haveBias ? 1.0
                             : set.flatExposure > 0.0 && set.darkExposure > 0.0
                                 ? DarkScale(set.flatExposure, set.darkExposure, true)
                                 : 0.0;
    const std::size_t n = flat->values.size();
    try {
        made.gain.resize(n);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The raw gain is the flat less the bias less the scaled dark current, pixel by pixel; all
    // frames share the size checked above.
    for (std::size_t i = 0; i < n; ++i) {
        const double offset = haveBias ? double{made.bias->values[i]} : 0.0;
        const double current = made.dark != nullptr ? made.dark->values[i] - offset : 0.0;
        made.gain[i] = static_cast<float>(flat->values[i] - offset - flatScale * current);
    }
    // The mean over the band's rows, else over the whole frame.
    auto meanOver = [&](int top, int bottom) {
        double sum = 0.0;
        std::size_t count = 0;
        // Covers rows top ... bottom inclusive. Non-finite gains are left out, and having none
        // gives 0.
        const std::size_t end =
            static_cast<std::size_t>(bottom + 1) * static_cast<std::size_t>(width);
        for (std::size_t i = static_cast<std::size_t>(top) * static_cast<std::size_t>(width);
             i < end; ++i) {
            if (std::isfinite(made.gain[i])) {
                sum += made.gain[i];
                ++count;
            }
        }
        return count > 0 ? sum / static_cast<double>(count) : 0.0;
    };
    SampleBand rows;
    // A band that does not clamp into the picture, or whose mean is not positive, falls back to
    // the whole frame's mean.
    double mean = ClampBandToPicture(band, height, rows) ? meanOver(rows.top, rows.bottom) : 0.0;
    if (!(mean > 0.0)) {
        mean = meanOver(0, height - 1);
    }
    for (float& g : made.gain) {
        // A flat without light corrects nothing; nor do its dead pixels.
        const double normalised = mean > 0.0 && std::isfinite(mean) ? g / mean : 1.0;
        // Gains below kMinFlatLevel, or non-finite ones, become 1 and leave their pixels
        // undivided. With no positive mean every gain is 1.
        g = std::isfinite(normalised) && normalised >= kMinFlatLevel
                ? static_cast<float>(normalised)
                : 1.f;
    }
    plan = std::move(made);
    return true;
}

void ApplyCalibrationRows(const CalibrationPlan& plan, float* values, int firstRow, int rowCount) {
    if (plan.IsEmpty() || values == nullptr) {
        return;
    }
    // firstRow and rowCount index the plan's rows, while `values` points at the first of those
    // rows, so values[i] pairs with plan element begin + i. The rows must lie inside the plan.
    const std::size_t begin =
        static_cast<std::size_t>(firstRow) * static_cast<std::size_t>(plan.width);
    const std::size_t count =
        static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(plan.width);
    const float* bias = plan.bias != nullptr ? plan.bias->values.data() + begin : nullptr;
    const float* dark = plan.dark != nullptr ? plan.dark->values.data() + begin : nullptr;
    const float* gain = plan.gain.empty() ? nullptr : plan.gain.data() + begin;
    for (std::size_t i = 0; i < count; ++i) {
        float& v = values[i];
        // Non-finite pixels stay as they are.
        if (!std::isfinite(v)) {
            continue;
        }
        const double offset = bias != nullptr ? double{bias[i]} : 0.0;
        const double current = dark != nullptr ? dark[i] - offset : 0.0;
        // Example: value 1000, bias 100, dark 160 and darkScale 2 give 1000 - 100 - 2 × 60 = 780;
        // a gain of 0.8 makes it 975.
        double reduced = v - offset - plan.darkScale * current;
        if (gain != nullptr) {
            reduced /= gain[i];
        }
        v = static_cast<float>(reduced);
    }
}

bool ApplyCalibration(SampleFrame& light, const CalibrationSet& set, SampleBand band) {
    // An empty light is left alone and counts as success.
    if (light.IsEmpty()) {
        return true;
    }
    CalibrationPlan plan;
    // Returns false only when planning fails, with the light unchanged.
    if (!PlanCalibration(set, light.width, light.height, band, plan)) {
        return false;
    }
    ApplyCalibrationRows(plan, light.values.data(), 0, light.height);
    return true;
}

namespace {

// How far along its row a replaced pixel looks for pixels that were not hit.
constexpr int kRowReach = 3;

// Index of a coordinate mirrored into 0 ... size - 1 (size >= 3, at most two beyond an edge).
int Mirror(int i, int size) {
    // Reflects without repeating the edge: -1 gives 1, -2 gives 2 and size gives size - 2.
    if (i < 0) {
        return -i;
    }
    if (i >= size) {
        return 2 * (size - 1) - i;
    }
    return i;
}

} // namespace

int CleanCosmicPixels(SampleFrame& frame, const CosmicCleaning& cleaning) {
    // Frames that are empty or smaller than 5 by 5 are left unchanged, and 0 is returned.
    if (frame.IsEmpty() || frame.width < 5 || frame.height < 5) {
        return 0;
    }
    const int width = frame.width;
    const int height = frame.height;
    const std::size_t n = frame.values.size();
    std::vector<float> neighbours; // the 8 neighbours' median per pixel
    std::vector<float> excess;     // the pixel less that median
    std::vector<float> sizes;
    // An allocation failure here returns 0 before the frame is touched.
    try {
        neighbours.assign(n, 0.f);
        excess.assign(n, 0.f);
        sizes.reserve(n);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    auto at = [&](int x, int y) { return frame.At(Mirror(x, width), Mirror(y, height)); };
    // Holds up to 8 neighbours in the first pass and the 16 ring pixels in the second.
    float around[16];
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(x);
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const float v = at(x + dx, y + dy);
                    if ((dx != 0 || dy != 0) && std::isfinite(v)) {
                        around[count++] = v;
                    }
                }
            }
            const float v = frame.values[i];
            // Non-finite pixels, and pixels with no finite neighbour, get excess 0 and stay out of
            // the noise estimate, so they are never hit.
            if (count == 0 || !std::isfinite(v)) {
                neighbours[i] = v;
                excess[i] = 0.f;
                continue;
            }
            neighbours[i] = static_cast<float>(MedianOf(around, count));
            excess[i] = v - neighbours[i];
            sizes.push_back(std::fabs(excess[i]));
        }
    }
    if (sizes.empty()) {
        return 0;
    }
    // The noise of the excess: robust, from the whole frame, most of which is sky.
    double noise = kMadToSigma * MedianOf(sizes.data(), static_cast<int>(sizes.size()));
    if (!(noise > 0.0)) {
        // When the median absolute excess is 0, the root mean square over all n pixels, zeros
        // included, stands in.
        double squares = 0.0;
        for (const float e : excess) {
            squares += static_cast<double>(e) * e;
        }
        noise = std::sqrt(squares / static_cast<double>(n));
    }
    if (!(noise > 0.0)) {
        return 0;
    }
    std::vector<std::size_t> hits;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(x);
            const double e = excess[i];
            // First test: the pixel must rise above its neighbours' median by more than
            // cleaning.sigmas noise units. With noise 10 and sigmas 5 the excess must be above 50.
            if (!(e > cleaning.sigmas * noise)) {
                continue;
            }
            // The ring two pixels out: how far the neighbours themselves rise above it.
            int count = 0;
            // The 5 pixels two rows above and two rows below, plus the 3 in each column two to the
            // side, make the 16-pixel ring.
            for (int d = -2; d <= 2; ++d) {
                for (const auto& [rx, ry] : {std::pair{x + d, y - 2}, std::pair{x + d, y + 2}}) {
                    const float v = at(rx, ry);
                    if (std::isfinite(v)) {
                        around[count++] = v;
                    }
                }
            }
            for (int d = -1; d <= 1; ++d) {
                for (const auto& [rx, ry] : {std::pair{x - 2, y + d}, std::pair{x + 2, y + d}}) {
                    const float v = at(rx, ry);
                    if (std::isfinite(v)) {
                        around[count++] = v;
                    }
                }
            }
            const double ring = count > 0 ? MedianOf(around, count) : neighbours[i];
            // Second test: the excess must exceed cleaning.contrast times the rise of the
            // neighbours over the ring. A lone spike sits on neighbours near the ring's level. A
            // broad peak lifts its neighbours too, raising the bar.
            if (e > cleaning.contrast * (neighbours[i] - ring)) {
                hits.push_back(i);
            }
        }
    }
    // Replacements come from the frame as given, between pixels that were not hit.
    std::vector<unsigned char> flagged;
    try {
        // Flags mark every hit, so no hit serves as the source for another.
        flagged.assign(n, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (const std::size_t i : hits) {
        flagged[i] = 1;
    }
    std::vector<float> replacements;
    replacements.reserve(hits.size());
    // Every replacement is computed before any is written, so each one reads the frame as given.
    for (const std::size_t i : hits) {
        const int x = static_cast<int>(i % static_cast<std::size_t>(width));
        const float* row = frame.values.data() + (i - static_cast<std::size_t>(x));
        const unsigned char* rowFlags = flagged.data() + (i - static_cast<std::size_t>(x));
        // The nearest good pixel on each side along the row, within kRowReach.
        auto nearest = [&](int step) {
            for (int d = 1; d <= kRowReach; ++d) {
                const int at = x + step * d;
                if (at < 0 || at >= width) {
                    break;
                }
                if (rowFlags[at] == 0 && std::isfinite(row[at])) {
                    return d;
                }
            }
            return 0;
        };
        // Each side's distance to its nearest good pixel, or 0 when none lies within kRowReach
        // before the row's end.
        const int left = nearest(-1);
        const int right = nearest(1);
        // With no good pixel on either side, the neighbours' median is used.
        float value = neighbours[i];
        if (left > 0 && right > 0) {
            // Each side is weighted by the other side's distance, so the nearer pixel counts more:
            // left at 1 and right at 2 give (2 × left + 1 × right) / 3.
            value = static_cast<float>((row[x - left] * right + row[x + right] * left) /
                                       static_cast<double>(left + right));
        } else if (left > 0 || right > 0) {
            value = left > 0 ? row[x - left] : row[x + right];
        }
        replacements.push_back(value);
    }
    for (std::size_t k = 0; k < hits.size(); ++k) {
        frame.values[hits[k]] = replacements[k];
    }
    // Returns the number of replaced pixels.
    return static_cast<int>(hits.size());
}
