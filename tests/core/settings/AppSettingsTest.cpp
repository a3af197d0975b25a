/*
 * Tests AppSettings, whose Load reads an INI file's GENERAL, DISPLAY and COLOR_BAND sections into
 * fixed text and number fields, and whose Save writes them back. Load sets built-in defaults for
 * missing keys, or takes them first from a second shipped file when one is given. Both calls
 * return 0 on success and 1 on failure, with an optional message. Save keeps comments, unknown
 * keys and keys it only reads, and will not overwrite a file Load could not read. Each test works
 * in its own TempDir.
 */
#include "core/settings/AppSettings.h"

#include "core/base/FixedText.h"
#include "core/base/IniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <string>

namespace {

// These are the exact bytes a first run writes: CRLF endings, a leading blank line, and 9 GENERAL
// plus 12 DISPLAY keys. The read-only keys, the COLOR_BAND keys and the camera keys are absent.
const std::string kFirstRunFile = "\r\n"
                                  "[GENERAL]\r\n"
                                  "defaultOptics=\r\n"
                                  "defaultCamera=\r\n"
                                  "defaultScope=\r\n"
                                  "dispersion=0.00\r\n"
                                  "nonLinearCoefficients=\r\n"
                                  "smoothingWindowSize=10\r\n"
                                  "flatteningWindowSize=50\r\n"
                                  "backgroundRemovalPercentage=0.85\r\n"
                                  "yourName=\r\n"
                                  "[DISPLAY]\r\n"
                                  "marginColor=255 255 255 255\r\n"
                                  "graphBackgroundColor=255 255 255 255\r\n"
                                  "axisColor=50 50 50 255\r\n"
                                  "rawSpectrumColor=200 0 0 255\r\n"
                                  "calibratedSpectrumColor=0 200 0 255\r\n"
                                  "referenceSpectrumColor=0 0 200 255\r\n"
                                  "referenceLineColor=0 0 200 255\r\n"
                                  "instrumentResponseColor=100 100 100 255\r\n"
                                  "correctedSpectrumColor=160 0 160 255\r\n"
                                  "textColor=0 0 0 255\r\n"
                                  "spectrumLineWidth=1\r\n"
                                  "referenceLineDisplay=Arrow\r\n";

} // namespace

// A fresh record is all zeros, alpha included, so defaults come only from Load.
TEST(AppSettings, StartsZeroFilled) {
    const AppSettings settings;
    EXPECT_STREQ(settings.defaultCamera, "");
    EXPECT_STREQ(settings.applicationFolder, "");
    EXPECT_EQ(settings.dispersion, 0.0f);
    EXPECT_EQ(settings.smoothingWindowSize, 0);
    EXPECT_EQ(settings.textColor, (ColourBytes{0, 0, 0, 0}));
}

// With no file at the path, Load still returns 0 and applies the defaults. applicationFolder, set
// beforehand, must come through unchanged.
TEST(AppSettings, FirstRunWithoutAFileGivesTheDefaultsAndWritesThe21Keys) {
    TempDir dir;
    const std::string path = dir.file("Starlume.ini");
    AppSettings settings;
    CopyText(settings.applicationFolder, "/opt/starlume");
    EXPECT_EQ(settings.Load(path), 0);
    EXPECT_EQ(settings.marginColor, (ColourBytes{255, 255, 255, 255}));
    EXPECT_EQ(settings.graphBackgroundColor, (ColourBytes{255, 255, 255, 255}));
    EXPECT_EQ(settings.axisColor, (ColourBytes{50, 50, 50, 255}));
    EXPECT_EQ(settings.rawSpectrumColor, (ColourBytes{200, 0, 0, 255}));
    EXPECT_EQ(settings.calibratedSpectrumColor, (ColourBytes{0, 200, 0, 255}));
    EXPECT_EQ(settings.correctedSpectrumColor, (ColourBytes{160, 0, 160, 255}));
    // Curves shown together are told apart by their default colours.
    const ColourBytes curves[] = {settings.rawSpectrumColor, settings.calibratedSpectrumColor,
                                  settings.referenceSpectrumColor,
                                  settings.instrumentResponseColor,
                                  settings.correctedSpectrumColor};
    for (std::size_t i = 0; i < std::size(curves); ++i)
        for (std::size_t j = i + 1; j < std::size(curves); ++j)
            EXPECT_NE(curves[i], curves[j]) << i << " " << j;
    EXPECT_EQ(settings.referenceSpectrumColor, (ColourBytes{0, 0, 200, 255}));
    EXPECT_EQ(settings.referenceLineColor, (ColourBytes{0, 0, 200, 255}));
    EXPECT_EQ(settings.instrumentResponseColor, (ColourBytes{100, 100, 100, 255}));
    EXPECT_EQ(settings.textColor, (ColourBytes{0, 0, 0, 255}));
    EXPECT_EQ(settings.spectrumLineWidth, 1);
    EXPECT_STREQ(settings.referenceLineDisplay, "Arrow");
    EXPECT_EQ(settings.smoothingWindowSize, 10);
    EXPECT_EQ(settings.flatteningWindowSize, 50);
    EXPECT_EQ(settings.backgroundRemovalPercentage, 0.85f);
    // These two get defaults even though the first-run file never writes them.
    EXPECT_EQ(settings.colorBandWindow, 50);
    EXPECT_EQ(settings.yMaxReduction, 0.75f);
    // No defaults of their own.
    EXPECT_EQ(settings.dispersion, 0.0f);
    EXPECT_EQ(settings.IRCurveScaleFactor, 0);
    EXPECT_EQ(settings.referenceSpectrumLowerCutoff, 0.0f);
    EXPECT_EQ(settings.referenceSpectrumUpperCutoff, 0.0f);
    EXPECT_STREQ(settings.ReferenceURL, "");
    EXPECT_STREQ(settings.applicationFolder, "/opt/starlume"); // not a key

    // The save must match kFirstRunFile byte for byte, so any change to key order, number format
    // or line ending fails here.
    ASSERT_EQ(settings.Save(path), 0);
    EXPECT_EQ(TempDir::read(path), kFirstRunFile);
}

