// Reduction with calibration frames read from files: masters built from FITS images and SER
// videos, refusals of frames that do not fit, exposures from the headers, saved masters used
// again, and stacks that leave a cosmic ray out.
#include "pictures/Reduction.h"
#include "pictures/SampleData.h"
#include "support/FrameFiles.h"
#include "support/SyntheticObservation.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

void ExpectSameFrame(const SampleFrame& a, const SampleFrame& b, const char* what) {
    EXPECT_EQ(a.width, b.width) << what;
    EXPECT_EQ(a.height, b.height) << what;
    EXPECT_EQ(a.values, b.values) << what;
}

class Reduction : public ::testing::Test {
protected:
    // Three bias and three 30 s dark FITS frames, a flat video of four frames.
    CalibrationFrameFiles WriteFrames() {
        CalibrationFrameFiles files;
        for (unsigned k = 0; k < 3; ++k) {
            files.bias.push_back(WriteFits16(dir.file("bias" + std::to_string(k) + ".fits"),
                                             scene.BiasFrame(100 + k)));
            files.dark.push_back(WriteFits16(dir.file("dark" + std::to_string(k) + ".fits"),
                                             scene.DarkFrame(30.0, 200 + k), 30));
        }
        std::vector<SampleFrame> flats;
        for (unsigned k = 0; k < 4; ++k) {
            flats.push_back(scene.FlatFrame(2.0, 300 + k));
        }
        files.flat.push_back(WriteSer(dir.file("flat.ser"), flats));
        return files;
    }
    TempDir dir;
    SyntheticObservation scene;
};

} // namespace

// Masters saved as FITS and given again as single files are the masters that were saved: the
// same samples, depth and dark exposure, and the same reduced light.
TEST_F(Reduction, SavedMastersAreUsedAsTheyAre) {
    CalibrationMasters built;
    std::string error;
    ASSERT_EQ(BuildCalibrationMasters(WriteFrames(), built, error), 0) << error;
    EXPECT_EQ(built.bitDepth, 16);
    EXPECT_EQ(built.darkExposure, 30.0);
    EXPECT_EQ(built.flatExposure, 0.0); // a SER video carries no exposure
    EXPECT_EQ(built.biasSource, dir.file("bias0.fits"));

    ASSERT_EQ(SaveCalibrationMasters(built, dir.path(), error), 0) << error;
    CalibrationFrameFiles saved;
    saved.bias = {dir.file("master-bias.fits")};
    saved.dark = {dir.file("master-dark.fits")};
    saved.flat = {dir.file("master-flat.fits")};
    CalibrationMasters again;
    ASSERT_EQ(BuildCalibrationMasters(saved, again, error), 0) << error;
    ExpectSameFrame(again.bias, built.bias, "bias");
    ExpectSameFrame(again.dark, built.dark, "dark");
    ExpectSameFrame(again.flat, built.flat, "flat");
    EXPECT_EQ(again.bitDepth, 16);
    EXPECT_EQ(again.darkExposure, 30.0);

    const std::string lightPath = WriteFits16(dir.file("light.fits"), scene.Light(60.0, 5), 60);
    SampleFrame first;
    SampleFrame second;
    ASSERT_EQ(LoadSampleFrame(lightPath, 0, first, error), 0) << error;
    second = first;
    ASSERT_EQ(ReduceLightFrame(lightPath, 0, built, SampleBand{15, 25}, first, error), 0) << error;
    ASSERT_EQ(ReduceLightFrame(lightPath, 0, again, SampleBand{15, 25}, second, error), 0) << error;
    ExpectSameFrame(first, second, "reduced light");
}

// The light's EXPTIME against the darks' scales the dark current: a hot pixel of 400 per second
// goes; without the light's exposure the dark is taken off once and half of its current stays.
TEST_F(Reduction, DarkIsScaledByTheHeadersExposures) {
    CalibrationFrameFiles files = WriteFrames();
    files.flat.clear();
    CalibrationMasters masters;
    std::string error;
    ASSERT_EQ(BuildCalibrationMasters(files, masters, error), 0) << error;
    const SampleFrame light = scene.Light(60.0, 5);
    const SyntheticObservation::Hot hot = scene.hot[0];
    const double truth = scene.Streak(hot.x, hot.y) * scene.Flat(hot.x, hot.y);
    for (const long exposure : {60L, 0L}) {
        const std::string path = WriteFits16(dir.file("light.fits"), light, exposure);
        SampleFrame reduced;
        ASSERT_EQ(LoadSampleFrame(path, 0, reduced, error), 0) << error;
        ASSERT_EQ(ReduceLightFrame(path, 0, masters, SampleBand{}, reduced, error), 0) << error;
        const double left = reduced.At(hot.x, hot.y) - truth;
        if (exposure > 0) {
            EXPECT_NEAR(left, 0.0, 8.0 * scene.noise);
        } else {
            EXPECT_NEAR(left, scene.DarkCurrent(hot.x, hot.y) * 30.0, 8.0 * scene.noise);
        }
    }
}

