/*
 * Tests file-name helpers. IsPlainFileName accepts names that stay inside one folder.
 * ListFilesWithExtension lists matching entries sorted without regard to case. FileUrl
 * percent-encodes paths, and IsWebAddress accepts only http and https addresses.
 */
#include "core/base/FileNames.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Refused names are empty or blank-only names, "." and "..", names with either kind of slash, and
// names with control characters. "..." and non-ASCII letters are allowed.
TEST(FileNames, PlainNamesStayInTheirFolder) {
    for (const char* good : {"M 57", "Vega_2024-06-01", "a.b", "...", "ÅÄÖ", " x "})
        EXPECT_TRUE(IsPlainFileName(good)) << good;
    for (const char* bad : {"", "   ", "\t", ".", "..", "../x", "a/b", "/abs", "a\\b", "a\tb",
                            "a\nb", "a\rb", "x\x7f", "x\x01"})
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
}

TEST(FileNames, ListingMatchesTheExtensionWithoutRegardToCase) {
    TempDir dir;
    for (const char* name : {"b.DAT", "a.dat", "c.txt", "dat", ".dat", "x.dat.bak", "Z.Dat"})
        dir.write(name, "1 2\r\n");
    std::filesystem::create_directory(dir.file("folder.dat"));
    // A name must have text before ".dat", so "dat" and ".dat" are skipped, and "x.dat.bak" does
    // not match. The folder "folder.dat" is listed like a file.
    EXPECT_EQ(ListFilesWithExtension(dir.path().string(), "dat"),
              (std::vector<std::string>{"a.dat", "b.DAT", "folder.dat", "Z.Dat"}));
    EXPECT_TRUE(ListFilesWithExtension(dir.file("missing"), "dat").empty());
    EXPECT_TRUE(ListFilesWithExtension(dir.file("a.dat"), "dat").empty()); // not a folder
}

TEST(FileNames, FileAddressesAreEncoded) {
    EXPECT_EQ(FileUrl("/opt/Starlume/Starlume.pdf"), "file:///opt/Starlume/Starlume.pdf");
    // Spaces, '#' and '%' are percent-encoded while '/' is kept. Each UTF-8 byte of a non-ASCII
    // letter is encoded on its own.
    EXPECT_EQ(FileUrl("/home/a b/#1%/x.pdf"), "file:///home/a%20b/%231%25/x.pdf");
    EXPECT_EQ(FileUrl("/Å"), "file:///%C3%85");
}

TEST(FileNames, OnlyWebAddressesGoToTheBrowser) {
    for (const char* good : {"http://www.astrosurf.com/aras/", "HTTPS://example.org/a?b=c"})
        EXPECT_TRUE(IsWebAddress(good)) << good;
    // Refused: a scheme with no host, any other scheme, a blank or line break inside the address,
    // and text with no scheme.
    for (const char* bad :
         {"", "http://", "file:///etc/passwd", "javascript:alert(1)", "ftp://x.org",
          "/usr/bin/xterm", "http://a b", "http://a\nb", "www.example.org"})
        EXPECT_FALSE(IsWebAddress(bad)) << bad;
}

} // namespace