// Three load-and-save runs must leave everything before [COLOR_BAND] as written: the comment line,
// the read-only keys, a 180-character reference value and an unknown key.
TEST(AppSettings, ReadOnlyKeysCommentsAndUnknownKeysSurviveRuns) {
    TempDir dir;
    const std::string original = "; installed with the program\r\n"
                                 "[GENERAL]\r\n"
                                 "IRCurveScaleFactor=1000\r\n"
                                 "ReferenceURL=https://example.org/reference/" +
                                 std::string(150, 'p') +
                                 "\r\n"
                                 "referenceSpectrumLowerCutoff=3800\r\n"
                                 "referenceSpectrumUpperCutoff=7200.5\r\n"
                                 "somethingElse=kept\r\n"
                                 "[COLOR_BAND]\r\n"
                                 "referenceLineDisplay=20\r\n"
                                 "yMaxReduction=0.5\r\n";
    const std::string path = dir.write("Starlume.ini", original);
    for (int run = 0; run < 3; ++run) {
        AppSettings settings;
        ASSERT_EQ(settings.Load(path), 0);
        EXPECT_EQ(settings.IRCurveScaleFactor, 1000);
        EXPECT_EQ(std::string(settings.ReferenceURL),
                  "https://example.org/reference/" + std::string(150, 'p'));
        EXPECT_EQ(settings.referenceSpectrumLowerCutoff, 3800.0f);
        EXPECT_EQ(settings.referenceSpectrumUpperCutoff, 7200.5f);
        // colorBandWindow is read from COLOR_BAND's referenceLineDisplay key, so the section
        // decides which field a key fills.
        EXPECT_EQ(settings.colorBandWindow, 20);
        EXPECT_EQ(settings.yMaxReduction, 0.5f);
        EXPECT_STREQ(settings.referenceLineDisplay, "Arrow"); // the DISPLAY key is another key
        ASSERT_EQ(settings.Save(path), 0);
    }
    const std::string saved = TempDir::read(path);
    // rfind at position 0 is a prefix check: the saved file must begin with the original's head
    // unchanged.
    EXPECT_EQ(saved.rfind(original.substr(0, original.find("[COLOR_BAND]")), 0), 0u) << saved;
    // COLOR_BAND keeps its place, and the DISPLAY section, absent from the original, follows it.
    EXPECT_NE(saved.find("[COLOR_BAND]\r\nreferenceLineDisplay=20\r\nyMaxReduction=0.5\r\n"
                         "[DISPLAY]\r\n"),
              std::string::npos)
        << saved;
}

// Floats are written with two decimals, so the values read back as 8.51 and 0.87, not as set.
TEST(AppSettings, EditedValuesAreWrittenWithTheirFormats) {
    TempDir dir;
    const std::string path = dir.file("Starlume.ini");
    AppSettings settings;
    // There is no file yet, so Load only sets the defaults that Save then writes along with these
    // edits.
    settings.Load(path);
    CopyText(settings.defaultCamera, "ATIK 314L+");
    settings.dispersion = 8.5123f;
    settings.backgroundRemovalPercentage = 0.8749f;
    settings.rawSpectrumColor = ParseColourBytes("255 0 0 0");
    settings.spectrumLineWidth = 3;
    CopyText(settings.referenceLineDisplay, "Vertical line");
    ASSERT_EQ(settings.Save(path), 0);

    AppSettings back;
    ASSERT_EQ(back.Load(path), 0);
    EXPECT_STREQ(back.defaultCamera, "ATIK 314L+");
    EXPECT_EQ(back.dispersion, 8.51f);
    EXPECT_EQ(back.backgroundRemovalPercentage, 0.87f);
    EXPECT_EQ(back.rawSpectrumColor, (ColourBytes{255, 0, 0, 255}));
    EXPECT_EQ(back.spectrumLineWidth, 3);
    EXPECT_STREQ(back.referenceLineDisplay, "Vertical line");
    const std::string saved = TempDir::read(path);
    EXPECT_NE(saved.find("\r\ndefaultCamera=ATIK 314L+\r\n"), std::string::npos);
    EXPECT_NE(saved.find("\r\ndispersion=8.51\r\n"), std::string::npos);
}

