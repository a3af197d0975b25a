// The science features on the bundled synthetic observation, checked against its ground truth:
// straightening, stacking the SER video and line centres for a calibration.
#include "core/calibration/LineCentre.h"
#include "core/calibration/SampleProfile.h"
#include "core/frames/SampleFrame.h"
#include "core/frames/Stack.h"
#include "core/frames/Straighten.h"
#include "sources/FitsImage.h"
#include "sources/SerFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// STARLUME_SOURCE_DIR has to be defined by the build. All three tests read the bundled observation
// and its truth file from this folder.
const std::string kSamples = std::string(STARLUME_SOURCE_DIR) + "/Resources/Samples/";

// Each line is split at its first '=', so "a=b=c" maps a to "b=c". Empty lines, lines starting
// with '#' and lines with no '=' are skipped. A repeated key keeps its last value, and a missing
// file gives an empty map.
std::map<std::string, std::string> ReadTruth() {
    std::map<std::string, std::string> truth;
    std::ifstream in(kSamples + "sample_a0v_truth.txt");
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        if (!line.empty() && line[0] != '#' && eq != std::string::npos) {
            truth[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return truth;
}

// A key the truth lacks gives NaN, so any EXPECT_NEAR against it fails rather than passing. A
// value that is not a number makes std::stod throw.
double Number(const std::map<std::string, std::string>& truth, const std::string& key) {
    const auto it = truth.find(key);
    return it == truth.end() ? std::nan("") : std::stod(it->second);
}

// On a header or data failure, the reader's message becomes a test failure. The frame comes back
// without the file's width and height, which the first test catches with IsEmpty.
SampleFrame ReadFitsSamples(const std::string& path) {
    FitsImage fits;
    fits.Init(path);
    SampleFrame frame;
    if (fits.ReadHeader() != 0 || fits.ReadSamples(frame.values) != 0) {
        ADD_FAILURE() << fits.error;
        return frame;
    }
    frame.width = fits.width;
    frame.height = fits.height;
    return frame;
}

// Reading stops at the first frame whose status is not 0, so a read error ends the list just as
// the end of the file does. The callers check the frame count. FrameSamples takes the full-depth
// samples of the frame ReadNextFrame has just read.
std::vector<SampleFrame> ReadSerFrames(const std::string& path) {
    SerFile ser;
    std::vector<SampleFrame> frames;
    if (!ser.Open(path)) {
        ADD_FAILURE() << ser.error;
        return frames;
    }
    std::vector<std::uint8_t> rgb;
    while (ser.ReadNextFrame(rgb) == 0) {
        SampleFrame f;
        f.width = ser.Width();
        f.height = ser.Height();
        EXPECT_EQ(ser.FrameSamples(f.values), 0);
        frames.push_back(std::move(f));
    }
    return frames;
}

// Only the sample values are kept, in profile order, as FindLineCentre takes them.
std::vector<float> Values(const SampleProfile& profile) {
    std::vector<float> v;
    for (const ProfileSample& s : profile.Samples()) {
        v.push_back(s.value);
    }
    return v;
}

// Rest wavelengths of the hydrogen Balmer lines, in ångström.
constexpr double kHAlpha = 6562.8;
constexpr double kHBeta = 4861.3;
constexpr double kHGamma = 4340.47;
constexpr double kHDelta = 4101.74;

} // namespace

TEST(ScienceSamples, StraighteningFindsTheTiltAndCalibratesTheBalmerLines) {
    const auto truth = ReadTruth();
    const SampleFrame frame = ReadFitsSamples(kSamples + "sample_a0v.fits");
    ASSERT_FALSE(frame.IsEmpty());
    const StraightenResult result = Straighten(frame);
    ASSERT_TRUE(result.found);
    EXPECT_NEAR(result.degrees, Number(truth, "tilt_degrees"), 0.03);
    FrameTurn turn;
    // TurnFrame levels the frame by the measured angle and fills turn, so points of the untilted
    // frame can be carried into the level one.
    const SampleFrame level = TurnFrame(frame, result.degrees, &turn);
    SampleProfile profile;
    ASSERT_EQ(profile.ExtractSamples(level.values.data(), level.width, level.height,
                                     result.band.band.top, result.band.band.bottom, false),
              0);
    // The truth's zero order, followed into the turned frame.
    double zx = 0, zy = 0;
    turn.Forward(Number(truth, "zero_order_column"), Number(truth, "zero_order_row"), zx, zy);
    const double dispersion = Number(truth, "dispersion");
    for (const double line : {kHAlpha, kHBeta}) {
        // A line's expected column is zero order plus wavelength over dispersion. For example,
        // zero order at column 100 and 10 Å per column put H-alpha near column 756.28.
        const LineCentre c = FindLineCentre(Values(profile), zx + line / dispersion);
        ASSERT_TRUE(c.found);
        EXPECT_NEAR((c.column - zx) * dispersion, line, 1.0);
    }
}

TEST(ScienceSamples, StackingMeasuresTheJitterAndCalibratesHBeta) {
    const auto truth = ReadTruth();
    const std::vector<SampleFrame> frames = ReadSerFrames(kSamples + "sample_a0v.ser");
    ASSERT_EQ(frames.size(), 5u);
    std::vector<FrameShift> shifts;
    std::stringstream offsets(truth.at("ser_frame_offsets"));
    for (std::size_t k = 0; k < frames.size(); ++k) {
        // Every frame is measured against frame 0, so the first shift should be about zero.
        const FrameShift s = MeasureShift(frames[0], frames[k]);
        shifts.push_back(s);
        std::string pair;
        // The truth holds one "dx,dy" pair per frame, in frame order, separated by ';'.
        std::getline(offsets, pair, ';');
        const double dx = std::stod(pair.substr(0, pair.find(',')));
        const double dy = std::stod(pair.substr(pair.find(',') + 1));
        // The truth says where frame k's content went; laying it back is the opposite shift.
        EXPECT_NEAR(s.dx, -dx, 0.15) << k;
        EXPECT_NEAR(s.dy, -dy, 0.15) << k;
    }
    const SampleFrame stacked = StackFrames(frames, shifts);
    SampleProfile profile;
    // The profile runs over every row of the stacked frame.
    ASSERT_EQ(profile.ExtractSamples(stacked.values.data(), stacked.width, stacked.height, 0,
                                     stacked.height - 1, false),
              0);
    const double z = Number(truth, "zero_order_column");
    const double dispersion = Number(truth, "dispersion");
    const LineCentre c = FindLineCentre(Values(profile), z + kHBeta / dispersion);
    ASSERT_TRUE(c.found);
    EXPECT_NEAR((c.column - z) * dispersion, kHBeta, 1.0);
}

TEST(ScienceSamples, LineCentresCalibrateHGammaAndHDelta) {
    const auto truth = ReadTruth();
    const SampleFrame frame = ReadFitsSamples(kSamples + "sample_a0v.fits");
    for (const bool fullDepth : {false, true}) {
        SampleProfile profile;
        // The band has eleven rows, top to top + 10, around the middle row.
        const int top = frame.height / 2 - 5;
        if (fullDepth) {
            ASSERT_EQ(profile.ExtractSamples(frame.values.data(), frame.width, frame.height, top,
                                             top + 10, false),
                      0);
        } else {
            // In the 8-bit case, each physical sample becomes one grey byte written to all three
            // channels, the layout Extract reads.
            std::vector<std::uint8_t> rgb(frame.values.size() * 3);
            for (std::size_t i = 0; i < frame.values.size(); ++i) {
                rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] =
                    FitsImage::GreyFromPhysical(frame.values[i]);
            }
            ASSERT_EQ(profile.Extract(rgb.data(), frame.width, frame.height, top, top + 10, false),
                      0);
        }
        const std::vector<float> values = Values(profile);
        // The searches start two columns off the truth's line columns, so the centres come from
        // the profile rather than from the starting point.
        const LineCentre beta = FindLineCentre(values, Number(truth, "h_beta_column") + 2);
        const LineCentre alpha = FindLineCentre(values, Number(truth, "h_alpha_column") - 2);
        ASSERT_TRUE(beta.found && alpha.found);
        // Two lines fix the scale. Centres 200 columns apart would give (6562.8 − 4861.3) / 200 =
        // 8.5075 Å per column. zero is the column where wavelength 0 would fall.
        const double dispersion = (kHAlpha - kHBeta) / (alpha.column - beta.column);
        const double zero = beta.column - kHBeta / dispersion;
        for (const double line : {kHGamma, kHDelta}) {
            // Only the search start comes from the truth's calibration, rounded to a whole column.
            // The wavelength checked below uses the calibration fitted from H-beta and H-alpha.
            const double expected =
                Number(truth, "zero_order_column") + line / Number(truth, "dispersion");
            const LineCentre c = FindLineCentre(values, std::round(expected));
            ASSERT_TRUE(c.found);
            // The 8-bit profile's grey levels are coarse steps at the lines' cores; its centres
            // scatter by about 0.1 pixel, the full-depth ones by a few hundredths.
            EXPECT_NEAR((c.column - zero) * dispersion, line, fullDepth ? 0.5 : 1.0) << fullDepth;
        }
    }
}