namespace {

struct RefusalCase {
    const char* label;
    std::vector<std::string> bias, dark, flat; // file names in the test's folder
    std::string light;                         // reduced when not empty
    std::string message;                       // "@/" stands for the folder
};

const RefusalCase kRefusals[] = {
    {"DarkOfAnotherSize",
     {"b.fits"},
     {"small.fits"},
     {},
     "",
     "The dark frame '@/small.fits' (60 x 40, 16-bit) does not match '@/b.fits' (120 x 40, "
     "16-bit): calibration frames must have the size and depth of the picture they correct."},
    {"FlatOfAnotherDepth",
     {"b.fits"},
     {},
     {"f8.ser"},
     "",
     "The flat frame '@/f8.ser' (120 x 40, 8-bit) does not match '@/b.fits' (120 x 40, "
     "16-bit): calibration frames must have the size and depth of the picture they correct."},
    {"PictureAsCalibrationFrame",
     {},
     {"d.png"},
     {},
     "",
     "The dark frame '@/d.png' is neither a FITS image nor a SER video: please choose "
     "calibration frames of those kinds."},
    {"LightOfAnotherDepth",
     {"b.fits"},
     {},
     {},
     "f8.ser",
     "The bias frame '@/b.fits' (120 x 40, 16-bit) does not match '@/f8.ser' (120 x 40, "
     "8-bit): calibration frames must have the size and depth of the picture they correct."},
    {"LightOfAnotherSize",
     {},
     {"small.fits"},
     {},
     "b.fits",
     "The dark frame '@/small.fits' (60 x 40, 16-bit) does not match '@/b.fits' (120 x 40, "
     "16-bit): calibration frames must have the size and depth of the picture they correct."},
};

class RefusedFrames : public ::testing::TestWithParam<RefusalCase> {};

} // namespace

TEST_P(RefusedFrames, WithOneSentenceNamingBothFiles) {
    const RefusalCase& c = GetParam();
    TempDir dir;
    SyntheticObservation scene;
    WriteFits16(dir.file("b.fits"), scene.BiasFrame(1));
    SyntheticObservation narrow;
    narrow.width = 60;
    WriteFits16(dir.file("small.fits"), narrow.BiasFrame(2));
    WriteSer(dir.file("f8.ser"), {scene.BiasFrame(3), scene.BiasFrame(4)}, 8);
    CalibrationFrameFiles files;
    for (const auto& [names, paths] :
         {std::pair{&c.bias, &files.bias}, std::pair{&c.dark, &files.dark},
          std::pair{&c.flat, &files.flat}}) {
        for (const std::string& name : *names) {
            paths->push_back(dir.file(name));
        }
    }
    CalibrationMasters masters;
    masters.bitDepth = 99;
    std::string error;
    const std::string expected = InFolder(c.message, dir.path());
    if (c.light.empty()) {
        EXPECT_EQ(BuildCalibrationMasters(files, masters, error), 1);
        EXPECT_EQ(error, expected);
        EXPECT_EQ(masters.bitDepth, 99);
        return;
    }
    ASSERT_EQ(BuildCalibrationMasters(files, masters, error), 0) << error;
    SampleFrame light;
    ASSERT_EQ(LoadSampleFrame(dir.file(c.light), 0, light, error), 0) << error;
    const SampleFrame before = light;
    EXPECT_EQ(ReduceLightFrame(dir.file(c.light), 0, masters, SampleBand{}, light, error), 1);
    EXPECT_EQ(error, expected);
    EXPECT_EQ(light.values, before.values);
}

INSTANTIATE_TEST_SUITE_P(Reduction, RefusedFrames, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Reduction, CancelLeavesTheMastersAlone) {
    const CalibrationFrameFiles files = WriteFrames();
    CalibrationMasters masters;
    masters.bitDepth = 99;
    std::string error;
    int last = 0;
    int total = 0;
    EXPECT_EQ(BuildCalibrationMasters(files, masters, error,
                                      [&](int done, int all) {
                                          last = done;
                                          total = all;
                                          return done < 4;
                                      }),
              2);
    EXPECT_EQ(error, kReductionCancelledMessage);
    EXPECT_EQ(masters.bitDepth, 99);
    EXPECT_TRUE(masters.bias.IsEmpty());
    EXPECT_EQ(last, 4);
    EXPECT_EQ(total, 10); // 3 bias, 3 dark and 4 flat frames
}

