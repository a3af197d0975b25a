#include "core/base/TextFiles.h"

#include "core/base/IniFile.h"
#include "core/spectrum/Spectrum.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(TextFiles, LeadingNumbersReadLikeAtofAndAtoi) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"2.50", 2.5},  {"  -1.5e2x", -150}, {"+7", 7},     {"abc", 0},
        {"", 0},        {".5", 0.5},         {"1e", 1},     {"+-3", 0},
        {"\t\r\n4", 4}, {"1,5", 1},          {"1e-400", 0}, {"6563.28\n", 6563.28},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseLeadingDouble(c.text), c.value) << '"' << c.text << '"';
    }
    EXPECT_TRUE(std::isinf(ParseLeadingDouble("-1e999")));
    EXPECT_LT(ParseLeadingDouble("-1e999"), 0);
    // Beyond the float range a float reading saturates to infinity instead of converting an
    // out-of-range double (undefined behaviour).
    EXPECT_EQ(ParseLeadingFloat("2.5 x"), 2.5f);
    EXPECT_EQ(ParseLeadingFloat("1e39"), HUGE_VALF);
    EXPECT_EQ(ParseLeadingFloat("-1e300"), -HUGE_VALF);
    EXPECT_EQ(NarrowToFloat(3.4e38), 3.4e38f);
    EXPECT_TRUE(std::isnan(NarrowToFloat(std::nan(""))));
    EXPECT_EQ(ParseLeadingInt(" -12abc"), -12);
    EXPECT_EQ(ParseLeadingInt("x1"), 0);
    EXPECT_EQ(ParseLeadingInt("99999999999999999999"), 2147483647);
    EXPECT_EQ(ParseLeadingInt("-99999999999"), -2147483647 - 1);
}

TEST(TextFiles, FixedFormatMatchesPrintf) {
    EXPECT_EQ(FormatFixed(6563.28f, 6), "6563.279785");
    EXPECT_EQ(FormatFixed(1234.5f, 4), "1234.5000");
    EXPECT_EQ(FormatFixed(8.5123f, 2), "8.51");
    EXPECT_EQ(FormatFixed(-0.005, 2), "-0.01");
    EXPECT_EQ(FormatFixed(0.0, 2), "0.00");
}

TEST(TextFiles, SplitLinesKeepsLongLinesWhole) {
    const std::string bytes =
        "a\r\nb\n" + std::string(256, 'x') + "\r\n" + std::string(255, 'y') + "\r\nlast";
    const std::vector<TextLine> lines = SplitLines(bytes);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "a");
    EXPECT_EQ(lines[1].text, "b");
    EXPECT_EQ(lines[2].text, std::string(255, 'x'));
    EXPECT_TRUE(lines[2].wasCut);
    EXPECT_EQ(lines[3].text, std::string(255, 'y')); // 255 characters and CR LF fit
    EXPECT_FALSE(lines[3].wasCut);
    EXPECT_EQ(lines[4].text, "last");
    EXPECT_FALSE(lines[4].hasLineEnd);
    EXPECT_TRUE(lines[3].hasLineEnd);
}

TEST(TextFiles, AtomicWriteKeepsPermissionsAndFollowsLinks) {
    TempDir dir;
    const std::string target = dir.write("real.ini", "old\r\n");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    const std::string link = dir.file("link.ini");
    fs::create_symlink(target, link);
    ASSERT_EQ(WriteFileAtomically(link, "new\r\n"), 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(TempDir::read(target), "new\r\n");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) {
        ++files;
    }
    EXPECT_EQ(files, 2);
}

TEST(TextFiles, AtomicWriteFailureLeavesTheOldFileAndSaysWhy) {
    TempDir dir;
    std::string error;
    EXPECT_EQ(WriteFileAtomically(dir.file("missing/x.dat"), "x", &error), 1);
    EXPECT_NE(error.find("missing/x.dat"), std::string::npos) << error;
    fs::create_directory(dir.file("folder"));
    EXPECT_EQ(WriteFileAtomically(dir.file("folder"), "x", &error), 1);
    EXPECT_TRUE(fs::is_directory(dir.file("folder")));
}

