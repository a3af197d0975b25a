// The stellar properties calculator's results from a spectral-types catalog.
#include "core/analysis/StellarProperties.h"

#include <gtest/gtest.h>

namespace {

// Parses the XML text and fails the running test on a parse error, but still returns whatever
// ReadSpectralTypes reads from the document.
std::vector<SpectralType> Types(const std::string& xml) {
    XmlDocument doc;
    EXPECT_EQ(doc.ParseText(xml), 0) << doc.GetError();
    return ReadSpectralTypes(doc);
}

// The entries exercise attribute names in any letter case (Lum, lum, TEMP) and commas as thousands
// separators. They also include an entry with no Temp, one with no class, a negative Lum and a
// Temp of 0. A second G2v is listed, and the results expect only the first G2v to be used.
const char kCatalog[] = "<spectraltypes>"
                        "<spectraltype class=\"G2v\" Lum=\"1\" Temp=\"5800\"/>"
                        "<spectraltype class=\"A0v\" lum=\"100\" TEMP=\"10,000\"/>"
                        "<spectraltype class=\"B0i\" Lum=\"1,200\" Temp=\"26,000\"/>"
                        "<spectraltype class=\"K0iii\" Lum=\"60\"/>"
                        "<spectraltype Lum=\"5\" Temp=\"6000\"/>"
                        "<spectraltype class=\"dark\" Lum=\"-2\" Temp=\"3000\"/>"
                        "<spectraltype class=\"cold\" Lum=\"2\" Temp=\"0\"/>"
                        "<spectraltype class=\"G2v\" Lum=\"9\" Temp=\"9999\"/>"
                        "</spectraltypes>";

// The expected strings fit these relations. For A0v with magnitude 5, the absolute magnitude is
// 4.83 − 2.512 × log10(100) = −0.194, shown as −0.19. The distance is 10^((5 + 0.194) / 5 + 1) ≈
// 109.35, and the radius is √100 × (5800 / 10000)² ≈ 3.36. Without a magnitude, only temperature
// and luminosity are filled. With unreadable text the magnitude is 0, giving a distance of 10.93.
TEST(StellarProperties, Results) {
    const std::vector<SpectralType> types = Types(kCatalog);
    const struct {
        const char *type, *magnitude, *temperature, *absolute, *luminosity, *distance, *radius;
    } cases[] = {
        {"G2v", "4.83", "5800", "4.83", "1.000", "10.00", "1.00"},    // the Sun; first G2v
        {"A0v", "5", "10000", "-0.19", "100.000", "109.35", "3.36"},  // factor 2.512, not 2.5
        {"B0i", "", "26000", "", "1200.000", "", ""},                 // commas; no magnitude
        {"A0v", "abc", "10000", "-0.19", "100.000", "10.93", "3.36"}, // not a number reads 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.magnitude);
        const StellarProperties p = ComputeStellarProperties(types, c.type, c.magnitude);
        EXPECT_FALSE(p.notFound);
        EXPECT_EQ(p.temperature, c.temperature);
        EXPECT_EQ(p.absoluteMagnitude, c.absolute);
        EXPECT_EQ(p.luminosity, c.luminosity);
        EXPECT_EQ(p.distance, c.distance);
        EXPECT_EQ(p.radius, c.radius);
    }
}

// Matching is exact on the whole class text. A missing type reports luminosity −1.000. A type
// whose Lum is negative or whose Temp is 0 is also flagged not found, but its own Lum is shown.
TEST(StellarProperties, UnknownTypes) {
    const std::vector<SpectralType> types = Types(kCatalog);
    // Not in the catalog, another letter case, partial text, no Temp; then a negative Lum and
    // a Temp of 0, whose luminosity is shown with the message.
    const std::pair<const char*, const char*> cases[] = {{"X9v", "-1.000"},  {"g2v", "-1.000"},
                                                         {"G", "-1.000"},    {"K0iii", "-1.000"},
                                                         {"dark", "-2.000"}, {"cold", "2.000"}};
    for (const auto& [type, luminosity] : cases) {
        SCOPED_TRACE(type);
        const StellarProperties p = ComputeStellarProperties(types, type, "5");
        EXPECT_TRUE(p.notFound);
        EXPECT_EQ(p.luminosity, luminosity);
        EXPECT_EQ(p.temperature + p.absoluteMagnitude + p.distance + p.radius, "");
    }
    // An empty catalog behaves like an unknown type.
    const StellarProperties none = ComputeStellarProperties({}, "G2v", "5");
    EXPECT_TRUE(none.notFound);
    EXPECT_EQ(none.luminosity, "-1.000");
}

// An empty type is not an error: nothing is flagged and every text stays empty.
TEST(StellarProperties, EmptyTypeShowsNothing) {
    const StellarProperties p = ComputeStellarProperties(Types(kCatalog), "", "5");
    EXPECT_FALSE(p.notFound);
    EXPECT_EQ(p.temperature + p.absoluteMagnitude + p.luminosity + p.distance + p.radius, "");
}

// A luminosity of 0, unlike a negative one, counts as found, and both distance and radius come out
// as 0.00.
TEST(StellarProperties, ZeroLuminosityPasses) {
    const StellarProperties p = ComputeStellarProperties(
        Types("<t><s class=\"n\" Lum=\"0\" Temp=\"5800\"/></t>"), "n", "1");
    EXPECT_FALSE(p.notFound);
    EXPECT_EQ(p.luminosity, "0.000");
    EXPECT_EQ(p.distance, "0.00");
    EXPECT_EQ(p.radius, "0.00");
}

} // namespace