// Each case writes a small file with LF endings, which Load reads as well as CRLF, and checks one
// parsing rule.
TEST(AppSettings, OddValuesInTheFile) {
    struct Case {
        const char* what;
        std::string file;
        void (*check)(const AppSettings&);
    };
    const Case cases[] = {
        {"a line width that is not a number reads as 0", "[DISPLAY]\nspectrumLineWidth=wide\n",
         [](const AppSettings& s) { EXPECT_EQ(s.spectrumLineWidth, 0); }},
        {"alpha 0 is opaque", "[DISPLAY]\nrawSpectrumColor=255 0 0 0\n",
         [](const AppSettings& s) {
             EXPECT_EQ(s.rawSpectrumColor, (ColourBytes{255, 0, 0, 255}));
         }},
        {"an empty value is not the default", "[GENERAL]\nsmoothingWindowSize=\n",
         [](const AppSettings& s) { EXPECT_EQ(s.smoothingWindowSize, 0); }},
        {"numbers take their leading part",
         "[GENERAL]\ndispersion=2.5A/px\nflatteningWindowSize=7.9\n",
         [](const AppSettings& s) {
             EXPECT_EQ(s.dispersion, 2.5f);
             // An integer key reads only the digits before the point, so 7.9 becomes 7, not 8.
             EXPECT_EQ(s.flatteningWindowSize, 7);
         }},
        {"a long name is cut to the field",
         "[GENERAL]\ndefaultCamera=" + std::string(100, 'c') + "\n",
         [](const AppSettings& s) {
             // Only 31 of the 100 characters are kept.
             EXPECT_EQ(std::string(s.defaultCamera), std::string(31, 'c'));
         }},
        {"keys in the wrong section are not seen", "[DISPLAY]\nsmoothingWindowSize=3\n",
         [](const AppSettings& s) { EXPECT_EQ(s.smoothingWindowSize, 10); }},
        {"a huge number saturates",
         "[GENERAL]\ndispersion=1e400\nsmoothingWindowSize=99999999999\n",
         [](const AppSettings& s) {
             EXPECT_TRUE(std::isinf(s.dispersion));
             // An integer too large clamps to 2147483647 rather than wrapping, and the float
             // overflows to infinity.
             EXPECT_EQ(s.smoothingWindowSize, 2147483647);
         }},
    };
    // SCOPED_TRACE labels each failure inside check with the case's text, which the lambdas cannot
    // see.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        AppSettings settings;
        ASSERT_EQ(settings.Load(dir.write("Starlume.ini", c.file)), 0);
        c.check(settings);
    }
}

