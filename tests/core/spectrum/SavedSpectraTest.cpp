/*
 * Checks SaveSpectra, which writes a raw series and, where given and holding data, a calibrated
 * and a corrected series as '<object>_<kind>.dat' files in one folder. It returns 0 or 1 and sets
 * a message. The tests also cover the object-name checks and the path builder. Each test gets a
 * fresh TempDir and three three-point series from the fixture. The expectations fix the write
 * order as raw, calibrated, corrected: a failure stops the later writes, keeps the earlier files
 * and leaves an old file untouched.
 */
#include "core/spectrum/SavedSpectra.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Builds three points at x0, x0+1 and x0+2 with one y; for example Series("Calibrated", 4000, 20)
// gives (4000,20), (4001,20), (4002,20).
Spectrum Series(const char* name, float x0, float y) {
    Spectrum s;
    s.Init(name, 3);
    for (int i = 0; i < 3; ++i)
        s.AddPoint(x0 + static_cast<float>(i), y);
    return s;
}

// Counts every entry directly inside the folder, files and subfolders alike, without recursing.
int FileCount(const TempDir& dir) {
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path()))
        ++files;
    return files;
}

class SavedSpectra : public ::testing::Test {
protected:
    TempDir dir;
    Spectrum raw = Series("Intensity", 0, 10);
    Spectrum calibrated = Series("Calibrated", 4000, 20);
    Spectrum corrected = Series("Corrected spectrum", 4000, 2);
    // Preset to non-empty text so a test can see a successful save clear it.
    std::string message = "untouched";
};

TEST_F(SavedSpectra, ThreeFilesNamedAfterTheObject) {
    ASSERT_EQ(SaveSpectra(dir.path().string(), "M 57", raw, &calibrated, &corrected, message), 0);
    EXPECT_EQ(message, "");
    // The raw text prints x with six decimals and y with four, separated by a tab, and ends each
    // line with CR LF.
    EXPECT_EQ(TempDir::read(dir.file("M 57_raw.dat")),
              "0.000000\t10.0000\r\n1.000000\t10.0000\r\n2.000000\t10.0000\r\n");
    EXPECT_EQ(TempDir::read(dir.file("M 57_calibrated.dat")), calibrated.DataFileText());
    EXPECT_EQ(TempDir::read(dir.file("M 57_corrected.dat")), corrected.DataFileText());
    EXPECT_EQ(FileCount(dir), 3);
}

TEST_F(SavedSpectra, OnlyTheSeriesThatExistAreWritten) {
    Spectrum empty;
    // An empty corrected series is skipped like a null pointer, so only the raw and calibrated
    // files appear.
    ASSERT_EQ(SaveSpectra(dir.path().string(), "Vega", raw, &calibrated, &empty, message), 0);
    EXPECT_EQ(FileCount(dir), 2); // calibrated, no correction
    ASSERT_EQ(SaveSpectra(dir.path().string(), "Deneb", raw, nullptr, nullptr, message), 0);
    EXPECT_TRUE(fs::exists(dir.file("Deneb_raw.dat")));
    // The two Vega files plus the single Deneb raw file make three.
    EXPECT_EQ(FileCount(dir), 3); // not calibrated: the raw profile only
}

TEST_F(SavedSpectra, ExistingFilesAreReplaced) {
    dir.write("Vega_raw.dat", "old\r\n");
    ASSERT_EQ(SaveSpectra(dir.path().string(), "Vega", raw, nullptr, nullptr, message), 0);
    EXPECT_EQ(TempDir::read(dir.file("Vega_raw.dat")), raw.DataFileText());
}

TEST_F(SavedSpectra, EachFailureNamesItsFileAndKeepsWhatWasWritten) {
    // A folder that does not exist makes the first write, the raw one, fail.
    EXPECT_EQ(SaveSpectra(dir.file("missing"), "Vega", raw, &calibrated, &corrected, message), 1);
    EXPECT_EQ(message, "Unable to save raw data!");

    // A directory standing where the calibrated file goes makes the second write fail after the
    // raw file is written.
    fs::create_directory(dir.file("Vega_calibrated.dat"));
    EXPECT_EQ(SaveSpectra(dir.path().string(), "Vega", raw, &calibrated, &corrected, message), 1);
    EXPECT_EQ(message, "Unable to save calibrated data!");
    EXPECT_EQ(TempDir::read(dir.file("Vega_raw.dat")), raw.DataFileText());
    EXPECT_FALSE(fs::exists(dir.file("Vega_corrected.dat")));

    // Here the third write fails, after the raw and calibrated files were written.
    fs::create_directory(dir.file("Rigel_corrected.dat"));
    EXPECT_EQ(SaveSpectra(dir.path().string(), "Rigel", raw, &calibrated, &corrected, message), 1);
    EXPECT_EQ(message, "Unable to save corrected data!");
    EXPECT_TRUE(fs::exists(dir.file("Rigel_calibrated.dat")));
}

TEST_F(SavedSpectra, AFailedWriteLeavesTheOldFileIntact) {
    // The longest name the folder takes leaves no room for the temporary file beside it, so
    // the write fails after the old file was found (even for a user who may write anywhere).
    const std::string object(255 - std::string("_raw.dat").size(), 'v');
    const std::string old = dir.write(object + "_raw.dat", "old data\r\n");
    EXPECT_EQ(SaveSpectra(dir.path().string(), object, raw, nullptr, nullptr, message), 1);
    EXPECT_EQ(message, "Unable to save raw data!");
    EXPECT_EQ(TempDir::read(old), "old data\r\n");
    // Only the old file remains, so no temporary file is left after the failure.
    EXPECT_EQ(FileCount(dir), 1);
}

TEST_F(SavedSpectra, ObjectNames) {
    EXPECT_EQ(CheckObjectName("M 57"), "");
    EXPECT_EQ(CheckObjectName(""), kNoObjectNameMessage);
    EXPECT_EQ(CheckObjectName("  "), kNoObjectNameMessage);
    for (const char* bad : {"../M57", "M/57", "..", "M\t57"})
        EXPECT_EQ(CheckObjectName(bad), kBadObjectNameMessage) << bad;
    // The path joins the folder, a slash, the object name and the kind's suffix.
    EXPECT_EQ(SavedSpectrumPath("/data", "M 57", SavedKind::Corrected), "/data/M 57_corrected.dat");
}

} // namespace
