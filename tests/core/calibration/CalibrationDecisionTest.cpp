/*
 * Tests DecideCalibration, which turns whether a raw spectrum exists, two pixel/wavelength points
 * and a dispersion box into a refused, one-point or two-point calibration with a zero-order pixel,
 * dispersion and message. It also tests the text readers ReadPixelText and ReadDecimalText. A
 * table of cases checks the kind and message for each input, and the derived numbers whenever the
 * case is not refused. Separate tests check that a two-point line passes through both of its
 * points and that the dispersion equals a single-precision quotient.
 */
#include "core/calibration/CalibrationDecision.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One input set and what DecideCalibration must give for it; zeroOrderPixel and dispersion are
// compared only when kind is not Refused.
struct DecisionCase {
    const char* what;
    CalibrationInputs in;
    CalibrationKind kind;
    double zeroOrderPixel;
    float dispersion;
    const char* message;
};

constexpr auto kRefused = CalibrationKind::Refused;
constexpr auto kTwo = CalibrationKind::TwoPoint;
constexpr auto kOne = CalibrationKind::OnePoint;
// Short aliases for the two refusal messages so the table rows fit on a line.
const char* const kDefine = kDefineCalibrationPointsMessage;
const char* const kInvalid = kInvalidCalibrationMessage;

// in: hasRawSpectrum, p1, w1, p2, w2, d
const DecisionCase kCases[] = {
    {"zero order and a line", {true, 100, 0.f, 600, 5000.f, 0.f}, kTwo, 100, 10.f, ""},
    // 500 - 4861 / 8.51: the zero order keeps its fraction.
    {"two lines", {true, 500, 4861.f, 700, 6563.f, 0.f}, kTwo, -71.2103, 8.51f, ""},
    {"two lines swapped", {true, 700, 6563.f, 500, 4861.f, 0.f}, kTwo, -71.2103, 8.51f, ""},
    {"zero order with dispersion", {true, 120, 0.f, 0, 0.f, 9.5f}, kOne, 120, 9.5f, ""},
    {"zero order at a centre", {true, 150.37, 0.f, 0, 0.f, 8.f}, kOne, 150.37, 8.f, ""},
    {"negative w2 falls to one point", {true, 120, 0.f, 400, -5.f, 9.5f}, kOne, 120, 9.5f, ""},
    {"negative w1 falls to one point and is refused",
     {true, 120, -5.f, 400, 5000.f, 9.5f},
     kRefused,
     0,
     0.f,
     kDefine},
    {"no raw spectrum",
     {false, 100, 0.f, 600, 5000.f, 0.f},
     kRefused,
     0,
     0.f,
     kNoSpectrumToCalibrateMessage},
    {"p1 empty with a full second point",
     {true, 0, 0.f, 600, 5000.f, 2.f},
     kRefused,
     0,
     0.f,
     kDefine},
    {"p1 negative", {true, -4, 0.f, 600, 5000.f, 2.f}, kRefused, 0, 0.f, kDefine},
    {"one point needs the zero order",
     {true, 500, 4861.f, 0, 0.f, 9.5f},
     kRefused,
     0,
     0.f,
     kDefine},
    {"one point needs a dispersion", {true, 120, 0.f, 0, 0.f, 0.f}, kRefused, 0, 0.f, kDefine},
    {"negative dispersion", {true, 120, 0.f, 0, 0.f, -2.f}, kRefused, 0, 0.f, kDefine},
    {"equal pixels", {true, 300, 0.f, 300, 5000.f, 0.f}, kRefused, 0, 0.f, kInvalid},
    {"equal wavelengths", {true, 300, 5000.f, 400, 5000.f, 0.f}, kRefused, 0, 0.f, kInvalid},
    {"zero order beyond int range",
     {true, 1, 1e6f, 2000000000, 1000000.0625f, 0.f},
     kRefused,
     0,
     0.f,
     kInvalid},
    {"infinite dispersion box", {true, 120, 0.f, 0, 0.f, 1.f / 0.f}, kRefused, 0, 0.f, kDefine},
};