// A folder at the settings path makes Load return 1, yet the defaults still apply. Save also
// returns 1 and leaves the folder where it is.
TEST(AppSettings, AnUnreadableFileGivesDefaultsAndKeepsItsContent) {
    TempDir dir;
    const std::string path = dir.file("Starlume.ini");
    std::filesystem::create_directory(path);
    AppSettings settings;
    EXPECT_EQ(settings.Load(path), 1);
    EXPECT_EQ(settings.smoothingWindowSize, 10);
    EXPECT_EQ(settings.Save(path), 1);
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// A missing parent folder fails the load but still gives defaults. Save does not make the folder,
// so it fails too.
TEST(AppSettings, AFolderThatCannotHoldTheFileFailsTheSave) {
    TempDir dir;
    AppSettings settings;
    EXPECT_EQ(settings.Load(dir.file("gone/Starlume.ini")), 1);
    EXPECT_EQ(settings.axisColor, (ColourBytes{50, 50, 50, 255}));
    EXPECT_EQ(settings.Save(dir.file("gone/Starlume.ini")), 1);
}

// What keeps the settings from being read or kept is handed to the caller to show or log: a
// folder in the file's place, a folder that is missing, a file far too large to be settings
// (left unread and unchanged, so the user's file is not replaced by defaults).
TEST(AppSettings, FailuresSayWhy) {
    TempDir dir;
    const std::string folder = dir.file("Starlume.ini");
    std::filesystem::create_directory(folder);
    const std::string gone = dir.file("gone/Starlume.ini");
    const std::string huge = dir.write("huge.ini", "[GENERAL]\r\ndispersion=2.50\r\n");
    // The file grows one byte past IniFile::kMaxFileBytes. The last check of the test shows that
    // neither call changed its size.
    std::filesystem::resize_file(huge, IniFile::kMaxFileBytes + 1);
    const struct {
        std::string path;
        std::string load;
        std::string save;
    } cases[] = {
        {folder, "Cannot read " + folder + ": it is a folder",
         folder + " could not be read, so it is not overwritten"},
        {gone, "Cannot create " + gone + ": No such file or directory",
         "Cannot create " + gone + ": No such file or directory"},
        {huge,
         "The settings file " + huge +
             " holds 1 MB, far more than settings take: it is left unread and unchanged.",
         huge + " could not be read, so it is not overwritten"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        AppSettings settings;
        std::string error;
        // Each path fails with 1, yet smoothingWindowSize 10 shows the defaults still apply. The
        // error is cleared before Save so its own message is checked.
        EXPECT_EQ(settings.Load(c.path, &error), 1);
        EXPECT_EQ(error, c.load);
        EXPECT_EQ(settings.smoothingWindowSize, 10);
        error.clear();
        EXPECT_EQ(settings.Save(c.path, &error), 1);
        EXPECT_EQ(error, c.save);
    }
    EXPECT_EQ(std::filesystem::file_size(huge), IniFile::kMaxFileBytes + 1);
}

namespace {

// Three sources are layered: the user's file, then the shipped file, then built-in defaults. Each
// fills only the keys the earlier ones lack.
TEST(AppSettings, TheShippedSettingsFillWhatTheUsersFileLacks) {
    TempDir dir;
    const std::string shipped = dir.write(
        "shipped.ini", "[GENERAL]\r\nreferenceSpectrumLowerCutoff=3800\r\nsmoothingWindowSize=4\r\n"
                       "[DISPLAY]\r\nspectrumLineWidth=3\r\naxisColor=1 2 3 255\r\n");
    const std::string own = dir.write("own.ini", "[GENERAL]\r\nsmoothingWindowSize=6\r\n");
    AppSettings settings;
    ASSERT_EQ(settings.Load(own, shipped), 0);
    EXPECT_EQ(settings.smoothingWindowSize, 6);                // the user's value wins
    EXPECT_EQ(settings.referenceSpectrumLowerCutoff, 3800.0f); // the shipped one fills in
    EXPECT_EQ(settings.spectrumLineWidth, 3);
    EXPECT_EQ(settings.axisColor, (ColourBytes{1, 2, 3, 255}));
    EXPECT_EQ(settings.flatteningWindowSize, 50); // neither has it: the built-in default

    // A missing defaults file is neither created nor needed.
    AppSettings alone;
    // A shipped file under a missing folder still gives 0, unlike a user file there, which fails
    // the load.
    ASSERT_EQ(alone.Load(own, dir.file("none/Starlume.ini")), 0);
    EXPECT_EQ(alone.referenceSpectrumLowerCutoff, 0.0f);
    EXPECT_FALSE(std::filesystem::exists(dir.file("none")));
}

} // namespace

// The camera's noise: defaults 1 e-/ADU and 0 e-, not written until changed, then kept.
TEST(AppSettings, CameraNoiseIsWrittenOnceChanged) {
    TempDir dir;
    const std::string path = dir.file("Starlume.ini");
    AppSettings settings;
    ASSERT_EQ(settings.Load(path), 0);
    EXPECT_EQ(settings.cameraGain, 1.0f);
    EXPECT_EQ(settings.cameraReadNoise, 0.0f);
    ASSERT_EQ(settings.Save(path), 0);
    EXPECT_EQ(TempDir::read(path).find("camera"), std::string::npos);
    settings.cameraGain = 0.37f;
    settings.cameraReadNoise = 6.5f;
    ASSERT_EQ(settings.Save(path), 0);
    const std::string saved = TempDir::read(path);
    // The camera values are written with three decimals, where dispersion has two.
    EXPECT_NE(saved.find("\r\ncameraGain=0.370\r\ncameraReadNoise=6.500\r\n"), std::string::npos)
        << saved;
    AppSettings back;
    ASSERT_EQ(back.Load(path), 0);
    EXPECT_EQ(back.cameraGain, 0.37f);
    EXPECT_EQ(back.cameraReadNoise, 6.5f);
    // Once the keys are in the file, a value equal to the default is still written, as gain 1.000
    // shows.
    back.cameraGain = 1.0f;
    ASSERT_EQ(back.Save(path), 0);
    EXPECT_NE(TempDir::read(path).find("\r\ncameraGain=1.000\r\n"), std::string::npos);
}
