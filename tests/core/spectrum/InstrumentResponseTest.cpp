/*
 * Tests for the instrument-response code: building an IR curve as the smoothed ratio of a
 * calibrated spectrum to a reference over a chosen range, checking the typed request, listing and
 * reading curve files from the user's and the shipped folders, and dividing a spectrum by a curve.
 * `Flat` builds evenly spaced test spectra with one constant value.
 */
#include "core/spectrum/InstrumentResponse.h"

#include "core/base/UserFiles.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Points x = from, from + step, ... up to `to`, all with the value y.
Spectrum Flat(float from, float to, float step, float y) {
    Spectrum s;
    // The capacity is the number of steps plus one, e.g. 3800 to 7200 in steps of 10 gives 341.
    // The loop bound adds half a step so that float rounding in `x` still lets the last point in.
    s.Init("series", static_cast<int>((to - from) / step) + 1);
    for (float x = from; x <= to + step / 2; x += step)
        s.AddPoint(x, y);
    return s;
}

void ExpectRange(const Spectrum& s, float lo, float hi) {
    float min = 0, max = 0;
    s.GetXRange(min, max);
    EXPECT_FLOAT_EQ(min, lo);
    EXPECT_FLOAT_EQ(max, hi);
}

// A calibrated value of 6 over a reference value of 2 gives 3 everywhere. The 301 points are the
// calibrated spectrum's points from 4000 to 7000 at steps of 10, not the reference's points at
// steps of 5.
TEST(InstrumentResponse, CurveCoversOnlyTheChosenRange) {
    const Spectrum calibrated = Flat(3800, 7200, 10, 6.0f);
    const Spectrum reference = Flat(3500, 9000, 5, 2.0f);
    Spectrum curve;
    std::string message;
    ASSERT_EQ(MakeIRCurve(calibrated, reference, 4000, 7000, curve, message), 0) << message;
    EXPECT_EQ(curve.count(), 301);
    ExpectRange(curve, 4000, 7000);
    for (int i = 0; i < curve.count(); ++i)
        ASSERT_FLOAT_EQ(curve.points()[i].y, 3.0f) << i;
    EXPECT_TRUE(message.empty());
}

TEST(InstrumentResponse, WhereTheReferenceIsNotPositiveTheCalibratedValueStays) {
    // 100 points; the reference is 3 up to x = 50 and -10 above, so its smoothed copy is
    // negative over the upper end: there the curve keeps the smoothed calibrated 6.
    Spectrum calibrated = Flat(1, 100, 1, 6.0f);
    Spectrum reference = Flat(1, 100, 1, 3.0f);
    for (int i = 50; i < 100; ++i)
        reference.points()[i].y = -10.0f;
    Spectrum curve;
    std::string message;
    ASSERT_EQ(MakeIRCurve(calibrated, reference, 1, 100, curve, message), 0) << message;
    ASSERT_EQ(curve.count(), 100);
    // Point 0 (x = 1) lies where the smoothed reference is still 3, so it gets 6 / 3 = 2. Point 99
    // lies where the reference is negative and keeps 6.
    EXPECT_FLOAT_EQ(curve.points()[0].y, 2.0f);
    EXPECT_FLOAT_EQ(curve.points()[99].y, 6.0f);
}

TEST(InstrumentResponse, TheRatioIsSmoothedAgainOverFifteenPoints) {
    // Equal inputs give a ratio of 1. A step in the calibrated values is spread by the first
    // pass over 15 points on either side, and by the pass over the ratio 15 points further.
    Spectrum calibrated = Flat(1, 200, 1, 1.0f);
    Spectrum reference = Flat(1, 200, 1, 1.0f);
    Spectrum curve;
    std::string message;
    ASSERT_EQ(MakeIRCurve(calibrated, reference, 1, 200, curve, message), 0);
    for (int i = 0; i < curve.count(); ++i)
        ASSERT_FLOAT_EQ(curve.points()[i].y, 1.0f);
    for (int i = 100; i < 200; ++i)
        calibrated.points()[i].y = 32.0f;
    ASSERT_EQ(MakeIRCurve(calibrated, reference, 1, 200, curve, message), 0);
    // The step lies between points 99 and 100. The first pass of ±15 moves the change to points 85
    // to 114, and the second pass spreads it to points 70 to 129. So 69 is untouched, 70 has
    // risen, 129 is still below 32 and 130 is fully 32.
    EXPECT_FLOAT_EQ(curve.points()[69].y, 1.0f);
    EXPECT_GT(curve.points()[70].y, 1.0f);
    EXPECT_LT(curve.points()[129].y, 32.0f);
    EXPECT_FLOAT_EQ(curve.points()[130].y, 32.0f);
}

