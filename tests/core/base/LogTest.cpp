/*
 * Checks that the log's time stamps keep the English asctime layout under a non-English locale. It
 * also checks that Log appends each message to an existing file as soon as it is written.
 * ForeignTimeLocale switches the C locale for the span of a test, so a stamp built from
 * locale-dependent names would show up. MakeTime fills in broken-down times directly.
 */
#include "core/base/Log.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <regex>
#include <string>

namespace {

// Nothing here normalises the struct, so the weekday is whatever the caller passes and is not
// checked against the date.
std::tm MakeTime(int year, int month, int day, int weekday, int h, int m, int s) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_wday = weekday;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    return t;
}

// Switches the time locale to a non-English one when the system has one, else to a made-up
// name (which the C library refuses, leaving "C"); restores the old one at the end.
class ForeignTimeLocale {
public:
    ForeignTimeLocale() {
        const char* old = std::setlocale(LC_ALL, nullptr);
        saved_ = old ? old : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8",
                                 "es_ES.UTF-8", "de_DE", "fr_FR"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                active_ = name;
                return;
            }
        }
        setenv("LC_TIME", "xx_XX.UTF-8", 1);
        std::setlocale(LC_TIME, "");
    }
    // Clears LC_TIME even when a listed locale was used, then restores the locale saved at
    // construction.
    ~ForeignTimeLocale() {
        unsetenv("LC_TIME");
        std::setlocale(LC_ALL, saved_.c_str());
    }
    const std::string& active() const { return active_; }

private:
    std::string saved_;
    std::string active_;
};

} // namespace

TEST(Log, TimeStampHasTheAsctimeLayoutInEnglish) {
    ForeignTimeLocale locale;
    EXPECT_EQ("Sun Dec 13 17:02:48 2026",
              Log::FormatTimeStamp(MakeTime(2026, 12, 13, 0, 17, 2, 48)))
        << "locale " << locale.active();
    // A one-digit day is padded with a space, not a zero, so every stamp has 24 characters.
    EXPECT_EQ("Mon Jan  5 03:04:05 2026", Log::FormatTimeStamp(MakeTime(2026, 1, 5, 1, 3, 4, 5)));
    EXPECT_EQ("Sat Sep 30 23:59:09 1999",
              Log::FormatTimeStamp(MakeTime(1999, 9, 30, 6, 23, 59, 9)));
    EXPECT_EQ(24u, Log::FormatTimeStamp(MakeTime(2026, 7, 1, 3, 0, 0, 0)).size());
}

TEST(Log, SeparatorOnlyWhenTheFormatIsNotEmpty) {
    const std::tm t = MakeTime(2026, 12, 13, 0, 17, 2, 48);
    EXPECT_EQ(
        "Sun Dec 13 17:02:48 2026 : Application folder is '/Apps/Star'.",
        Log::FormatLine(t, "Application folder is '%s'.", "Application folder is '/Apps/Star'."));
    // An empty format writes the stamp alone, but a format that yields empty text still gets the "
    // : " separator.
    EXPECT_EQ("Sun Dec 13 17:02:48 2026", Log::FormatLine(t, "", ""));
    EXPECT_EQ("Sun Dec 13 17:02:48 2026 : ", Log::FormatLine(t, "%s", ""));
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-zero-length"
TEST(Log, AppendsFlushedLinesWithCrLf) {
    TempDir dir;
    const std::string path = dir.write("Starlume.log", "earlier run\r\n");
    const std::string stamp = "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 123][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} "
                              "[0-9]{4}";
    {
        ForeignTimeLocale locale;
        Log log;
        ASSERT_TRUE(log.Open(path));
        log.Message("%s version %s starting...", "Starlume", "1.10");
        // Flushed at once: the file holds the line while the log is still open.
        EXPECT_TRUE(std::regex_match(
            TempDir::read(path), std::regex("earlier run\r\n" + stamp +
                                            " : Starlume version 1\\.10 starting\\.\\.\\.\r\n")))
            << TempDir::read(path);
        // The empty format here is why the zero-length format warning is switched off; it writes a
        // bare stamp line.
        log.Message("");
        log.Message("\t%s", "Tag name missing on line 3");
    }
    const std::regex english("(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|"
                             "Sep|Oct|Nov|Dec) .*");
    const std::string text = TempDir::read(path);
    EXPECT_TRUE(
        std::regex_match(text, std::regex("earlier run\r\n" + stamp + " : .*\r\n" + stamp + "\r\n" +
                                          stamp + " : \tTag name missing on line 3\r\n")))
        << text;
    // The first stamp starts 13 bytes in, after "earlier run\r\n", and is 24 bytes long. Its names
    // must be English although the locale was foreign when it was written.
    EXPECT_TRUE(std::regex_match(text.substr(13, 24), english)) << text;

    // A Log that was never opened ignores messages, and Open returns false when the folder is
    // missing.
    Log closed;
    closed.Message("dropped %d", 1); // no file: nothing happens
    EXPECT_FALSE(closed.IsOpen());
    EXPECT_FALSE(closed.Open(dir.file("missing/Starlume.log")));
}
#pragma GCC diagnostic pop
