// The name and format of an exported graph picture.
#include "core/graph/GraphPictureFile.h"

#include <gtest/gtest.h>

namespace {

// Each case pairs the name typed in the save dialog and the dialog's filter with the expected path
// and format. An extension counts, in either case, only at the very end of the file name, so
// "plot.svg.bak" and a folder named "d.svg" get the filter's extension appended.
TEST(GraphPictureFile, TheExtensionDecidesElseTheFilter) {
    using F = GraphPictureFormat;
    const struct {
        const char* chosen;
        F filter;
        const char* path;
        F format;
    } cases[] = {
        {"/d/plot.png", F::Svg, "/d/plot.png", F::Png},
        {"/d/plot.SVG", F::Png, "/d/plot.SVG", F::Svg},
        {"/d/plot", F::Svg, "/d/plot.svg", F::Svg},
        {"/d/plot", F::Png, "/d/plot.png", F::Png},
        {"/d/plot.svg.bak", F::Png, "/d/plot.svg.bak.png", F::Png},
        {"/d.svg/plot", F::Png, "/d.svg/plot.png", F::Png},
    };
    for (const auto& c : cases) {
        const GraphPictureFile f = ChooseGraphPictureFile(c.chosen, c.filter);
        EXPECT_EQ(f.path, c.path);
        EXPECT_EQ(f.format, c.format) << c.chosen;
    }
}

} // namespace
