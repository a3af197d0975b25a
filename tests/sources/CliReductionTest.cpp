// starlume-cli's reduction: --bias, --dark and --flat on small FITS images and SER videos
// written here, masters saved and given again, --clean-cosmics, --stack --reject, and the
// refusals of frames and options that do not fit.
#include "support/CliRun.h"
#include "support/FrameFiles.h"
#include "support/SyntheticObservation.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kPointer = "Try 'starlume-cli --help'.\n";

class CliReduction : public ::testing::Test {
protected:
    // Three bias frames, three 30 s darks, a flat video of four frames and a 60 s light, as
    // option arguments; the light's path is `light`.
    std::vector<std::string> WriteObservation(const SampleFrame& lightFrame) {
        std::vector<std::string> args;
        for (unsigned k = 0; k < 3; ++k) {
            args.push_back("--bias");
            args.push_back(WriteFits16(dir.file("bias" + std::to_string(k) + ".fits"),
                                       scene.BiasFrame(100 + k)));
            args.push_back("--dark=" + WriteFits16(dir.file("dark" + std::to_string(k) + ".fits"),
                                                   scene.DarkFrame(30.0, 200 + k), 30));
        }
        std::vector<SampleFrame> flats;
        for (unsigned k = 0; k < 4; ++k) {
            flats.push_back(scene.FlatFrame(2.0, 300 + k));
        }
        args.push_back("--flat");
        args.push_back(WriteSer(dir.file("flat.ser"), flats));
        light = WriteFits16(dir.file("light.fits"), lightFrame, 60);
        return args;
    }
    CliRun Profile(const std::vector<std::string>& options) {
        std::vector<std::string> args = {"profile", light, "--band", "15:25"};
        args.insert(args.end(), options.begin(), options.end());
        return RunCli(dir, args);
    }
    TempDir dir;
    SyntheticObservation scene;
    std::string light;
};

// The noise of an 11-row column sum of the reduced light: 5 per pixel in every frame; bias and
// dark masters are medians of 3 (variance 25 / 3 / 0.74 each), the dark taken off twice over:
// 25 + 11 + 4 * 11, some 9 per pixel, divided by flat levels about 0.85: about 35.
constexpr double kColumnNoise = 35.0;

} // namespace

