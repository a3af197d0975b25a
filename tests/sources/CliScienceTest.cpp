// starlume-cli's --full-depth, --straighten and --stack, run on small files written here and on
// the bundled sample.
#include "support/FitsFixture.h"
#include "support/SerWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The y column of printed spectrum data.
std::vector<double> Ys(const std::string& text) {
    std::vector<double> ys;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        double x = 0, y = 0;
        if (std::sscanf(line.c_str(), "%lf\t%lf", &x, &y) == 2)
            ys.push_back(y);
    }
    return ys;
}

class CliScience : public ::testing::Test {
protected:
    CliResult Cli(const std::vector<std::string>& args) {
        std::string command = Quote(STARLUME_CLI_PATH);
        for (const std::string& a : args)
            command += " " + Quote(a);
        command +=
            " >" + Quote(dir.file("out.txt")) + " 2>" + Quote(dir.file("err.txt")) + " </dev/null";
        CliResult run;
        const int raw = std::system(command.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = TempDir::read(dir.file("out.txt"));
        run.err = TempDir::read(dir.file("err.txt"));
        return run;
    }
    TempDir dir;
};

const std::string kSamples = std::string(STARLUME_SOURCE_DIR) + "/Resources/Samples/";

} // namespace

// A dim 16-bit frame: 187 ADU of sky, the band's rows rising to 1715 along the columns. The
// 8-bit profile has a handful of levels; the full-depth one is the true band sum of every column.
TEST_F(CliScience, FullDepthSumsTheSamples) {
    const std::string fits = FitsFixture::Unsigned16Pattern(200, 50, [](long x, long y) {
                                 return (y >= 20 && y <= 30) ? 187 + 1528 * x / 199 : 187;
                             }).Write(dir.file("dim.fits"));
    const CliResult eightBit = Cli({"profile", fits});
    const CliResult full = Cli({"profile", fits, "--full-depth"});
    ASSERT_EQ(full.status, 0) << full.err;
    EXPECT_EQ(full.err, "");
    const std::vector<double> a = Ys(eightBit.out);
    const std::vector<double> b = Ys(full.out);
    ASSERT_EQ(b.size(), 200u);
    EXPECT_DOUBLE_EQ(b[0], 11 * 187.0);
    EXPECT_DOUBLE_EQ(b[199], 11 * 1715.0);
    EXPECT_DOUBLE_EQ(b[100], 11.0 * (187 + 1528 * 100 / 199));
    EXPECT_EQ(a[100], 3 * 11 * ((187 + 1528 * 100 / 199) / 256));

    // Background subtraction on the same data: the patch 20 rows above the band is sky.
    const CliResult subtracted = Cli({"profile", fits, "--full-depth", "--subtract-background"});
    ASSERT_EQ(subtracted.status, 0) << subtracted.err;
    EXPECT_NEAR(Ys(subtracted.out)[0], 11 * 187.0 * 0.15, 0.01);
}

TEST_F(CliScience, StraightenReportsTheTurnAndTheBand) {
    const std::string fits = kSamples + "sample_a0v.fits";
    if (!std::ifstream(fits))
        GTEST_SKIP() << "no bundled sample";
    const CliResult run = Cli({"profile", fits, "--straighten", "--full-depth"});
    ASSERT_EQ(run.status, 0) << run.err;
    double degrees = 0;
    int top = 0, bottom = 0;
    ASSERT_EQ(std::sscanf(run.err.c_str(), "straightened by %lf degrees\nband %d:%d\n", &degrees,
                          &top, &bottom),
              3)
        << run.err;
    EXPECT_NEAR(degrees, 0.25, 0.03);
    EXPECT_LE(bottom - top, 12);
    EXPECT_GE(bottom - top, 6);
    EXPECT_EQ(Ys(run.out).size(), 1603u); // the turned picture's width

    // Refusals: a flat frame has no streak; the turn and band are the command's own.
    const std::string flat = FitsFixture::Filled(50, 40, 100).Write(dir.file("flat.fits"));
    CliResult refused = Cli({"profile", flat, "--straighten"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "No spectrum streak was found to straighten.\n");
    refused = Cli({"profile", flat, "--straighten", "--rotate", "2"});
    EXPECT_EQ(refused.status, 2);
}

TEST_F(CliScience, StackReportsEveryFramesShift) {
    // A bright spot and a streak, moved one column right in frame 1 and one row down in frame 2.
    SerWriter ser = SerWriter::MonoPattern(16, 120, 40, 3, [](int k, int x, int y) {
        const double dx = k == 1 ? 1.0 : 0.0;
        const double dy = k == 2 ? 1.0 : 0.0;
        const double u = x - dx, v = y - dy;
        const double spot = std::exp(-0.5 * ((u - 30) * (u - 30) + (v - 20) * (v - 20)) / 4.0);
        const double streak =
            std::exp(-0.5 * (v - 20) * (v - 20) / 2.0) * (1000 + 500 * std::sin(u / 7.0));
        return static_cast<int>(1000 + 20000 * spot + 10 * streak);
    });
    const std::string video = ser.Write(dir.file("jitter.ser"));
    const CliResult run = Cli({"profile", video, "--stack", "--full-depth"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.err);
    const double expected[3][2] = {{0, 0}, {-1, 0}, {0, -1}};
    for (int k = 0; k < 3; ++k) {
        std::string line;
        std::getline(lines, line);
        int n = -1;
        double dx = 9, dy = 9;
        ASSERT_EQ(std::sscanf(line.c_str(), "frame %d: shift %lf %lf", &n, &dx, &dy), 3) << line;
        EXPECT_EQ(n, k);
        EXPECT_NEAR(dx, expected[k][0], 0.05) << line;
        EXPECT_NEAR(dy, expected[k][1], 0.05) << line;
    }
    EXPECT_EQ(Ys(run.out).size(), 120u);

    const std::string fits = FitsFixture::Filled(10, 10, 1).Write(dir.file("one.fits"));
    const CliResult refused = Cli({"profile", fits, "--stack"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "Only a SER video can be stacked: please load one first.\n");
}

// The bundled video: the shifts lay each frame back by the opposite of its truth offset.
TEST_F(CliScience, StackOfTheBundledVideoMatchesItsTruth) {
    const std::string video = kSamples + "sample_a0v.ser";
    if (!std::ifstream(video))
        GTEST_SKIP() << "no bundled sample";
    const CliResult run = Cli({"profile", video, "--stack"});
    ASSERT_EQ(run.status, 0) << run.err;
    const double truth[5][2] = {{0, 0}, {0.6, -0.4}, {-0.5, 0.7}, {1, 0.3}, {-0.3, -0.8}};
    std::istringstream lines(run.err);
    for (int k = 0; k < 5; ++k) {
        std::string line;
        std::getline(lines, line);
        int n = -1;
        double dx = 9, dy = 9;
        ASSERT_EQ(std::sscanf(line.c_str(), "frame %d: shift %lf %lf", &n, &dx, &dy), 3) << line;
        EXPECT_NEAR(dx, -truth[k][0], 0.15) << line;
        EXPECT_NEAR(dy, -truth[k][1], 0.15) << line;
    }
}
