#include "core/base/ApplicationFolder.h"

#include <gtest/gtest.h>

TEST(ApplicationFolder, FromExecutablePath) {
    struct Case {
        const char* executable;
        const char* folder;
    };
    const Case cases[] = {
        {"/Apps/Star/Starlume", "/Apps/Star"},
        {"/Src/Star/vc_mswu/Starlume", "/Src/Star"},
        {"/Src/Star/vc_mswud/Starlume", "/Src/Star"},
        // Cut inside a longer folder name, then at the separator before it: the root.
        {"/vc_mswu_old/bin/x", ""},
        {"/home/u/vc_mswud_x/vc_mswu/bin/x", "/home/u"},
        {"/Apps/Star/", "/Apps/Star"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.folder, ApplicationFolderFromExecutable(c.executable)) << c.executable;
    }
}
