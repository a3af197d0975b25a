// The user's manual ships next to the executables, where "Help > User's manual" looks for it.
#include <gtest/gtest.h>

#include "support/TempDir.h"

#include <filesystem>
#include <string>

namespace {

TEST(ShippedManual, IsAPdfInTheApplicationFolder) {
    const std::filesystem::path built =
        std::filesystem::path(STARLUME_CLI_PATH).parent_path() / "Starlume.pdf";
    const std::string source = std::string(STARLUME_SOURCE_DIR) + "/docs/Starlume.pdf";
    for (const std::string& path : {source, built.string()}) {
        SCOPED_TRACE(path);
        const std::string bytes = TempDir::read(path);
        ASSERT_GT(bytes.size(), 10000u);
        EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
        EXPECT_NE(bytes.find("%%EOF", bytes.size() - 1024), std::string::npos);
    }
}

} // namespace
