// The files shipped in Resources/: reference spectra in the layout the reference reader takes,
// in standard-air wavelengths; the default settings file; the sample observations agreeing
// with their ground-truth file.
#include <gtest/gtest.h>

#include <fitsio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Shipped files are read from the source tree's Resources folder.
const fs::path kResources = fs::path(STARLUME_SOURCE_DIR) / "Resources";

// Reads the whole file in binary, so CR LF endings stay visible; a file that cannot be opened
// gives an empty string.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lines with their line ends kept, so the tests can look at both.
std::vector<std::string> splitKeepingEnds(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // Each piece runs through its newline, and a last line without one runs to the end. Empty
        // text yields no lines, and a trailing newline adds no empty line.
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

std::string withoutLineEnd(std::string line) {
    // Strips any run of trailing CR and LF, so LF and CR LF lines compare equal.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

struct Point {
    double x;
    double y;
};

// A reference file as the reference reader takes it: three header lines, then "x y" lines up
// to the first line shorter than 6 characters (line end included) or the end of the file.
struct ReferenceFile {
    std::vector<std::string> header;
    std::vector<Point> points;
    std::size_t linesAfterData = 0; // lines the reader would never reach
    std::string problem;            // first malformed data line, if any
};

// Header lines are stored without their line ends. A file of fewer than three lines yields a short
// header and no points.
ReferenceFile readReference(const fs::path& path) {
    ReferenceFile ref;
    const auto lines = splitKeepingEnds(readBytes(path));
    std::size_t i = 0;
    for (; i < lines.size() && i < 3; ++i)
        ref.header.push_back(withoutLineEnd(lines[i]));
    for (; i < lines.size(); ++i) {
        // The length includes the line end, so a line such as 1 2 with CR LF, only 5 bytes,
        // already ends the data, as does an empty line.
        if (lines[i].size() < 6)
            break;
        std::istringstream fields(withoutLineEnd(lines[i]));
        Point p{};
        // Only the first two fields are read, so extra columns are ignored. A line that does not
        // start with two numbers is recorded once, as the first problem, and skipped so the rest
        // is still checked.
        if (!(fields >> p.x >> p.y)) {
            if (ref.problem.empty())
                ref.problem = "line " + std::to_string(i + 1) + ": " + lines[i];
            continue;
        }
        ref.points.push_back(p);
    }
    // After a break, i points at the short line itself, so that line is counted; reading to the
    // end leaves 0.
    ref.linesAfterData = lines.size() - i;
    return ref;
}

// Only regular .dat files count, and sorting fixes the order because directory iteration order is
// unspecified. A missing folder makes directory_iterator throw.
std::vector<fs::path> referenceFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kResources / "ReferenceSpectra"))
        if (entry.is_regular_file() && entry.path().extension() == ".dat")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Wavelength of the deepest point within `halfWidth` of `around`.
double minimumNear(const std::vector<Point>& points, double around, double halfWidth) {
    const Point* best = nullptr;
    for (const auto& p : points)
        if (std::fabs(p.x - around) <= halfWidth && (!best || p.y < best->y))
            best = &p;
    return best ? best->x : 0.0;
}

