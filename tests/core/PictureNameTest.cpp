/*
 * Checks IsPictureName against known picture extensions in any case, extension prefixes such as
 * pngx, dots in directory names, double extensions, empty names and a 255-character cut-off.
 */
#include "core/PictureName.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureName, ExtensionPrefixes) {
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {
        {"m57.jpg", true},         {"M57.JPEG", true}, {"a.gif", true},   {"a.png", true},
        {"a.bmp", true},           {"a.tif", true},    {"a.TIFF", true},  {"a.pngx", true},
        {"dir.v2/x.txt", false},   {"a.txt", false},   {"a.fits", false}, {"png", true},
        {"archive.png.gz", false}, {"noext", false},   {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPictureName(c.name), c.accepted) << c.name;
    }
    // Past 255 characters the name is cut before the extension is looked for.
    EXPECT_FALSE(IsPictureName(std::string(260, 'a') + ".png"));
    // A name of 204 characters fits under the cut-off, so its extension is seen.
    EXPECT_TRUE(IsPictureName(std::string(200, 'a') + ".png"));
}

} // namespace