// Runs `check` as an unprivileged user (root may write anything) and returns its result.
bool AsUnprivilegedUser(const std::function<bool()>& check) {
    if (::geteuid() != 0) {
        return check();
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int CountEntries(const fs::path& folder) {
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
        ++files;
    }
    return files;
}

TEST(TextFiles, OutputsAreWrittenAsStandardToolsWriteThem) {
    TempDir dir;
    // A FIFO is written in place: it stays a FIFO and its reader gets the bytes.
    const std::string fifo = dir.file("pipe.dat");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The read end is opened here, and a second writer is held until the write returns, so the
    // reader ends (at end of file) whatever the writer did, even when it never opened the FIFO.
    const int readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(readEnd, 0);
    const int heldWriter = ::open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(heldWriter, 0);
    ASSERT_EQ(::fcntl(readEnd, F_SETFL, 0), 0);
    std::string received;
    std::thread reader([&] {
        char buffer[256];
        for (ssize_t got; (got = ::read(readEnd, buffer, sizeof buffer)) > 0;) {
            received.append(buffer, static_cast<std::size_t>(got));
        }
    });
    EXPECT_EQ(WriteFileAtomically(fifo, "through the pipe\r\n"), 0);
    ::close(heldWriter);
    reader.join();
    ::close(readEnd);
    EXPECT_EQ(received, "through the pipe\r\n");
    EXPECT_TRUE(fs::is_fifo(fifo));

    // A dangling link creates its target, which a relative link names from the link's folder;
    // the link stays. The working folder is a scratch folder meanwhile, so a writer that took
    // the target from the working folder fails here and writes nowhere else.
    const std::string link = dir.file("link.dat");
    fs::create_symlink("target.dat", link);
    fs::create_directory(dir.path() / "elsewhere");
    const fs::path saved = fs::current_path();
    fs::current_path(dir.path() / "elsewhere");
    EXPECT_EQ(WriteFileAtomically(link, "new\r\n"), 0);
    fs::current_path(saved);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(TempDir::read(dir.file("target.dat")), "new\r\n");
    EXPECT_FALSE(fs::exists(dir.path() / "elsewhere" / "target.dat"));
    fs::remove(dir.path() / "elsewhere");

    // A read-only file is refused with the system's reason, as a plain open would be.
    fs::permissions(dir.path(), fs::perms::all); // the folder is writable for everybody
    const std::string locked = dir.write("locked.dat", "keep\r\n");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_TRUE(AsUnprivilegedUser([&] {
        std::string error;
        return WriteFileAtomically(locked, "lost\r\n", &error) == 1 &&
               error == "Cannot write " + locked + ": Permission denied";
    }));
    EXPECT_EQ(TempDir::read(locked), "keep\r\n");
    EXPECT_EQ(CountEntries(dir.path()), 4);

    // A character device is written in place, never replaced (only tried where a regression
    // could not replace it: an unprivileged user may not rename over /dev/null).
    if (::geteuid() != 0) {
        EXPECT_EQ(WriteFileAtomically("/dev/null", "x"), 0);
        EXPECT_TRUE(fs::is_character_file("/dev/null"));
    }
}

TEST(TextFiles, PreparedOutputsReplaceNothingUntilCommitted) {
    TempDir dir;
    const std::string first = dir.write("first.dat", "old\r\n");
    {
        OutputFile a(first);
        OutputFile b(dir.file("missing/second.dat"));
        std::string error;
        ASSERT_EQ(a.Prepare("new\r\n", &error), 0) << error;
        EXPECT_EQ(b.Prepare("x", &error), 1);
        EXPECT_EQ(error, "Cannot create " + dir.file("missing/second.dat") +
                             ": No such file or directory");
        EXPECT_EQ(TempDir::read(first), "old\r\n");
    } // never committed: the temporary file goes
    EXPECT_EQ(TempDir::read(first), "old\r\n");
    EXPECT_EQ(CountEntries(dir.path()), 1);

    OutputFile a(first);
    ASSERT_EQ(a.Prepare("new\r\n"), 0);
    EXPECT_EQ(a.Commit(), 0);
    EXPECT_EQ(TempDir::read(first), "new\r\n");
    EXPECT_EQ(CountEntries(dir.path()), 1);
}

// Data files saved by old Mac editors end lines with CR alone; the settings file keeps a lone
// CR inside a line, as it always has.
TEST(TextFiles, LoneCarriageReturnsEndLinesOfDataFiles) {
    const auto texts = [](const std::vector<TextLine>& lines) {
        std::vector<std::string> out;
        for (const TextLine& line : lines) {
            out.push_back(line.text + (line.hasLineEnd ? "|" : ""));
        }
        return out;
    };
    const std::string bytes = "a\rb\r\nc\n\rd";
    EXPECT_EQ(texts(SplitLines(bytes)), (std::vector<std::string>{"a|", "b|", "c|", "|", "d"}));
    EXPECT_EQ(texts(SplitLines(bytes, LoneCarriageReturn::Character)),
              (std::vector<std::string>{"a\rb|", "c|", "\rd"}));
}

// A decimal comma is seen where a number stops at it; a comma after a whole number is not one.
TEST(TextFiles, DecimalCommasAreSeen) {
    EXPECT_TRUE(HasDecimalComma("4861,33"));
    EXPECT_TRUE(HasDecimalComma("  -1,5e3"));
    EXPECT_FALSE(HasDecimalComma("4861.33"));
    EXPECT_FALSE(HasDecimalComma("4861, 33"));
    EXPECT_FALSE(HasDecimalComma(",5"));
    EXPECT_FALSE(HasDecimalComma("4861,"));
}

TEST(TextFiles, AByteOrderMarkIsNotText) {
    // Some Windows editors start a UTF-8 file with one; the first line must still be read.
    TempDir dir;
    const std::string bom = "\xEF\xBB\xBF";
    const std::vector<TextLine> lines = SplitLines(bom + "[GENERAL]\r\nx=1\r\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "[GENERAL]");
    EXPECT_EQ(SplitLines("a" + bom)[0].text, "a" + bom); // elsewhere it is kept

    IniFile ini(dir.write("bom.ini", bom + "[GENERAL]\r\ndispersion=2.50\r\n"));
    EXPECT_EQ(ini.GetString("GENERAL", "dispersion", ""), "2.50");
    Spectrum s;
    s.Init("Intensity", 4);
    EXPECT_EQ(s.ReadFile(dir.write("bom.dat", bom + "6563.5\t12\r\n")), 0);
    ASSERT_EQ(s.count(), 1);
    EXPECT_EQ(s.points()[0].x, 6563.5f);
}