std::map<std::string, std::string> readKeyValues(const fs::path& path) {
    std::map<std::string, std::string> values;
    for (const auto& raw : splitKeepingEnds(readBytes(path))) {
        const std::string line = withoutLineEnd(raw);
        const auto eq = line.find('=');
        // Empty lines, lines starting with # or ;, section headers and any line without '=' are
        // skipped. Key and value split at the first '=' with no trimming, and a repeated key keeps
        // its last value.
        if (line.empty() || line[0] == '#' || line[0] == ';' || eq == std::string::npos)
            continue;
        values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

} // namespace

TEST(ShippedReferences, EveryFileHasTheReferenceLayoutAndIsReadToTheEnd) {
    const auto files = referenceFiles();
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        const auto name = path.stem().string();
        // rfind from position 0 acts as a starts-with test.
        EXPECT_EQ(name.rfind("uk", 0), 0u) << "reference names start with uk";
        // The lambda lower-cases a copy, so equality means the stem had no upper-case letters.
        EXPECT_EQ(name, [&] {
            std::string lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            return lower;
        }()) << "the type is written in lower case";

        const auto ref = readReference(path);
        ASSERT_EQ(ref.header.size(), 3u);
        for (const auto& line : ref.header)
            EXPECT_LT(line.size(), 255u) << "header lines fit the 256-byte line buffer";
        EXPECT_TRUE(ref.problem.empty()) << ref.problem;
        EXPECT_EQ(ref.linesAfterData, 0u) << "a short line would end the data early";
        ASSERT_GT(ref.points.size(), 1000u);
        // Wavelengths must rise strictly, and ASSERT stops at the first fault instead of reporting
        // every later point.
        for (std::size_t i = 1; i < ref.points.size(); ++i)
            ASSERT_GT(ref.points[i].x, ref.points[i - 1].x) << "at point " << i;
        EXPECT_GT(ref.points.front().x, 3000.0);
        EXPECT_LT(ref.points.back().x, 11000.0);
    }
}

TEST(ShippedReferences, FluxIsNormalisedToOneAt5556Angstrom) {
    for (const auto& path : referenceFiles()) {
        SCOPED_TRACE(path.filename().string());
        const auto ref = readReference(path);
        double sum = 0.0;
        int n = 0;
        for (const auto& p : ref.points)
            if (std::fabs(p.x - 5556.0) <= 25.0) {
                sum += p.y;
                ++n;
            }
        ASSERT_GT(n, 0);
        EXPECT_NEAR(sum / n, 1.0, 1e-3);
    }
}

TEST(ShippedReferences, EveryLetterButtonFindsAReference) {
    std::set<char> letters;
    for (const auto& path : referenceFiles()) {
        const auto name = path.stem().string();
        // The type letter is the stem's third character, after the uk prefix, so uka gives A.
        if (name.size() > 2)
            letters.insert(static_cast<char>(std::toupper(static_cast<unsigned char>(name[2]))));
    }
    // Each letter of the sequence needs at least one file; other letters are not rejected.
    for (char letter : std::string("OBAFGKM"))
        EXPECT_TRUE(letters.count(letter)) << letter;
}

// In vacuum H-beta and H-alpha lie at 4862.7 and 6564.6 A: 1.4 and 1.8 A away from their
// air wavelengths, so a template left in vacuum fails here.
TEST(ShippedReferences, ATypeBalmerLinesSitAtTheirAirWavelengths) {
    const auto ref = readReference(kResources / "ReferenceSpectra" / "uka.dat");
    ASSERT_FALSE(ref.points.empty());
    // The deepest point within 15 A of each air wavelength must lie within 1 A of it, which is
    // tighter than the 1.4 and 1.8 A vacuum shifts.
    EXPECT_NEAR(minimumNear(ref.points, 4861.3, 15.0), 4861.3, 1.0);
    EXPECT_NEAR(minimumNear(ref.points, 6562.8, 15.0), 6562.8, 1.0);
}