// The calibrated spectrum covers 3800 to 4500 and the reference covers 5000 to 6000. So 3000 to
// 7000 meets no point common to both, and 3900 to 4400 holds no reference point. A start at or
// above the stop is refused before either check.
TEST(InstrumentResponse, RangesWithoutACurveAreRefused) {
    const Spectrum calibrated = Flat(3800, 4500, 10, 6.0f);
    const Spectrum reference = Flat(5000, 6000, 5, 2.0f);
    const struct {
        float start, stop;
        const char* message;
    } cases[] = {
        {7000, 4000, kIRRangeOrderMessage}, // the order is compared
        {5000, 5000, kIRRangeOrderMessage},
        {3000, 7000, kIRNoOverlapMessage}, // the spectra do not meet
        {3900, 4400, kIRNoOverlapMessage}, // no reference point in the range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        // The curve holds data beforehand, so `HasData` being false shows that each refusal
        // empties it.
        Spectrum curve = Flat(1, 2, 1, 1);
        std::string message;
        EXPECT_EQ(MakeIRCurve(calibrated, reference, c.start, c.stop, curve, message), 1);
        EXPECT_EQ(message, c.message);
        EXPECT_FALSE(curve.HasData());
    }
}

// The name must hold more than white space, and a name with a path separator, "." or "..", a tab
// or a newline is refused as a save failure. Start and stop must parse to positive finite numbers.
// "5000" and "5000.0" count as equal and are refused as out of order. On any refusal
// `request.name` stays empty.
TEST(InstrumentResponse, RequestChecks) {
    const struct {
        const char *name, *start, *stop, *message;
    } cases[] = {
        {"", "4000", "7000", kIRNameMissingMessage},
        {"  \t", "4000", "7000", kIRNameMissingMessage},
        {"vega", "", "7000", kIRRangeMissingMessage},
        {"vega", "0", "7000", kIRRangeMissingMessage},
        {"vega", "4000", "-1", kIRRangeMissingMessage},
        {"vega", "abc", "7000", kIRRangeMissingMessage},
        {"vega", "nan", "7000", kIRRangeMissingMessage},
        {"vega", "4000", "inf", kIRRangeMissingMessage},
        {"vega", "7000", "4000", kIRRangeOrderMessage},
        {"vega", "5000", "5000.0", kIRRangeOrderMessage},
        {"../vega", "4000", "7000", kIRSaveFailedMessage},
        {"a/b", "4000", "7000", kIRSaveFailedMessage},
        {"a\\b", "4000", "7000", kIRSaveFailedMessage},
        {"..", "4000", "7000", kIRSaveFailedMessage},
        {".", "4000", "7000", kIRSaveFailedMessage},
        {"a\tb", "4000", "7000", kIRSaveFailedMessage},
        {"a\nb", "4000", "7000", kIRSaveFailedMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.start + "|" + c.stop);
        IRCurveRequest request;
        EXPECT_EQ(CheckIRCurveRequest(c.name, c.start, c.stop, request), c.message);
        EXPECT_TRUE(request.name.empty());
    }
    IRCurveRequest request;
    // Leading spaces and trailing text after the number, as in " 4861.33 A", are accepted.
    EXPECT_EQ(CheckIRCurveRequest("Vega 2024 C8", " 4861.33 A", "7000", request), "");
    EXPECT_EQ(request.name, "Vega 2024 C8");
    EXPECT_FLOAT_EQ(request.start, 4861.33f);
    EXPECT_FLOAT_EQ(request.stop, 7000.0f);
}

// Only `.dat` files count, in any letter case, so notes.txt is left out. Each name is listed once,
// in name order. The user's Vega.dat is read in place of the shipped one.
TEST(InstrumentResponse, LoadListsTheUsersAndTheShippedCurvesTheUsersCopyWinning) {
    TempDir dir;
    UserFiles files;
    files.dataFolder = dir.file("data");
    files.resourcesFolder = dir.file("shipped");
    std::filesystem::create_directories(dir.file("shipped/InstrumentResponse"));
    std::filesystem::create_directories(dir.file("data/InstrumentResponse"));
    dir.write("shipped/InstrumentResponse/Vega.dat", "shipped vega");
    dir.write("shipped/InstrumentResponse/Altair.DAT", "shipped altair");
    dir.write("shipped/InstrumentResponse/notes.txt", "not a curve");
    dir.write("data/InstrumentResponse/Vega.dat", "own vega");
    dir.write("data/InstrumentResponse/Deneb.dat", "own deneb");
    EXPECT_EQ(ListIRCurves(files),
              (std::vector<std::string>{"Altair.DAT", "Deneb.dat", "Vega.dat"}));
    EXPECT_EQ(TempDir::read(IRCurveReadPath(files, "Vega.dat")), "own vega");
    EXPECT_EQ(TempDir::read(IRCurveReadPath(files, "Altair.DAT")), "shipped altair");
    EXPECT_EQ(TempDir::read(IRCurveReadPath(files, "Deneb.dat")), "own deneb");

    // Without a user's folder the shipped curves are listed alone.
    files.dataFolder = dir.file("nobody");
    EXPECT_EQ(ListIRCurves(files), (std::vector<std::string>{"Altair.DAT", "Vega.dat"}));
}

