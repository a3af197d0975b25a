// Start-up of the application state on a scratch installation: the log, the application
// folder, the button pictures and catalogs, and what failures show.
#include "gui/AppFixture.h"
#include "gui/Expectations.h"

#include <filesystem>

namespace {

TEST(Startup, LogCannotBeOpenedStopsWithAMessage) {
    ScratchInstall install;
    install.WriteButtonPictures();
    // A folder in the place of the log file cannot be opened for appending, even by root.
    std::filesystem::create_directory(install.WorkFolder() + "/Starlume.log");
    StarlumeSession session;
    bool started = true;
    wxTEST_DIALOG(started = session.Start(install.WorkFolder(), install.Executable()),
                  ExpectMessage("Unable to open log file!"));
    EXPECT_FALSE(started);
    EXPECT_FALSE(session.SettingsLoaded());
    session.Finish();
    EXPECT_FALSE(std::filesystem::exists(install.WorkFolder() + "/Starlume.ini"));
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
    // The missing settings file is created when it is read, before any window exists.
    EXPECT_TRUE(std::filesystem::exists(install.WorkFolder() + "/Starlume.ini"));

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
    {
        StarlumeSession session;
        ASSERT_TRUE(session.Start(install.WorkFolder(), install.Executable()));
        EXPECT_EQ(session.GetSettings().referenceSpectrumLowerCutoff, 3800.0f);
        EXPECT_EQ(session.GetSettings().referenceSpectrumUpperCutoff, 7200.0f);
        EXPECT_EQ(session.GetSettings().IRCurveScaleFactor, 3);
    }
    // The working folder now holds them, shipped lines first; the shipped file is untouched.
    EXPECT_EQ(install.SettingsText().rfind(shipped, 0), 0u) << install.SettingsText();
    EXPECT_EQ(TempDir::read(install.Resources() + "/Starlume.ini"), shipped);

    // A settings file of the working folder wins over the shipped one.
    install.WriteSettings("[GENERAL]\r\nreferenceSpectrumLowerCutoff=4000\r\n");
    StarlumeSession session;
    ASSERT_TRUE(session.Start(install.WorkFolder(), install.Executable()));
    EXPECT_EQ(session.GetSettings().referenceSpectrumLowerCutoff, 4000.0f);
    EXPECT_EQ(session.GetSettings().IRCurveScaleFactor, 0);
}

} // namespace
