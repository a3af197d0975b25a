#include "core/settings/AppSettings.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

// The image panel's "Full depth" and "Stretch" switches are remembered, but a settings file
// that never had them is written exactly as before.
TEST(ScienceSettings, SwitchesAreStoredOnceSwitchedOn) {
    TempDir dir;
    const std::string path = dir.file("Starlume.ini");
    AppSettings settings;
    settings.Load(path);
    EXPECT_FALSE(settings.fullDepth);
    EXPECT_FALSE(settings.stretchPicture);
    ASSERT_EQ(settings.Save(path), 0);
    const std::string before = TempDir::read(path);
    EXPECT_EQ(before.find("fullDepth"), std::string::npos);
    EXPECT_EQ(before.find("stretchPicture"), std::string::npos);

    settings.fullDepth = true;
    ASSERT_EQ(settings.Save(path), 0);
    AppSettings reread;
    reread.Load(path);
    EXPECT_TRUE(reread.fullDepth);
    EXPECT_FALSE(reread.stretchPicture);
    EXPECT_NE(TempDir::read(path).find("fullDepth=1\r\n"), std::string::npos);

    // Switched off again: the key stays, now 0.
    reread.fullDepth = false;
    reread.stretchPicture = true;
    ASSERT_EQ(reread.Save(path), 0);
    AppSettings third;
    third.Load(path);
    EXPECT_FALSE(third.fullDepth);
    EXPECT_TRUE(third.stretchPicture);
    EXPECT_NE(TempDir::read(path).find("fullDepth=0\r\n"), std::string::npos);
}
