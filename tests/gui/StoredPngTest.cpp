// The temporary pictures' encoder: what it writes must decode (checksums included) to exactly
// the picture given, for rows shorter and longer than one stored block and across IDAT chunks.
#include "support/TempDir.h"
#include "views/StoredPng.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

TEST(StoredPng, DecodesToTheSamePicture) {
    struct Case {
        int width;
        int height;
    };
    // 1 x 1; a row of 65535 bytes minus the filter byte's share; rows longer than a block; a
    // picture of several IDAT chunks.
    const Case cases[] = {{1, 1}, {7, 3}, {21845, 2}, {22000, 3}, {700, 600}};
    std::mt19937 random(7);
    TempDir dir;
    for (const Case& c : cases) {
        std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(c.width) * c.height);
        for (std::uint8_t& b : rgb) {
            b = static_cast<std::uint8_t>(random());
        }
        const std::string path = dir.file("p.png");
        std::FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        ASSERT_TRUE(WriteStoredPng(out, c.width, c.height, rgb.data()));
        ASSERT_EQ(std::fclose(out), 0);
        wxImage decoded;
        {
            wxLogNull quiet;
            ASSERT_TRUE(decoded.LoadFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG))
                << c.width << " x " << c.height;
        }
        ASSERT_EQ(decoded.GetWidth(), c.width);
        ASSERT_EQ(decoded.GetHeight(), c.height);
        EXPECT_FALSE(decoded.HasAlpha());
        EXPECT_TRUE(std::equal(rgb.begin(), rgb.end(), decoded.GetData()))
            << c.width << " x " << c.height;
    }
    EXPECT_FALSE(WriteStoredPng(nullptr, 1, 1, nullptr));
}
