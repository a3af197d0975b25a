// A file's kind is read from its own name: dots in the names of the folders above it do not
// count.
#include "core/base/FileNames.h"
#include "core/frames/ImageViewGeometry.h"
#include "sources/FitsImage.h"
#include "sources/SerFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileKind, OnlyTheFileNameDecides) {
    const struct {
        const char* path;
        bool ser, fits, picture;
    } cases[] = {
        {"/data/obs.series/m57.fits", false, true, false},
        {"/data/obs.series/m57.FIT", false, true, false},
        {"/home/me/my.fitness/vega.png", false, false, true},
        {"/home/me/my.fitness/notes.txt", false, false, false},
        {"/videos.fit/night.ser", true, false, false},
        {"capture.fits.ser", true, true, false}, // both in one name: the callers test SER first
        {"/data/run.ser/", false, false, false},
        {"relative.ser.d/frame.tif", false, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SerFile::IsSerName(c.path), c.ser) << c.path;
        EXPECT_EQ(FitsImage::IsFitsName(c.path), c.fits) << c.path;
        EXPECT_EQ(IsPictureName(c.path), c.picture) << c.path;
    }
    EXPECT_EQ(FileNamePart("/a.b/c.d"), "c.d");
    EXPECT_EQ(FileNamePart("plain"), "plain");
    EXPECT_EQ(FileNamePart("dir/"), "");
}

} // namespace