namespace {

SampleFrame Stacked(const std::string& path, const StackSettings& settings) {
    SampleFrame stacked;
    std::vector<FrameShift> shifts;
    int depth = 0;
    std::string error;
    EXPECT_EQ(StackSerVideo(path, stacked, shifts, depth, error, {}, settings), 0) << error;
    return stacked;
}

// The largest difference of two frames' samples around (x, y), 3 pixels either way.
double LargestAround(const SampleFrame& a, const SampleFrame& b, int x, int y) {
    double largest = 0.0;
    for (int j = y - 3; j <= y + 3; ++j) {
        for (int i = x - 3; i <= x + 3; ++i) {
            largest = std::max(largest, std::fabs(double{a.At(i, j)} - b.At(i, j)));
        }
    }
    return largest;
}

} // namespace

// One cosmic ray in one of 20 frames: the plain mean keeps a twentieth of it, a rejecting stack
// (sigma clipping, or the median) none, however few rows it combines at a time.
TEST_F(Reduction, StackLeavesACosmicRayOut) {
    const std::string clean = WriteSer(dir.file("clean.ser"), JitteredStreakFrames(false));
    const std::string hit = WriteSer(dir.file("hit.ser"), JitteredStreakFrames(true));
    StackSettings plain;
    // 20000 / 20 spread over the four pixels the shifted hit straddles.
    EXPECT_GT(LargestAround(Stacked(hit, plain), Stacked(clean, plain), 40, 21), 200.0);

    for (const StackRejection rule : {StackRejection::SigmaClip, StackRejection::Median}) {
        StackSettings rejecting;
        rejecting.rejection = rule;
        const SampleFrame cleanStack = Stacked(clean, rejecting);
        const SampleFrame hitStack = Stacked(hit, rejecting);
        // 30 of noise, shared by 19 of 20 frames in each stack: a few units apart.
        EXPECT_LT(LargestAround(hitStack, cleanStack, 40, 21), 15.0);
        // The rejecting stack is the plain mean's within the noise of a mean of 20 (about 7),
        // the median's within that of a median.
        EXPECT_LT(LargestAround(cleanStack, Stacked(clean, plain), 36, 20), 40.0);
        rejecting.budgetBytes = 1; // one row at a time
        ExpectSameFrame(Stacked(hit, rejecting), hitStack, "one row at a time");
    }
}

// A dark video taken off every frame before it is aligned: a video of the clean frames plus a
// fixed pattern with hot pixels, reduced, stacks as the clean frames do.
TEST_F(Reduction, StackedFramesAreReducedBeforeTheyAreAligned) {
    std::vector<SampleFrame> clean = JitteredStreakFrames(false);
    for (SampleFrame& f : clean) {
        for (float& v : f.values) {
            v = std::round(v);
        }
    }
    SampleFrame dark = MakeSampleFrame(72, 40);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 72; ++x) {
            dark.values[static_cast<std::size_t>(y * 72 + x)] =
                static_cast<float>(200 + (x * 5 + y * 3) % 17 + ((x == 30 && y == 19) ? 9000 : 0));
        }
    }
    std::vector<SampleFrame> dirty = clean;
    for (SampleFrame& f : dirty) {
        for (std::size_t i = 0; i < f.values.size(); ++i) {
            f.values[i] += dark.values[i];
        }
    }
    const std::string cleanPath = WriteSer(dir.file("clean.ser"), clean);
    const std::string dirtyPath = WriteSer(dir.file("dirty.ser"), dirty);
    CalibrationFrameFiles files;
    files.dark = {WriteSer(dir.file("dark.ser"), {dark, dark, dark})};
    CalibrationMasters masters;
    std::string error;
    ASSERT_EQ(BuildCalibrationMasters(files, masters, error), 0) << error;
    for (const StackRejection rule : {StackRejection::None, StackRejection::SigmaClip}) {
        StackSettings settings;
        settings.rejection = rule;
        SampleFrame stacked;
        std::vector<FrameShift> shifts;
        int depth = 0;
        ASSERT_EQ(StackReducedSerVideo(dirtyPath, masters, SampleBand{}, rule, stacked, shifts,
                                       depth, error),
                  0)
            << error;
        ExpectSameFrame(stacked, Stacked(cleanPath, settings), "reduced stack");
    }
}
