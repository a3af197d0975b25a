#pragma once
// Runs CFITSIO's own checker, fitsverify, on a file; tests skip when it is not installed.
#include "support/TempDir.h"

#include <cstdlib>
#include <string>

namespace fitsverify {

inline bool Available() {
    return std::system("command -v fitsverify >/dev/null 2>&1") == 0;
}

// The checker's report; `clean` when it found neither errors nor warnings.
struct Report {
    bool clean = false;
    std::string text;
};

inline Report Check(const std::string& path, const TempDir& scratch) {
    const std::string out = scratch.file("fitsverify.txt");
    const std::string command = "fitsverify '" + path + "' >'" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    Report r;
    r.text = TempDir::read(out);
    r.clean = status == 0 &&
              r.text.find("Verification found 0 warning(s) and 0 error(s)") != std::string::npos;
    return r;
}

} // namespace fitsverify
