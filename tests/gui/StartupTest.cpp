// Start-up of the application state on a scratch installation: the log, the application
// folder, the button pictures and catalogs, and what failures show.
#include "gui/AppFixture.h"
#include "gui/Expectations.h"

#include <filesystem>

#include <unistd.h>

namespace {

TEST(Startup, LogCannotBeOpenedStopsWithAMessage) {
    ScratchInstall install;
    install.WriteButtonPictures();
    // A folder in the place of the log file cannot be opened for appending, even by root.
    std::filesystem::create_directories(install.LogPath());
    StarlumeSession session;
    bool started = true;
    wxTEST_DIALOG(started = session.Start(install.WorkFolder(), install.Executable()),
                  ExpectMessage("Unable to open log file!"));
    EXPECT_FALSE(started);
    EXPECT_FALSE(session.SettingsLoaded());
    session.Finish();
    EXPECT_FALSE(std::filesystem::exists(install.SettingsPath()));
}

TEST(Startup, LogLinesAppendAcrossRuns) {
    ScratchInstall install;
    install.WriteButtonPictures();
    for (int run = 0; run < 2; ++run) {
        StarlumeSession session;
        ASSERT_TRUE(session.Start(install.WorkFolder(), install.Executable()));
        EXPECT_EQ(session.GetApplicationFolder(), install.AppFolder());
    }
    const std::string log = install.LogText();
    size_t starts = 0;
    for (size_t at = log.find("Starlume version 1.10 starting..."); at != std::string::npos;
         at = log.find("Starlume version 1.10 starting...", at + 1))
        ++starts;
    EXPECT_EQ(starts, 2u);
    EXPECT_NE(log.find(" : Application folder is '" + install.AppFolder() + "'.\r\n"),
              std::string::npos);
    // "Www Mmm dd hh:mm:ss yyyy : " before every message.
    ASSERT_GE(log.size(), 27u);
    EXPECT_EQ(log.substr(24, 3), " : ");
}

TEST(Startup, MissingCatalogsAreLoggedInOrderAndStartUpGoesOn) {
    ScratchInstall install;
    install.WriteButtonPictures();
    StarlumeSession session;
    // No message box: a missing catalog is only logged (an unexpected box fails the test).
    ASSERT_TRUE(session.Start(install.WorkFolder(), install.Executable()));
    EXPECT_TRUE(session.SettingsLoaded());
    // The missing settings file is created in the user's config folder when it is read, before
    // any window exists; nothing is written to the working folder.
    EXPECT_EQ(install.SettingsPath(), install.dir.file("config/starlume/Starlume.ini"));
    EXPECT_TRUE(std::filesystem::exists(install.SettingsPath()));
    EXPECT_TRUE(std::filesystem::is_empty(install.WorkFolder()));

    const std::string log = install.LogText();
    const std::string gear = install.Resources() + "/Gear.xml";
    const size_t starting = log.find(" : Starlume version 1.10 starting...\r\n");
    const size_t folder = log.find(" : Application folder is '" + install.AppFolder() + "'.\r\n");
    const size_t failed = log.find(" : Unable to load '" + gear + "'!\r\n");
    ASSERT_NE(starting, std::string::npos) << log;
    ASSERT_NE(folder, std::string::npos) << log;
    ASSERT_NE(failed, std::string::npos) << log;
    EXPECT_LT(starting, folder);
    EXPECT_LT(folder, failed);
    // The reader's reason follows on its own line, and the catalogs after the gear file are
    // not tried.
    EXPECT_NE(log.find(" : \t", failed), std::string::npos);
    EXPECT_EQ(log.find("Wavelengths.xml"), std::string::npos) << log;
    EXPECT_EQ(log.find("SpectralTypes.xml"), std::string::npos) << log;
}

TEST(Startup, MissingButtonPicturesShowAMessageAndLoadNoCatalog) {
    ScratchInstall install;
    StarlumeSession session;
    bool started = false;
    wxTEST_DIALOG(started = session.Start(install.WorkFolder(), install.Executable()),
                  ExpectMessage("Unable to load the symbology set!"));
    EXPECT_TRUE(started); // start-up goes on
    EXPECT_TRUE(session.SettingsLoaded());
}

TEST(Startup, WithoutSettingsInTheWorkingFolderTheShippedOnesApply) {
    ScratchInstall install;
    install.WriteButtonPictures();
    const std::string shipped = "; shipped\r\n[GENERAL]\r\nreferenceSpectrumLowerCutoff=3800\r\n"
                                "referenceSpectrumUpperCutoff=7200\r\nIRCurveScaleFactor=3\r\n";
    install.WriteResource("Starlume.ini", shipped);
    for (int run = 0; run < 2; ++run) {
        StarlumeSession session;
        ASSERT_TRUE(session.Start(install.WorkFolder(), install.Executable()));
        EXPECT_EQ(session.GetSettings().referenceSpectrumLowerCutoff, 3800.0f) << run;
        EXPECT_EQ(session.GetSettings().referenceSpectrumUpperCutoff, 7200.0f) << run;
        EXPECT_EQ(session.GetSettings().IRCurveScaleFactor, 3) << run;
        session.GetSettings().smoothingWindowSize = 7;
    }
    // The user's file holds what the program writes, not a copy of the shipped one, which is
    // untouched; nothing lands in the working folder.
    const std::string own = TempDir::read(install.dir.file("config/starlume/Starlume.ini"));
    EXPECT_EQ(own.find("; shipped"), std::string::npos) << own;
    EXPECT_EQ(own.find("referenceSpectrumLowerCutoff"), std::string::npos) << own;
    EXPECT_NE(own.find("smoothingWindowSize=7\r\n"), std::string::npos) << own;
    EXPECT_EQ(TempDir::read(install.Resources() + "/Starlume.ini"), shipped);
    EXPECT_TRUE(std::filesystem::is_empty(install.WorkFolder()));
}

TEST(Startup, SettingsOfTheWorkingFolderAreUsedAsTheyAlwaysWere) {
    ScratchInstall install;
    install.WriteButtonPictures();
    install.WriteResource("Starlume.ini", "[GENERAL]\r\nreferenceSpectrumUpperCutoff=7200\r\n"
                                          "IRCurveScaleFactor=3\r\n");
    install.WriteSettings("[GENERAL]\r\nreferenceSpectrumLowerCutoff=4000\r\n");
    {
        StarlumeSession session;
        ASSERT_TRUE(session.Start(install.WorkFolder(), install.Executable()));
        // The working folder's file alone, the shipped one not read under it.
        EXPECT_EQ(session.GetSettings().referenceSpectrumLowerCutoff, 4000.0f);
        EXPECT_EQ(session.GetSettings().referenceSpectrumUpperCutoff, 0.0f);
        EXPECT_EQ(session.GetSettings().IRCurveScaleFactor, 0);
        session.GetSettings().smoothingWindowSize = 7;
    }
    // Settings and log stay beside it; the user's folders get neither.
    EXPECT_NE(install.SettingsText().find("smoothingWindowSize=7\r\n"), std::string::npos);
    EXPECT_NE(TempDir::read(install.WorkFolder() + "/Starlume.log").find("starting..."),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(install.dir.file("config")));
    EXPECT_FALSE(std::filesystem::exists(install.dir.file("state")));
}

TEST(Startup, SettingsThatCannotBeReadAreToldAndLogged) {
    ScratchInstall install;
    install.WriteButtonPictures();
    // A folder in the place of the settings file: unreadable and unwritable, even by root.
    std::filesystem::create_directories(install.SettingsPath());
    const std::string message = "Unable to read the settings file '" + install.SettingsPath() +
                                "': the defaults apply and changes to the settings will not be "
                                "kept.";
    StarlumeSession session;
    bool started = false;
    wxTEST_DIALOG(started = session.Start(install.WorkFolder(), install.Executable()),
                  ExpectMessage(message));
    EXPECT_TRUE(started);
    EXPECT_EQ(session.GetSettings().smoothingWindowSize, 10);
    session.Finish();
    const std::string log = install.LogText();
    EXPECT_NE(log.find(" : " + message + "\r\n"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::is_directory(install.SettingsPath()));
}

TEST(Startup, SettingsThatCannotBeWrittenAreToldAtStartUp) {
    if (geteuid() == 0)
        GTEST_SKIP() << "the administrator may write a read-only file";
    ScratchInstall install;
    install.WriteButtonPictures();
    std::filesystem::create_directories(install.dir.file("config/starlume"));
    install.dir.write("config/starlume/Starlume.ini", "[GENERAL]\r\nyourName=Jo\r\n");
    std::filesystem::permissions(install.SettingsPath(), std::filesystem::perms::owner_read);
    const std::string message = "Unable to write the settings file '" + install.SettingsPath() +
                                "': changes to the settings will not be kept.";
    StarlumeSession session;
    wxTEST_DIALOG(ASSERT_TRUE(session.Start(install.WorkFolder(), install.Executable())),
                  ExpectMessage(message));
    EXPECT_STREQ(session.GetSettings().yourName, "Jo");
    session.Finish();
    EXPECT_NE(install.LogText().find(" : " + message + "\r\n"), std::string::npos);
}

} // namespace
