/*
 * Tests for the recent-files list and its `[RECENT]` section in the settings file. `AddRecentFile`
 * and `RemoveRecentFile` edit the list in memory, and `AppSettings` Save and Load write and read
 * it as numbered `file` keys.
 */
#include "core/settings/RecentFiles.h"

#include "core/settings/AppSettings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// After nine opens only the eight newest remain, so /p/1.fit has dropped off the end.
TEST(RecentFiles, NewestFirstEachOnceAtMostEight) {
    Names recent;
    for (int i = 1; i <= 9; ++i)
        AddRecentFile(recent, "/p/" + std::to_string(i) + ".fit");
    EXPECT_EQ(recent, (Names{"/p/9.fit", "/p/8.fit", "/p/7.fit", "/p/6.fit", "/p/5.fit", "/p/4.fit",
                             "/p/3.fit", "/p/2.fit"}));
    // Opening a listed file again moves it to the top, without a second place.
    AddRecentFile(recent, "/p/5.fit");
    EXPECT_EQ(recent, (Names{"/p/5.fit", "/p/9.fit", "/p/8.fit", "/p/7.fit", "/p/6.fit", "/p/4.fit",
                             "/p/3.fit", "/p/2.fit"}));
    RemoveRecentFile(recent, "/p/8.fit");
    // Removing a path that is not in the list leaves the list unchanged.
    RemoveRecentFile(recent, "/p/not-listed.fit");
    EXPECT_EQ(recent, (Names{"/p/5.fit", "/p/9.fit", "/p/7.fit", "/p/6.fit", "/p/4.fit", "/p/3.fit",
                             "/p/2.fit"}));
}

TEST(RecentFiles, KeptInTheSettingsOnlyOnceThereAreAny) {
    TempDir dir;
    // The file holds only a `[GENERAL]` section, so saving with an empty list must not add a
    // `[RECENT]` section.
    const std::string path = dir.write("Starlume.ini", "[GENERAL]\r\nyourName=Jo\r\n");
    AppSettings settings;
    ASSERT_EQ(settings.Load(path), 0);
    EXPECT_TRUE(settings.recentFiles.empty());
    ASSERT_EQ(settings.Save(path), 0);
    EXPECT_EQ(TempDir::read(path).find("[RECENT]"), std::string::npos);

    // A path with a space is written as it is after `fileN=`.
    settings.recentFiles = {"/home/jo/Vega 1.fit", "/home/jo/b.ser"};
    ASSERT_EQ(settings.Save(path), 0);
    const std::string text = TempDir::read(path);
    EXPECT_NE(text.find("[RECENT]\r\nfile1=/home/jo/Vega 1.fit\r\nfile2=/home/jo/b.ser\r\n"),
              std::string::npos)
        << text;
    AppSettings back;
    ASSERT_EQ(back.Load(path), 0);
    EXPECT_EQ(back.recentFiles, settings.recentFiles);

    // A shorter list blanks the places it no longer uses.
    back.recentFiles = {"/home/jo/b.ser"};
    // Saving one entry after two blanks `file2`, and the load skips the blank, so only one entry
    // comes back.
    ASSERT_EQ(back.Save(path), 0);
    AppSettings again;
    ASSERT_EQ(again.Load(path), 0);
    EXPECT_EQ(again.recentFiles, (Names{"/home/jo/b.ser"}));
}

} // namespace
