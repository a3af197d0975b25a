#pragma once
// Spectrum: one curve of the program (raw profile over pixels, calibrated spectrum, reference,
// instrument-response curve, corrected spectrum) as a named, fixed-capacity array of (x, y)
// float pairs in ascending x, with the arithmetic performed on curves and the two-column
// spectrum data file format.
//
// A series may carry a 1-sigma uncertainty per point (HasErrors), kept beside the points and
// carried through the arithmetic: Crop keeps each point's, Smooth gives an average's
// (sqrt of the sum of squares over the points averaged), DivideBy divides it by the same
// divisor (the divisor taken as exact), SubtractSeries and Flatten keep it.
//
// Status results follow the data core's convention: 0 success, 1 failure. Nothing throws and
// nothing is shown to the user.
#include <cstdint>
#include <string>
#include <vector>

struct SpectrumPoint {
    float x; // pixel column (raw profile) or wavelength in angstrom
    float y; // intensity or ratio
};

class Spectrum {
public:
    static constexpr int kNameSize = 32; // name field, terminator included

    Spectrum();
    Spectrum(const Spectrum& other) = default; // deep: all capacity entries are copied
    Spectrum& operator=(const Spectrum& other) = default;
    Spectrum(Spectrum&& other) noexcept;
    Spectrum& operator=(Spectrum&& other) noexcept;
    ~Spectrum() = default;

    // Copies the name (cut to 31 characters), sets the capacity, count 0 and a fresh array.
    // An earlier array is released. 1 when the array cannot be allocated (or the capacity is
    // negative): the series is then left without an array and count 0.
    int Init(const char* name, int capacity);
    // Empty name, count 0, capacity 0, array released.
    void Clear();

    // Appends a point; 1 (point dropped) when count equals capacity. With errors its
    // uncertainty is 0.
    int AddPoint(float x, float y);
    // Appends a point with its 1-sigma uncertainty (kept only when the series has errors).
    int AddPoint(float x, float y, float sigma);

    // Gives the series an uncertainty per point, 0 for the points it holds; 1 when memory runs
    // out (the series then without errors). A series that has them keeps them.
    int EnableErrors();
    // Drops the uncertainties.
    void DropErrors();
    bool HasErrors() const { return !errors_.empty(); }
    // The uncertainties (capacity entries, the first count in use); null without errors.
    const float* errors() const { return errors_.empty() ? nullptr : errors_.data(); }
    float* errors() { return errors_.empty() ? nullptr : errors_.data(); }
    // 1 when index < 0 or index >= count.
    int GetPoint(int index, float& x, float& y) const;
    bool HasData() const;

    // Smallest and largest x (or y); an empty series gives (1e8, -1e8) and no value is ever
    // reported below 1e8 as minimum when all exceed it (the fold starts from those bounds).
    void GetXRange(float& min, float& max) const;
    void GetYRange(float& min, float& max) const;

    // y of the point of other nearest to x: an exact match wins at once; otherwise the strictly
    // nearest point, ties going to the lower index; 0 when other is empty or every point lies
    // 9999999 or more away. Does not depend on this series.
    static float NearestY(const Spectrum& other, float x);

    // Divides (subtracts) y by (from) the other series' nearest y wherever that value is > 0,
    // for the points inside the other's x range, then crops to that range. Returns 0, or 1 when
    // the crop cannot allocate (the values are then already divided).
    int DivideBy(const Spectrum& divisor);
    int SubtractSeries(const Spectrum& other);

    // Keeps the points with lo <= x <= hi (stopping at the first x > hi). Capacity becomes the
    // count before the crop. 1 when the new array cannot be allocated (series unchanged).
    int Crop(float lo, float hi);
    // Moving average over index positions j-window ... j+window that exist, result restricted
    // to the range (a negative bound leaves that side open). Capacity becomes the count before
    // the operation. A negative window acts as 0. 1 when allocation fails (series unchanged).
    int Smooth(float lo, float hi, int window);
    // Inside the range, y becomes y - moving average + 2000.0; points outside are untouched.
    // A negative window acts as 0. Returns 0 (1 only when the work copy cannot be allocated).
    int Flatten(float lo, float hi, int window);

    // Appends the points of a two-column data file (x and y separated by blanks; lines end in
    // LF, CR LF or CR alone). Blank lines at the end of the file are ignored. 1 when the file
    // cannot be opened, a line holds a single field, a blank line has data after it, or a
    // number is written with a decimal comma ("4861,33"); the points read before stay, and
    // `error` (when given) holds a sentence naming the line. Points beyond the capacity are
    // ignored. A line longer than 255 characters is read from its first 255 characters; the
    // rest of it is skipped.
    // A third field on every data line, each a finite number of 0 or more, gives the points'
    // uncertainties when the series held no point before (HasErrors); otherwise a third field
    // is ignored as before.
    int ReadFile(const std::string& path, std::string* error = nullptr);
    // Writes every point as "%.6f", a tab, FormatIntensity(y) and CR LF, replacing the file
    // atomically. 1 when the file cannot be written (an existing file is then left as it was).
    int WriteFile(const std::string& path) const;
    // The exact bytes WriteFile puts in the file.
    std::string DataFileText() const;
    // With `withErrors` and errors, a third column after another tab: FormatIntensity(sigma).
    // Otherwise the two-column bytes above.
    int WriteFile(const std::string& path, bool withErrors) const;
    std::string DataFileText(bool withErrors) const;

    const char* name() const { return name_; }
    int count() const { return count_; }
    int capacity() const { return static_cast<int>(points_.size()); }
    // The array (capacity entries, the first count in use); null when there is none.
    const SpectrumPoint* points() const { return points_.empty() ? nullptr : points_.data(); }
    SpectrumPoint* points() { return points_.empty() ? nullptr : points_.data(); }

private:
    // Combines y with the other's nearest value v > 0 into combine(y, v), and the uncertainty
    // e into scaleError(e, v).
    template <typename Combine, typename ScaleError>
    int CombineWith(const Spectrum& other, Combine combine, ScaleError scaleError);
    // Moving averages of the in-range points, in order (Smooth and Flatten share it).
    // With `ofErrors`, the uncertainty of each average instead (the errors must exist).
    std::vector<float> InRangeAverages(float lo, float hi, int window, bool ofErrors = false) const;

    char name_[kNameSize];
    std::int32_t count_ = 0;
    std::vector<SpectrumPoint> points_; // size() is the capacity
    std::vector<float> errors_;         // empty, or as many as points_: 1-sigma per point
};

// An intensity as the data files write it: four decimals ("%.4f") from 10 up and wherever they
// give the value back exactly; otherwise the fewest significant digits that read back as the
// same float, in exponent form where that is shorter ("1e-14", "-0.12345679", "3.3333333").
// Negative values keep their sign.
std::string FormatIntensity(float value);

// Answers NearestY queries against one series many times. Sortedness of the series is checked
// once; over ascending x each query is a binary search (and queries in ascending order, as a
// series walks its own points, mostly step forward from the previous answer), otherwise a linear
// scan. Results are identical to Spectrum::NearestY in every case (exact match, ties, cut-off,
// unsorted input). The series must outlive the lookup and stay unchanged while it is used; a
// lookup is not shared between threads.
class NearestYLookup {
public:
    explicit NearestYLookup(const Spectrum& series);
    float operator()(float x) const;
    bool sorted() const { return sorted_; }

private:
    const SpectrumPoint* points_;
    int count_;
    bool sorted_;
    mutable const SpectrumPoint* cursor_; // first point at or above the previous query
};