// The line of a two-point calibration passes through both points, whatever fraction of a
// column its zero order falls on.
TEST(CalibrationDecision, TwoPointsLandOnTheirWavelengths) {
    const struct {
        double p1;
        float w1;
        double p2;
        float w2;
    } cases[] = {{758, 4861.3f, 970, 6562.8f},
                 {970, 6562.8f, 758, 4861.3f},
                 {3, 1.f, 9, 2.f},
                 {757.66, 4861.3f, 970.35, 6562.8f}};
    // The cases cover both point orders and fractional pixel columns.
    for (const auto& c : cases) {
        const CalibrationDecision d = DecideCalibration({true, c.p1, c.w1, c.p2, c.w2, 0.f});
        ASSERT_EQ(d.kind, kTwo);
        // Pixel p maps to (p - zeroOrderPixel) * dispersion. For 758/4861.3 and 970/6562.8 the
        // dispersion is 1701.5 / 212, about 8.026, and the zero order is about 758 - 605.7 =
        // 152.3.
        EXPECT_NEAR((c.p1 - d.zeroOrderPixel) * d.dispersion, c.w1, 0.01) << c.p1;
        EXPECT_NEAR((c.p2 - d.zeroOrderPixel) * d.dispersion, c.w2, 0.01) << c.p2;
    }
}

TEST(CalibrationDecision, Cases) {
    for (const DecisionCase& c : kCases) {
        const CalibrationDecision d = DecideCalibration(c.in);
        EXPECT_EQ(d.kind, c.kind) << c.what;
        // Wrapping the expected text in std::string makes this compare contents rather than
        // pointers; accepted cases expect an empty message.
        EXPECT_EQ(d.message, std::string(c.message)) << c.what;
        // Refused rows list zeros that are never compared, so the result's numbers are left
        // unchecked.
        if (c.kind != kRefused) {
            EXPECT_NEAR(d.zeroOrderPixel, c.zeroOrderPixel, 1e-4) << c.what;
            EXPECT_FLOAT_EQ(d.dispersion, c.dispersion) << c.what;
        }
    }
}

TEST(CalibrationDecision, TwoPointDispersionIsSinglePrecision) {
    const CalibrationDecision d = DecideCalibration({true, 500, 4861.f, 700, 6563.f, 0.f});
    // Exact equality rather than EXPECT_FLOAT_EQ: the dispersion must be the float quotient of the
    // wavelength gap over the pixel gap.
    EXPECT_EQ(d.dispersion, 1702.f / 200.f);
}

TEST(CalibrationDecision, BoxTexts) {
    struct {
        const char* text;
        double pixel;
        float decimal;
    } cases[] = {
        {"", 0, 0.f},
        {"600", 600, 600.f},
        {"  42abc", 42, 42.f},
        {"6563 - H alpha", 6563, 6563.f},
        {"0 - Zero order", 0, 0.f},
        {"4861.33 - H beta", 4861.33, 4861.33f},
        {"757.66", 757.66, 757.66f},
        {"-12.5", -12.5, -12.5f},
        {"+7", 7, 7.f},
        {"2.5e1x", 25, 25.f},
        {"1e", 1, 1.f},
        {"NL", 0, 0.f},
        {"inf", 0, 0.f},
        {"nan", 0, 0.f},
        {"0x10", 0, 0.f},
        {".5", 0.5, 0.5f},
        {"1e50", 2147483647, 0.f},
        {"99999999999999", 2147483647, 99999999999999.f},
        {"-99999999999999", -2147483648.0, -99999999999999.f},
    };
    // Both readers take the leading number and ignore trailing text, so "6563 - H alpha" reads as
    // 6563. Hex, inf, nan and non-numeric text read as 0. Pixels clamp to the int range, so "1e50"
    // gives 2147483647, while the decimal reader gives 0 for it.
    for (const auto& c : cases) {
        EXPECT_EQ(ReadPixelText(c.text), c.pixel) << c.text;
        EXPECT_EQ(ReadDecimalText(c.text), c.decimal) << c.text;
    }
}

} // namespace
