// The Doppler shift calculator's results and its "Add" checks.
#include "core/analysis/DopplerShift.h"

#include <gtest/gtest.h>

namespace {

TEST(DopplerShift, Results) {
    const struct {
        const char *shifted, *rest, *shift, *z, *velocity, *distance;
    } cases[] = {
        {"6570", "6563", "7.0", "0.0011", "320", "4 Mpc or 14 Mly"},
        {"6555", "6563", "-8.0", "0.0012", "-365", "5 Mpc or 16 Mly"}, // |z|, signed velocity
        {"6562.8", "6562.8", "0.0", "0.0000", "0", "0 Mpc or 0 Mly"},
        {" 5000 A", "4861.3 - H beta", "138.7", "0.0285", "8554", "117 Mpc or 382 Mly"},
        {"9000", "4500", "4500.0", "1.0000", "299792", "4107 Mpc or 13388 Mly"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shifted) + " / " + c.rest);
        const DopplerResult r = ComputeDopplerShift(c.shifted, c.rest);
        EXPECT_TRUE(r.valid);
        EXPECT_EQ(r.shiftText, c.shift);
        EXPECT_EQ(r.zText, c.z);
        EXPECT_EQ(r.velocityText, c.velocity);
        EXPECT_EQ(r.distanceText, c.distance);
    }
}

// The stored figures must equal float arithmetic exactly, not merely within a tolerance. Only the
// light-year step multiplies by 3.26 in double before narrowing back to float.
TEST(DopplerShift, SinglePrecisionArithmetic) {
    const DopplerResult r = ComputeDopplerShift("6570", "6563");
    const float z = 7.0f / 6563.0f;
    EXPECT_EQ(r.z, z);
    EXPECT_EQ(r.velocity, z * 299792.0f);
    EXPECT_EQ(r.distanceMpc, z * 299792.0f / 73.0f);
    EXPECT_EQ(r.distanceMly, static_cast<float>(static_cast<double>(r.distanceMpc) * 3.26));
}

// Each of these inputs leaves the result invalid with all four texts empty: empty or non-numeric
// text, a negative or NaN rest wavelength, or a zero shifted wavelength.
TEST(DopplerShift, MissingInputsGiveNoResults) {
    for (const auto& [shifted, rest] : {std::pair<const char*, const char*>{"", "6563"},
                                        {"6570", ""},
                                        {"abc", "6563"},
                                        {"6570", "-6563"},
                                        {"0", "6563"},
                                        {"6570", "nan"}}) {
        SCOPED_TRACE(std::string(shifted) + " / " + rest);
        const DopplerResult r = ComputeDopplerShift(shifted, rest);
        EXPECT_FALSE(r.valid);
        EXPECT_EQ(r.shiftText + r.zText + r.velocityText + r.distanceText, "");
    }
}

// An empty return means the shift may be added. The wavelength check runs before the label check,
// so a zero wavelength with no label still reports the wavelength message.
TEST(DopplerShift, AddChecks) {
    EXPECT_EQ(CheckDopplerPlot("6570", "", "Ha"),
              "You must specify a rest and shifted wavelength.");
    EXPECT_EQ(CheckDopplerPlot("0", "6563", ""), "You must specify a rest and shifted wavelength.");
    EXPECT_EQ(CheckDopplerPlot("6570", "6563", ""), "Please provide a label for this shift.");
    EXPECT_EQ(CheckDopplerPlot("6570", "6563", "Ha"), "");
}

TEST(DopplerShift, PickedWavelengthsWithOneDecimal) {
    EXPECT_EQ(FormatPickedWavelength(6562.8125f), "6562.8");
    EXPECT_EQ(FormatPickedWavelength(4861.25f), "4861.2"); // halfway: to even, as printf
    EXPECT_EQ(FormatPickedWavelength(-250.0f), "-250.0");
}

} // namespace