TEST(ShippedSettings, DefaultSettingsCarryOnlyTheKeysTheProgramNeverWrites) {
    const auto text = readBytes(kResources / "Starlume.ini");
    const auto lines = splitKeepingEnds(text);
    ASSERT_FALSE(lines.empty());
    // Every line, the last included, must end in CR LF. splitKeepingEnds keeps a final line that
    // has no newline, so a missing last line end fails too.
    for (const auto& line : lines)
        EXPECT_TRUE(line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0)
            << "CR LF line ends: " << line;
    // The first line names the section, and readKeyValues skips it because it holds no '='.
    EXPECT_EQ(withoutLineEnd(lines[0]), "[GENERAL]");

    const auto values = readKeyValues(kResources / "Starlume.ini");
    std::set<std::string> keys;
    for (const auto& kv : values)
        keys.insert(kv.first);
    // Comparing the whole key set fails on a missing key and on an extra one alike.
    EXPECT_EQ(keys, (std::set<std::string>{"IRCurveScaleFactor", "ReferenceURL",
                                           "referenceSpectrumLowerCutoff",
                                           "referenceSpectrumUpperCutoff"}));
    // atoi gives 0 for text that does not start with digits, so this also rejects a non-numeric
    // value.
    EXPECT_GT(std::atoi(values.at("IRCurveScaleFactor").c_str()), 0);
    EXPECT_EQ(values.at("ReferenceURL").rfind("http", 0), 0u);
    EXPECT_LT(values.at("ReferenceURL").size(), 128u) << "the settings store keeps 127 characters";

    // The cut-offs take every point of every shipped reference.
    const double lower = std::atof(values.at("referenceSpectrumLowerCutoff").c_str());
    const double upper = std::atof(values.at("referenceSpectrumUpperCutoff").c_str());
    // Points rise strictly, so checking each file's first and last point covers all of its points.
    for (const auto& path : referenceFiles()) {
        const auto ref = readReference(path);
        ASSERT_FALSE(ref.points.empty());
        EXPECT_LE(lower, ref.points.front().x) << path.filename();
        EXPECT_GE(upper, ref.points.back().x) << path.filename();
    }
}

namespace {

// Deleter for unique_ptr, so the FITS file is closed on every return path of readFits; a close
// error is ignored.
struct FitsCloser {
    void operator()(fitsfile* f) const {
        int status = 0;
        fits_close_file(f, &status);
    }
};

struct Picture {
    long width = 0;
    long height = 0;
    std::vector<std::uint16_t> samples; // row by row, top row first
    // Samples are row-major: index is row * width + column.
    std::uint16_t at(long column, long row) const {
        return samples[static_cast<std::size_t>(row * width + column)];
    }
};

class ShippedSample : public ::testing::Test {
protected:
    // A fatal failure in SetUp skips the test body when the truth file is missing or yields no
    // keys.
    void SetUp() override {
        truth = readKeyValues(kResources / "Samples" / "sample_a0v_truth.txt");
        ASSERT_FALSE(truth.empty());
    }
    // A missing key records a non-fatal failure and reads as 0.0, so the test goes on and reports
    // later mismatches too.
    double number(const std::string& key) const {
        const auto it = truth.find(key);
        EXPECT_NE(it, truth.end()) << key;
        return it == truth.end() ? 0.0 : std::atof(it->second.c_str());
    }
    // Rounds to the nearest integer so a value written with a decimal point still compares
    // exactly.
    long integer(const std::string& key) const { return std::lround(number(key)); }

    // Column with the largest sum over rows first..last.
    static long brightestColumn(const Picture& p, long first, long last) {
        long best = 0;
        // bestSum starts below any sum of unsigned samples, so column 0 is taken first, and strict
        // > keeps the lowest column on ties. The row range is clamped to the picture, so a band
        // running past an edge is summed only over existing rows.
        double bestSum = -1.0;
        for (long c = 0; c < p.width; ++c) {
            double sum = 0.0;
            for (long r = std::max(0L, first); r <= std::min(p.height - 1, last); ++r)
                sum += p.at(c, r);
            if (sum > bestSum) {
                bestSum = sum;
                best = c;
            }
        }
        return best;
    }

