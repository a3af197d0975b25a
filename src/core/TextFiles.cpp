/*
 * Byte-level reading and line splitting, a replace-by-rename writer, and number parsing and
 * formatting built on from_chars and to_chars so the process locale plays no part. Readers call
 * ReadWholeFile and then SplitLines. ParseLeadingFloat and ParseLeadingInt sit on
 * ParseLeadingDouble and ScanInt. Each failing file call reports through SetError, which ignores a
 * null error pointer, and returns 1.
 */
#include "core/TextFiles.h"

#include "core/FixedText.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <random>

namespace fs = std::filesystem;

namespace {

// The same set as C's isspace in the "C" locale, without depending on the process locale.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string Reason() {
    return std::strerror(errno);
}

void SetError(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
}

// Closes the file on every early exit. The writer releases the file so it can check fclose's own
// result.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

int ReadWholeFile(const std::string& path, std::string& bytes, std::string* error) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        SetError(error, "Cannot read " + path + ": it is a folder");
        return 1;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, "Cannot open " + path + ": " + Reason());
        return 1;
    }
    try {
        // Reads to end of file. A read failure sets badbit, which is checked below.
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::bad_alloc&) {
        bytes.clear();
        SetError(error, "Not enough memory to read " + path);
        return 1;
    }
    if (in.bad()) {
        SetError(error, "Cannot read " + path);
        return 1;
    }
    return 0;
}

std::vector<TextLine> SplitLines(const std::string& bytes) {
    std::vector<TextLine> lines;
    // A byte-order mark, as some Windows editors put at the start of a UTF-8 file, is not text.
    std::size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (start < bytes.size()) {
        const std::size_t newline = bytes.find('\n', start);
        const bool hasLineEnd = newline != std::string::npos;
        std::size_t end = hasLineEnd ? newline : bytes.size();
        // Only a '\r' directly before '\n' is dropped. A lone '\r', or one ending an unterminated
        // last line, stays in the text.
        if (hasLineEnd && end > start && bytes[end - 1] == '\r') {
            --end;
        }
        const std::size_t length = end - start;
        TextLine line;
        // wasCut compares the full byte length. The kept text is the prefix that Utf8PrefixLength
        // allows within kMaxLineLength.
        line.wasCut = length > kMaxLineLength;
        const std::string_view whole(bytes.data() + start, length);
        line.text = std::string(whole.substr(0, Utf8PrefixLength(whole, kMaxLineLength)));
        line.hasLineEnd = hasLineEnd;
        lines.push_back(std::move(line));
        // After a last line without '\n' the loop ends. A file ending in '\n' gives no empty last
        // line, and empty bytes give no lines at all.
        start = hasLineEnd ? newline + 1 : bytes.size();
    }
    return lines;
}

int WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error) {
    std::error_code ec;
    fs::path target(path);
    if (fs::is_symlink(target, ec)) {
        // Replace what the link points at, not the link itself.
        fs::path resolved = fs::canonical(target, ec);
        if (!ec) {
            target = resolved;
        }
    }
    fs::path folder = target.parent_path();
    // A bare file name has no parent, so the temporary goes in the current folder. rename needs
    // the temporary and the target on the same file system.
    if (folder.empty()) {
        folder = ".";
    }

    std::random_device random;
    fs::path temp;
    FilePtr file;
    // Up to 20 random names are tried. The "x" mode makes fopen fail with EEXIST rather than reuse
    // an existing file, and any other error ends the search at once.
    for (int attempt = 0; attempt < 20 && !file; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        temp = folder / ("." + target.filename().string() + ".tmp" + suffix);
        file.reset(std::fopen(temp.string().c_str(), "wbx"));
        if (!file && errno != EEXIST) {
            break;
        }
    }
    if (!file) {
        SetError(error, "Cannot create " + path + ": " + Reason());
        return 1;
    }

    bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    written = std::fflush(file.get()) == 0 && written;
    // release hands the FILE to fclose, so the closer cannot close it a second time. fclose can
    // still fail on data the flush left buffered.
    const int closed = std::fclose(file.release());
    if (!written || closed != 0) {
        SetError(error, "Cannot write " + path + ": " + Reason());
        fs::remove(temp, ec);
        return 1;
    }

    // Keep the permissions of the file being replaced.
    const fs::file_status old = fs::status(target, ec);
    // A file that is newly created keeps the permissions fopen gave the temporary.
    if (!ec && fs::exists(old)) {
        fs::permissions(temp, old.permissions(), ec);
    }
    // Renaming over an existing target replaces it, so readers see either the old bytes or the new
    // ones.
    fs::rename(temp, target, ec);
    if (ec) {
        SetError(error, "Cannot replace " + path + ": " + ec.message());
        fs::remove(temp, ec);
        return 1;
    }
    return 0;
}

double ParseLeadingDouble(const char* text) {
    if (text == nullptr) {
        return 0.0;
    }
    const char* p = text;
    while (*p != '\0' && IsBlank(*p)) {
        ++p;
    }
    // from_chars does not accept a leading '+', so it is taken off here. "+-5" and "++5" then read
    // as 0.
    if (*p == '+') {
        ++p;
        if (*p == '-' || *p == '+') {
            return 0.0;
        }
    }
    const char* end = p + std::strlen(p);
    double value = 0.0;
    const auto result = std::from_chars(p, end, value, std::chars_format::general);
    // No digits at all, as in "abc" or an empty text, reads as 0.
    if (result.ec == std::errc::invalid_argument) {
        return 0.0;
    }
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: saturate as strtod does.
        const bool negative = *p == '-';
        const char* exponent =
            std::find_if(p, result.ptr, [](char c) { return c == 'e' || c == 'E'; });
        // A '-' after the exponent marks a value too small for a double: "1e-400" gives 0 and
        // "1e400" gives infinity, each with the number's sign.
        const bool underflow =
            exponent != result.ptr && exponent + 1 < result.ptr && exponent[1] == '-';
        const double magnitude = underflow ? 0.0 : HUGE_VAL;
        return negative ? -magnitude : magnitude;
    }
    return value;
}

float NarrowToFloat(double value) {
    if (value > FLT_MAX) {
        return HUGE_VALF;
    }
    if (value < -FLT_MAX) {
        return -HUGE_VALF;
    }
    return static_cast<float>(value);
}

float ParseLeadingFloat(const char* text) {
    return NarrowToFloat(ParseLeadingDouble(text));
}

bool ScanInt(const char*& cursor, long long& value) {
    const char* p = cursor;
    while (*p != '\0' && IsBlank(*p)) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // A sign with no digit after it, as in "-x", is not a number, and the cursor stays where it
    // was.
    if (*p < '0' || *p > '9') {
        return false;
    }
    long long magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const int digit = *p - '0';
        // The value saturates at LLONG_MAX but the loop keeps reading digits, so the cursor still
        // ends after the whole number.
        if (magnitude > (LLONG_MAX - digit) / 10) {
            magnitude = LLONG_MAX;
        } else {
            magnitude = magnitude * 10 + digit;
        }
    }
    value = negative ? -magnitude : magnitude;
    cursor = p;
    return true;
}

int ParseLeadingInt(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    long long value = 0;
    if (!ScanInt(text, value)) {
        return 0;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

std::string FormatFixed(double value, int decimals) {
    // A finite double's integer part has at most 309 digits, so a few decimals fit. Text that does
    // not fit gives "0".
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        return "0";
    }
    return std::string(buffer, result.ptr);
}
