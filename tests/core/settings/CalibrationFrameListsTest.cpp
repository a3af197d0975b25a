// The calibration frames' lists: adding skips what is listed, removing takes the chosen entries;
// the settings file keeps them per kind ("[CALIBRATION_FRAMES]" "bias1", "dark1", ...) and the
// extraction switches, and a file that never had them is written as before.
#include "core/settings/CalibrationFrameLists.h"
#include "core/settings/AppSettings.h"
#include "core/settings/PreferenceRules.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;

// One row of the table: `list` goes through `AddFramePaths` with `added`, then through
// `RemoveFramePaths` with `removed`. `expected` is the list that results, and `addedCount` is the
// number `AddFramePaths` must report as appended.
struct EditCase {
    const char* label;
    Paths list;
    Paths added;
    std::vector<int> removed;
    Paths expected;
    int addedCount;
};

// Row "a listed file is one frame": from {a, b}, adding {b, c, c} skips b because it is listed,
// appends the first c and skips the second, so the count is 1. The removal rows show that indices
// may come in any order ({2, 0} drops c and a from {a, b, c}), that a repeated index removes once,
// and that -1 or 5 are ignored.
const EditCase kEditCases[] = {
    // adding
    {"appends in order", {"a"}, {"b", "c"}, {}, {"a", "b", "c"}, 2},
    {"a listed file is one frame", {"a", "b"}, {"b", "c", "c"}, {}, {"a", "b", "c"}, 1},
    {"empty paths are no frames", {}, {"", "a"}, {}, {"a"}, 1},
    // removing
    {"removes the chosen", {"a", "b", "c"}, {}, {2, 0}, {"b"}, 0},
    {"repeated and outside indices", {"a", "b"}, {}, {1, 1, -1, 5}, {"a"}, 0},
    {"everything", {"a", "b"}, {}, {0, 1}, {}, 0},
};

class FrameListEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(FrameListEdits, AddThenRemove) {
    const EditCase& c = GetParam();
    // GetParam gives a const row, so the list is copied before it is edited.
    Paths list = c.list;
    // Rows that remove have nothing to add, so they expect a count of 0 and the removal works on
    // the list as given.
    EXPECT_EQ(AddFramePaths(list, c.added), c.addedCount);
    RemoveFramePaths(list, c.removed);
    EXPECT_EQ(list, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameListEdits, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) {
                             // gtest test names may hold only letters, digits and underscores, so
                             // "a listed file is one frame" becomes "a_listed_file_is_one_frame".
                             std::string name = info.param.label;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace

// The first save must add no calibration section and no switch keys. Once lists and a switch are
// set, they are written and read back, and shrinking a list later blanks the numbered places it no
// longer uses.
TEST(CalibrationFrameSettings, ListsAndSwitchesSurviveASaveAndAreWrittenOnlyOnceSet) {
    TempDir dir;
    const std::string path = dir.file("Starlume.ini");
    AppSettings settings;
    settings.Load(path);
    // A load from the fresh temporary path leaves every frame list empty.
    EXPECT_TRUE(settings.calibrationFrames.IsEmpty());
    ASSERT_EQ(settings.Save(path), 0);
    const std::string untouched = TempDir::read(path);
    for (const char* key :
         {"CALIBRATION_FRAMES", "optimalExtraction", "twoSidedSky", "cleanCosmicPixels"})
        EXPECT_EQ(untouched.find(key), std::string::npos) << key;

    settings.calibrationFrames.bias = {"/n/bias 1.fits", "/n/bias2.fits"};
    settings.calibrationFrames.dark = {"/n/dark=1.fits"};
    settings.calibrationFrames.flat = {"/n/flat.ser"};
    settings.twoSidedSky = true;
    ASSERT_EQ(settings.Save(path), 0);
    const std::string text = TempDir::read(path);
    // Keys are numbered from 1 within each kind, lines end in CRLF, and the kinds appear in the
    // order bias, dark, flat.
    EXPECT_NE(text.find("[CALIBRATION_FRAMES]\r\nbias1=/n/bias 1.fits\r\nbias2=/n/bias2.fits\r\n"
                        "dark1=/n/dark=1.fits\r\nflat1=/n/flat.ser\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("twoSidedSky=1\r\n"), std::string::npos) << text;
    // `optimalExtraction` was never set here, so it stays out of the file even though
    // `twoSidedSky` is now written.
    EXPECT_EQ(text.find("optimalExtraction"), std::string::npos) << text;
    AppSettings reread;
    reread.Load(path);
    EXPECT_EQ(reread.calibrationFrames, settings.calibrationFrames);
    EXPECT_TRUE(reread.twoSidedSky);
    EXPECT_FALSE(reread.optimalExtraction);
    EXPECT_FALSE(reread.cleanCosmicPixels);

    // A shorter list blanks the places it no longer uses; reading skips them.
    reread.calibrationFrames.bias = {"/n/bias2.fits"};
    reread.calibrationFrames.dark.clear();
    reread.twoSidedSky = false;
    ASSERT_EQ(reread.Save(path), 0);
    const std::string shorter = TempDir::read(path);
    EXPECT_NE(shorter.find("bias1=/n/bias2.fits\r\nbias2=\r\ndark1=\r\nflat1=/n/flat.ser\r\n"),
              std::string::npos)
        << shorter;
    // The key stays in the file once it has been written, now holding 0.
    EXPECT_NE(shorter.find("twoSidedSky=0\r\n"), std::string::npos) << shorter;
    AppSettings third;
    third.Load(path);
    // The empty `bias2` and `dark1` are skipped on reading, so each list holds only its real
    // paths.
    EXPECT_EQ(third.calibrationFrames.bias, Paths{"/n/bias2.fits"});
    EXPECT_TRUE(third.calibrationFrames.dark.empty());
    EXPECT_EQ(third.calibrationFrames.flat, Paths{"/n/flat.ser"});
}

// A list written by hand with a gap keeps the files after it.
TEST(CalibrationFrameSettings, ABlankPlaceDoesNotEndTheList) {
    TempDir dir;
    const std::string path = dir.file("Starlume.ini");
    // `dark1` is blank and is skipped. `dark2` is read. `dark3` is absent, which ends the list, so
    // `dark4` is never reached.
    dir.write("Starlume.ini",
              "[CALIBRATION_FRAMES]\r\ndark1=\r\ndark2=/d2.fits\r\ndark4=/d4.fits\r\n");
    AppSettings settings;
    settings.Load(path);
    EXPECT_EQ(settings.calibrationFrames.dark, Paths{"/d2.fits"}) << "dark3 is missing: the end";
}

// A text is applied only if the whole text, apart from surrounding spaces, is a finite float. Gain
// must also be above 0 and read noise at least 0; otherwise the old value stays. So "0" is refused
// as a gain but kept as a read noise, and "2e", "3 x", "1e40" (beyond float) and "nan" all leave
// 1.50 and 4.00.
TEST(PreferenceRules, CameraGainAndReadNoise) {
    struct Case {
        const char* gain;
        const char* readNoise;
        float appliedGain;
        float appliedReadNoise;
    };
    // Settings before each Apply: gain 1.50, read noise 4.00.
    const Case cases[] = {
        {"2.4", "1.5", 2.4f, 1.5f},  {" 0.8 ", "0", 0.8f, 0.0f},
        {"0", "-1", 1.5f, 4.0f},     {"-3", "abc", 1.5f, 4.0f},
        {"", "", 1.5f, 4.0f},        {"2e", "3 x", 1.5f, 4.0f},
        {"1e40", "nan", 1.5f, 4.0f}, {"1.25e0", "2.50", 1.25f, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gain) + " / " + c.readNoise);
        AppSettings settings;
        settings.cameraGain = 1.5f;
        settings.cameraReadNoise = 4.0f;
        // The texts are formatted with two decimals from the current settings, and only the two
        // fields under test are then replaced.
        GeneralPreferenceTexts texts = GeneralPreferenceTextsOf(settings);
        EXPECT_EQ(texts.gain, "1.50");
        EXPECT_EQ(texts.readNoise, "4.00");
        texts.gain = c.gain;
        texts.readNoise = c.readNoise;
        ApplyGeneralPreferences(texts, settings);
        EXPECT_FLOAT_EQ(settings.cameraGain, c.appliedGain);
        EXPECT_FLOAT_EQ(settings.cameraReadNoise, c.appliedReadNoise);
    }
}