// Reduced on the command line, the band's profile is the true streak's within the noise; the
// masters saved and given again as single files give the same bytes.
TEST_F(CliReduction, ReducesWithMastersAndReusesThemSaved) {
    std::vector<std::string> frames = WriteObservation(scene.Light(60.0, 5));
    const std::string masters = dir.file("masters");
    std::filesystem::create_directory(masters);
    frames.insert(frames.end(), {"--save-masters", masters});
    const CliRun reduced = Profile(frames);
    ASSERT_EQ(reduced.status, 0) << reduced.err;
    EXPECT_EQ(reduced.err, "");
    const std::vector<double> values = PrintedValues(reduced.out);
    const std::vector<double> truth = scene.TrueProfile(15, 25);
    ASSERT_EQ(values.size(), truth.size());
    EXPECT_LT(RmsDifference(values, truth), 1.3 * kColumnNoise);
    EXPECT_LT(LargestDifference(values, truth), 4.0 * kColumnNoise);

    const CliRun again =
        Profile({"--bias", masters + "/master-bias.fits", "--dark", masters + "/master-dark.fits",
                 "--flat", masters + "/master-flat.fits"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, reduced.out);
}

// A cosmic-ray hit on the band: --clean-cosmics takes it out and says how many pixels it
// replaced.
TEST_F(CliReduction, CleanCosmicsRemovesAHit) {
    SampleFrame hit = scene.Light(60.0, 5);
    hit.values[static_cast<std::size_t>(21 * hit.width + 70)] += 9000.f;
    const std::vector<std::string> frames = WriteObservation(hit);
    const std::vector<double> truth = scene.TrueProfile(15, 25);
    const CliRun kept = Profile(frames);
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_GT(LargestDifference(PrintedValues(kept.out), truth), 5000.0);

    std::vector<std::string> cleaning = frames;
    cleaning.push_back("--clean-cosmics");
    const CliRun cleaned = Profile(cleaning);
    ASSERT_EQ(cleaned.status, 0) << cleaned.err;
    EXPECT_EQ(cleaned.err.rfind("cosmic pixels cleaned: ", 0), 0u) << cleaned.err;
    EXPECT_LT(LargestDifference(PrintedValues(cleaned.out), truth), 4.0 * kColumnNoise);
}

// --stack --reject sigma: one frame's cosmic ray does not reach the stacked profile, where the
// plain stack keeps a twentieth of it.
TEST_F(CliReduction, StackRejectsACosmicRay) {
    const std::string clean = WriteSer(dir.file("clean.ser"), JitteredStreakFrames(false));
    const std::string hit = WriteSer(dir.file("hit.ser"), JitteredStreakFrames(true));
    auto stacked = [&](const std::string& video, bool reject) {
        std::vector<std::string> args = {"profile",      video,    "--stack",
                                         "--full-depth", "--band", "17:25"};
        if (reject) {
            args.insert(args.end(), {"--reject", "sigma"});
        }
        const CliRun run = RunCli(dir, args);
        EXPECT_EQ(run.status, 0) << run.err;
        return PrintedValues(run.out);
    };
    EXPECT_GT(LargestDifference(stacked(hit, false), stacked(clean, false)), 300.0);
    EXPECT_LT(LargestDifference(stacked(hit, true), stacked(clean, true)), 40.0);

    // A reduced stack is summed from its samples without --full-depth too: cleaning the stack,
    // whose hit is gone, moves a few pixels at its ragged edges by tens, where the 8-bit
    // picture's sums would be thousands off.
    const CliRun cleaned = RunCli(dir, {"profile", hit, "--stack", "--reject", "sigma",
                                        "--clean-cosmics", "--band", "17:25"});
    ASSERT_EQ(cleaned.status, 0) << cleaned.err;
    EXPECT_LT(LargestDifference(PrintedValues(cleaned.out), stacked(hit, true)), 150.0);
}

namespace {

struct Refusal {
    const char* label;
    std::vector<std::string> options; // after "profile @/light.fits"; "@/" is the folder
    std::string err;
};

const Refusal kRefusals[] = {
    {"DarkOfAnotherSize",
     {"--dark", "@/small.fits"},
     "The dark frame '@/small.fits' (60 x 40, 16-bit) does not match '@/light.fits' (120 x 40, "
     "16-bit): calibration frames must have the size and depth of the picture they correct.\n"},
    {"RejectWithoutStack",
     {"--reject", "sigma"},
     "starlume-cli: --reject combines the frames of --stack: give --stack too\n" + kPointer},
    {"RejectOfAnotherKind",
     {"--stack", "--reject", "mean"},
     "starlume-cli: --reject needs sigma or median, not 'mean'\n" + kPointer},
    {"SaveMastersWithoutFrames",
     {"--save-masters", "@/"},
     "starlume-cli: --save-masters needs --bias, --dark or --flat\n" + kPointer},
    {"SaveMastersOverAnInput",
     {"--bias", "@/master-bias.fits", "--save-masters", "@/"},
     "starlume-cli: --save-masters would write over '@/master-bias.fits': choose another "
     "folder\n" +
         kPointer},
    {"BiasWithoutAFile", {"--bias"}, "starlume-cli: --bias needs a value\n" + kPointer},
};

class CliReductionRefusals : public ::testing::TestWithParam<Refusal> {};

} // namespace

TEST_P(CliReductionRefusals, RefusesWithOneSentence) {
    const Refusal& c = GetParam();
    TempDir dir;
    SyntheticObservation scene;
    WriteFits16(dir.file("light.fits"), scene.Light(60.0, 1), 60);
    WriteFits16(dir.file("master-bias.fits"), scene.BiasFrame(2));
    SyntheticObservation narrow;
    narrow.width = 60;
    WriteFits16(dir.file("small.fits"), narrow.BiasFrame(3));
    std::vector<std::string> args = {"profile", dir.file("light.fits")};
    for (const std::string& option : c.options) {
        args.push_back(InFolder(option, dir.path()));
    }
    const CliRun run = RunCli(dir, args);
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, InFolder(c.err, dir.path()));
}

INSTANTIATE_TEST_SUITE_P(CliReduction, CliReductionRefusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.label); });