    // Ground truth as raw strings, read anew in SetUp for each test.
    std::map<std::string, std::string> truth;
};

// Returns an empty Picture on any failure. bitpix and the equivalent type hold whatever CFITSIO
// wrote before the failure.
Picture readFits(const fs::path& path, int* bitpix, int* equivalentType) {
    Picture p;
    int status = 0;
    fitsfile* raw = nullptr;
    if (fits_open_file(&raw, path.string().c_str(), READONLY, &status))
        return p;
    // Owning the handle from here closes it on each early return below.
    std::unique_ptr<fitsfile, FitsCloser> file(raw);
    int naxis = 0;
    long axes[2] = {0, 0};
    // Only two-dimensional images pass, and axes[0] is the row length, so it becomes the width.
    if (fits_get_img_param(raw, 2, bitpix, &naxis, axes, &status) || naxis != 2 ||
        fits_get_img_equivtype(raw, equivalentType, &status))
        return p;
    std::vector<std::uint16_t> samples(static_cast<std::size_t>(axes[0] * axes[1]));
    int anyNull = 0;
    // TUSHORT asks CFITSIO for unsigned 16-bit values with the file's scaling applied, so data
    // stored with BZERO 32768 come back as 0..65535.
    if (fits_read_img(raw, TUSHORT, 1, static_cast<LONGLONG>(samples.size()), nullptr,
                      samples.data(), &anyNull, &status))
        return p;
    p.width = axes[0];
    p.height = axes[1];
    p.samples = std::move(samples);
    return p;
}

// Reads a little-endian 32-bit value: byte offset + 3 is shifted in first and ends highest, so
// bytes 10 00 00 00 give 16.
std::uint32_t le32(const std::string& bytes, std::size_t offset) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
    return v;
}

} // namespace

TEST_F(ShippedSample, FitsImageMatchesItsGroundTruth) {
    int bitpix = 0, equivalentType = 0;
    const auto image =
        readFits(kResources / "Samples" / "sample_a0v.fits", &bitpix, &equivalentType);
    ASSERT_FALSE(image.samples.empty());
    EXPECT_EQ(bitpix, 16);
    EXPECT_EQ(equivalentType, USHORT_IMG) << "unsigned samples: BZERO 32768";
    EXPECT_EQ(image.width, integer("width"));
    EXPECT_EQ(image.height, integer("height"));

    const long zeroColumn = integer("zero_order_column");
    const long zeroRow = integer("zero_order_row");
    // The zero order must be the brightest column both near its row and over the whole picture, so
    // nothing elsewhere outshines it.
    EXPECT_EQ(brightestColumn(image, zeroRow - 10, zeroRow + 10), zeroColumn);
    EXPECT_EQ(brightestColumn(image, 0, image.height - 1), zeroColumn);
    long brightestRow = 0;
    // Strict > keeps the first of equal maxima.
    for (long r = 0; r < image.height; ++r)
        if (image.at(zeroColumn, r) > image.at(zeroColumn, brightestRow))
            brightestRow = r;
    EXPECT_EQ(brightestRow, zeroRow);

    // The streak follows the stated tilt: its centre row at two columns far apart.
    const double tilt = std::tan(number("tilt_degrees") * std::acos(-1.0) / 180.0);
    // Sky level plus gradient is subtracted, and negatives are clipped to 0 before the centroid is
    // taken.
    const double sky = number("sky_level") + number("sky_gradient");
    for (long column : {700L, 1000L}) {
        const double expected = number("streak_row") + (column - zeroColumn) * tilt;
        double weight = 0.0, moment = 0.0;
        // The intensity-weighted mean row over 17 rows around the expected centre must land within
        // 0.3 rows of it.
        for (long r = std::lround(expected) - 8; r <= std::lround(expected) + 8; ++r) {
            const double v = std::max(0.0, image.at(column, r) - sky);
            weight += v;
            moment += v * r;
        }
        ASSERT_GT(weight, 0.0);
        EXPECT_NEAR(moment / weight, expected, 0.3) << "column " << column;
    }

    // The stated dispersion puts the deep Balmer lines of the A star where they belong, at
    // the columns the truth file names.
    const double dispersion = number("dispersion");
    const std::pair<const char*, double> lines[] = {{"h_beta_column", 4861.3},
                                                    {"h_alpha_column", 6562.8}};
    for (const auto& [key, wavelength] : lines) {
        // Dispersion is wavelength per column, so a line lies wavelength / dispersion columns to
        // the right of the zero order.
        const double expectedColumn = zeroColumn + wavelength / dispersion;
        EXPECT_NEAR(number(key), expectedColumn, 0.01) << key;
        long best = 0;
        double bestSum = 1e300;
        // The darkest 11-row sum along the tilted streak, within 6 columns of the prediction,
        // marks the absorption line; 1e300 starts above any sum.
        for (long c = std::lround(expectedColumn) - 6; c <= std::lround(expectedColumn) + 6; ++c) {
            const long centre = std::lround(number("streak_row") + (c - zeroColumn) * tilt);
            double sum = 0.0;
            for (long r = centre - 5; r <= centre + 5; ++r)
                sum += image.at(c, r);
            if (sum < bestSum) {
                bestSum = sum;
                best = c;
            }
        }
        EXPECT_NEAR(static_cast<double>(best), expectedColumn, 1.5) << key;
    }
}