// A curve file beyond the capacity would be cut without a word: it is refused, and a curve that
// long is not made either.
TEST(InstrumentResponse, CurvesBeyond4196PointsAreRefused) {
    TempDir dir;
    std::string text;
    // 4196 lines of tab-separated x and y values: exactly the capacity, which is accepted.
    for (int i = 0; i < 4196; ++i)
        text += std::to_string(3000 + i) + "\t1.5\r\n";
    Spectrum curve;
    std::string error;
    ASSERT_EQ(ReadIRCurve(dir.write("full.dat", text), curve, &error), 0) << error;
    EXPECT_STREQ(curve.name(), "IR curve");
    EXPECT_EQ(curve.count(), 4196);
    EXPECT_FLOAT_EQ(curve.points()[4195].x, 3000.0f + 4195.0f);
    // One line more is refused with the message naming the file, and the curve is left empty.
    const std::string longer = dir.write("long.dat", text + "9999\t1.5\r\n");
    EXPECT_EQ(ReadIRCurve(longer, curve, &error), 1);
    EXPECT_EQ(error, "The IR curve '" + longer +
                         "' holds more than 4196 points, the most a curve may hold: make it from "
                         "a narrower range.");
    EXPECT_FALSE(curve.HasData());
    // A file whose second line has no y value is refused, and so is a path with no file behind it.
    EXPECT_EQ(ReadIRCurve(dir.write("one.dat", "4000 1\r\n4001\r\n"), curve), 1);
    EXPECT_EQ(ReadIRCurve(dir.file("missing.dat"), curve), 1);

    std::string message;
    // The range 1 to 5000 at steps of 1 would give 5000 points, so the curve is refused before it
    // is made.
    EXPECT_EQ(MakeIRCurve(Flat(1, 5000, 1, 6.0f), Flat(1, 5000, 1, 2.0f), 1, 5000, curve, message),
              1);
    EXPECT_EQ(message, "The IR curve would hold 5000 points, more than the 4196 a curve file may "
                       "hold.\nPlease choose a narrower range.");
}

// An unreadable reference arrives empty, a blank one as zeros: neither is a range problem.
TEST(InstrumentResponse, EmptyOrZeroReferencesSayWhatIsWrong) {
    // An empty reference, an empty calibrated spectrum and an all-zero reference each get their
    // own message, even though the range 3900 to 4400 lies within the data.
    const Spectrum calibrated = Flat(3800, 4500, 10, 6.0f);
    const struct {
        const char* what;
        Spectrum calibrated;
        Spectrum reference;
        const char* message;
    } cases[] = {
        {"unreadable reference", calibrated, Spectrum(), kIRNoReferenceMessage},
        {"no calibrated spectrum", Spectrum(), Flat(3800, 4500, 10, 1.0f), kIRNoCalibratedMessage},
        {"reference all zero", calibrated, Flat(3800, 4500, 10, 0.0f),
         kIRReferenceNotPositiveMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Spectrum curve;
        std::string message;
        EXPECT_EQ(MakeIRCurve(c.calibrated, c.reference, 3900, 4400, curve, message), 1);
        EXPECT_EQ(message, c.message);
    }
}

// A curve that does not meet the spectrum would leave an empty corrected spectrum.
TEST(InstrumentResponse, CorrectionRefusesACurveThatMissesTheSpectrum) {
    const Spectrum calibrated = Flat(3800, 4500, 10, 6.0f);
    Spectrum corrected;
    std::string error;
    // The curve covers 6000 to 7000 and the spectrum covers 3800 to 4500, so no wavelength is
    // shared. A curve starting at 4400 shares 4400 to 4500 and is accepted.
    EXPECT_EQ(CorrectForInstrument(calibrated, Flat(6000, 7000, 1, 3.0f), corrected, &error), 1);
    EXPECT_EQ(error, "The IR curve shares no wavelength with the spectrum: apply a curve made for "
                     "this spectrum's range.");
    EXPECT_EQ(CorrectForInstrument(calibrated, Flat(4400, 7000, 1, 3.0f), corrected, &error), 0);
}

// The corrected spectrum keeps the calibrated points inside the curve's 4000 to 7000, which is 301
// points at steps of 10. Each point is 6 divided by the curve's 3, giving 2. Curve point 1000 is x
// = 5000, which is corrected point 100; there the curve is 0, so the value 6 is kept.
TEST(InstrumentResponse, CorrectionDividesByTheUnscaledCurveInItsRange) {
    const Spectrum calibrated = Flat(3800, 7200, 10, 6.0f);
    Spectrum curve = Flat(4000, 7000, 1, 3.0f);
    curve.points()[1000].y = 0.0f; // x = 5000: not divided
    Spectrum corrected;
    ASSERT_EQ(CorrectForInstrument(calibrated, curve, corrected), 0);
    ExpectRange(corrected, 4000, 7000);
    EXPECT_EQ(corrected.count(), 301);
    EXPECT_FLOAT_EQ(corrected.points()[0].y, 2.0f);
    EXPECT_FLOAT_EQ(corrected.points()[100].y, 6.0f);
    EXPECT_FLOAT_EQ(corrected.points()[300].y, 2.0f);
}

} // namespace