TEST_F(ShippedSample, SerVideoMatchesItsGroundTruth) {
    const auto bytes = readBytes(kResources / "Samples" / "sample_a0v.ser");
    // 178 bytes is the header size the offsets below assume, and frame data start right after it.
    ASSERT_GE(bytes.size(), 178u);
    EXPECT_EQ(bytes.substr(0, 14), "LUCAM-RECORDER");
    EXPECT_EQ(le32(bytes, 18), 0u) << "monochrome";
    // Header fields are little-endian 32-bit values: width at 26, height at 30, bit depth at 34
    // and frame count at 38.
    const long width = static_cast<long>(le32(bytes, 26));
    const long height = static_cast<long>(le32(bytes, 30));
    EXPECT_EQ(le32(bytes, 34), 16u);
    const long frames = static_cast<long>(le32(bytes, 38));
    EXPECT_EQ(width, integer("ser_width"));
    EXPECT_EQ(height, integer("ser_height"));
    EXPECT_EQ(frames, integer("ser_frames"));
    EXPECT_GT(frames, 1);
    // The file must be exactly the header plus the frames at 2 bytes per sample, with nothing
    // after the last frame.
    ASSERT_EQ(bytes.size(), 178u + static_cast<std::size_t>(frames * width * height * 2));

    // Frame 0 is unshifted: its zero order sits at the stated column.
    Picture frame0;
    frame0.width = width;
    frame0.height = height;
    // Samples are stored low byte first.
    for (long i = 0; i < width * height; ++i) {
        const auto lo = static_cast<unsigned char>(bytes[178 + 2 * static_cast<std::size_t>(i)]);
        const auto hi = static_cast<unsigned char>(bytes[179 + 2 * static_cast<std::size_t>(i)]);
        frame0.samples.push_back(static_cast<std::uint16_t>(lo | (hi << 8)));
    }
    const long row = integer("ser_zero_order_row");
    EXPECT_EQ(brightestColumn(frame0, row - 10, row + 10), integer("zero_order_column"));

    // The frames differ (noise and jitter), as a video's frames do.
    const std::size_t frameBytes = static_cast<std::size_t>(width * height * 2);
    // Compares frame 0 with frame 1 byte for byte.
    EXPECT_NE(bytes.compare(178, frameBytes, bytes, 178 + frameBytes, frameBytes), 0);
}

TEST_F(ShippedSample, PngPictureHasTheSampleSize) {
    const auto bytes = readBytes(kResources / "Samples" / "sample_a0v.png");
    ASSERT_GE(bytes.size(), 24u);
    // Fixed 8-byte PNG signature; the first chunk must then be IHDR, at offset 12 after its 4-byte
    // length.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    // PNG integers are big-endian, and IHDR holds the width at 16 and the height at 20.
    auto be32 = [&](std::size_t o) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(bytes[o + i]);
        return static_cast<long>(v);
    };
    EXPECT_EQ(be32(16), integer("width"));
    EXPECT_EQ(be32(20), integer("height"));
}
