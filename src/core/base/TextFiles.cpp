/*
 * Reads, splits, writes and parses the program's text files. ReadWholeFile loads raw bytes, and
 * SplitLines cuts them into length-capped lines. Writing goes through OutputFile: Prepare resolves
 * the target and fills a hidden temporary in the target's folder, and Commit renames it over the
 * target, or rewrites pipes, devices and process-held files in place. WriteFileAtomically runs
 * those two steps in order. A later Prepare, a failure or the destructor removes a leftover
 * temporary, and the parsers read a number at the start of a text, saturating at the type's
 * limits.
 */
#include "core/base/TextFiles.h"

#include "core/base/FixedText.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <random>
#include <utility>

// fsync: the one call outside the standard library, so a replaced file is on the disk before
// its new name is.
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads errno, so it must run right after the failing call, before another call can change errno.
std::string Reason() {
    return std::strerror(errno);
}

// Callers that need no text pass a null error.
void SetError(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

int ReadWholeFile(const std::string& path, std::string& bytes, std::string* error) {
    std::error_code ec;
    // Checked first so that a folder gets its own message rather than an open or read error.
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
        // Binary mode keeps every byte as stored, CRs included; SplitLines deals with line ends.
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::bad_alloc&) {
        bytes.clear();
        SetError(error, "Not enough memory to read " + path);
        return 1;
    }
    // Only badbit marks a read error; reaching the end of the file sets eofbit, which is expected
    // here.
    if (in.bad()) {
        SetError(error, "Cannot read " + path);
        return 1;
    }
    return 0;
}

std::vector<TextLine> SplitLines(const std::string& bytes, LoneCarriageReturn loneCr) {
    std::vector<TextLine> lines;
    // With LineEnd a bare CR also ends a line. With Character only LF does, and a CR just before
    // an LF is cut below.
    const char* const ends = loneCr == LoneCarriageReturn::LineEnd ? "\r\n" : "\n";
    // A byte-order mark, as some Windows editors put at the start of a UTF-8 file, is not text.
    std::size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (start < bytes.size()) {
        std::size_t newline = bytes.find_first_of(ends, start);
        const bool hasLineEnd = newline != std::string::npos;
        std::size_t end = hasLineEnd ? newline : bytes.size();
        // For "a\r\nb" the CR at 1 is followed by LF, so newline becomes 2 and end stays 1: the
        // line is "a", and the next one starts at 3.
        if (hasLineEnd && bytes[newline] == '\r' && newline + 1 < bytes.size() &&
            bytes[newline + 1] == '\n') {
            ++newline; // CR LF is one line end
        } else if (hasLineEnd && end > start && bytes[end - 1] == '\r') {
            --end;
        }
        const std::size_t length = end - start;
        TextLine line;
        // wasCut records that the line lost bytes beyond kMaxLineLength; the kept prefix length
        // comes from Utf8PrefixLength.
        line.wasCut = length > kMaxLineLength;
        const std::string_view whole(bytes.data() + start, length);
        line.text = std::string(whole.substr(0, Utf8PrefixLength(whole, kMaxLineLength)));
        line.hasLineEnd = hasLineEnd;
        lines.push_back(std::move(line));
        // A final "\n" makes start equal the size, so no empty line is added after it.
        start = hasLineEnd ? newline + 1 : bytes.size();
    }
    return lines;
}

namespace {

// Follows symbolic links to the path they end at, which need not exist yet (a dangling link
// creates its target, as a shell redirection does). False with the reason on a loop. Stops at a
// link of the process file system (/dev/stdout leads to /proc/self/fd/1): such a link names an
// open file rather than a path, and `magic` is set.
bool FollowLinks(fs::path& path, std::string& reason, bool& magic) {
    magic = false;
    // At most 40 hops; a cycle ends with the ELOOP text.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(path, ec);
        // A missing path or a non-link ends the walk: the path reached is the target.
        if (ec || !fs::is_symlink(status)) {
            return true;
        }
        // The link's folder is resolved, so a relative name inside /proc is recognised too.
        const fs::path folder = fs::weakly_canonical(
            path.parent_path().empty() ? fs::path(".") : path.parent_path(), ec);
        if (!ec && folder.string().rfind("/proc/", 0) == 0) {
            magic = true;
            return true;
        }
        fs::path next = fs::read_symlink(path, ec);
        if (ec) {
            reason = ec.message();
            return false;
        }
        // A relative link target counts from the link's own folder, not the current one.
        if (next.is_relative()) {
            next = path.parent_path() / next;
        }
        path = next;
    }
    reason = std::strerror(ELOOP);
    return false;
}

} // namespace

void RemoveStaleTemporaries(const std::string& folder, const std::string& name,
                            std::size_t randomLength) {
    // Matches the names Prepare creates: "." + name + ".tmp" + randomLength hex digits.
    const std::string prefix = "." + name + ".tmp";
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        std::error_code kind;
        // Only regular files, not links, with exactly that prefix and length are candidates, so a
        // file that merely looks similar stays.
        if (file.size() != prefix.size() + randomLength ||
            file.compare(0, prefix.size(), prefix) != 0 || it->is_symlink(kind) ||
            !it->is_regular_file(kind)) {
            continue;
        }
        const auto changed = it->last_write_time(kind);
        // Only files older than kStaleTemporarySeconds go, so a temporary that another writer is
        // filling now is kept.
        if (!kind && now - changed > std::chrono::seconds(kStaleTemporarySeconds)) {
            stale.push_back(it->path());
        }
    }
    // Removed after the walk, so the folder does not change while it is being iterated.
    for (const fs::path& path : stale) {
        fs::remove(path, ec);
    }
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {}

OutputFile::~OutputFile() {
    Discard();
}

// The source is left with no temporary and nothing prepared, so its destructor removes nothing the
// new owner holds.
OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)), target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)), bytes_(std::move(other.bytes_)),
      inPlace_(other.inPlace_), prepared_(other.prepared_) {
    other.temporary_.clear();
    other.prepared_ = false;
}

void OutputFile::Discard() {
    if (!temporary_.empty()) {
        std::error_code ec;
        fs::remove(temporary_, ec);
        temporary_.clear();
    }
    prepared_ = false;
}

int OutputFile::Prepare(const std::string& bytes, std::string* error) {
    // A second Prepare drops the temporary of the first.
    Discard();
    inPlace_ = false;
    bytes_.clear();
    fs::path target(path_);
    std::string reason;
    if (path_.empty()) {
        SetError(error, "Cannot write a file without a name");
        return 1;
    }
    // Keeps a copy of the bytes, because Commit writes them through the name itself.
    auto inPlace = [&]() {
        // Written through the name as given: the system resolves every link, also those of
        // the process file system.
        target_ = path_;
        try {
            bytes_ = bytes;
        } catch (const std::bad_alloc&) {
            SetError(error, "Not enough memory to write " + path_);
            return 1;
        }
        inPlace_ = true;
        prepared_ = true;
        return 0;
    };

    // What the name leads to once every link is followed, as an open would see it.
    std::error_code ec;
    // fs::status follows links. A missing name gives not_found, and the file is then created.
    const fs::file_status status = fs::status(target, ec);
    switch (status.type()) {
    case fs::file_type::not_found:
    case fs::file_type::regular:
        break;
    case fs::file_type::fifo:
    case fs::file_type::character:
        // A pipe or a device is written in place: replacing it would break what it connects.
        return inPlace();
    case fs::file_type::directory:
        SetError(error, "Cannot write " + path_ + ": it is a folder");
        return 1;
    default:
        // Other file types, or a status query that failed for a reason other than a missing file.
        if (ec && ec != std::errc::no_such_file_or_directory) {
            SetError(error, "Cannot write " + path_ + ": " + ec.message());
        } else {
            SetError(error, "Cannot write " + path_ + ": it is not a regular file");
        }
        return 1;
    }
    if (status.type() == fs::file_type::regular) {
        // Refuse what the user may not write, as a plain open for writing would; renaming over
        // it would need only the folder's permission.
        FilePtr probe(std::fopen(path_.c_str(), "r+b"));
        if (!probe) {
            SetError(error, "Cannot write " + path_ + ": " + Reason());
            return 1;
        }
    }
    bool magic = false;
    // Links are followed so that the temporary lies beside the real file and the rename replaces
    // that file, not the link.
    if (!FollowLinks(target, reason, magic)) {
        SetError(error, "Cannot write " + path_ + ": " + reason);
        return 1;
    }
    if (magic) {
        // /dev/stdout and the like: the file a process already holds open is written in place,
        // or the holder would keep writing to a replaced file.
        return inPlace();
    }
    target_ = target.string();

    fs::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    // 8 matches the "%08x" suffix made below.
    RemoveStaleTemporaries(folder.string(), target.filename().string(), 8);
    std::random_device random;
    fs::path temp;
    FilePtr file;
    // "wbx" creates exclusively, so a name collision fails with EEXIST and a new random name is
    // tried, up to 20 times; any other error stops at once.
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
        SetError(error, "Cannot create " + path_ + ": " + Reason());
        return 1;
    }
    temporary_ = temp.string();

    bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // Each step runs even after an earlier one failed, and all of them must succeed.
    written = std::fflush(file.get()) == 0 && written;
    // On the disk before the rename: a crash after it leaves the whole new file, not an empty one.
    written = ::fsync(::fileno(file.get())) == 0 && written;
    const int closed = std::fclose(file.release());
    if (!written || closed != 0) {
        SetError(error, "Cannot write " + path_ + ": " + Reason());
        Discard();
        return 1;
    }
    // Keep the permissions of the file being replaced.
    if (status.type() == fs::file_type::regular) {
        // A failure here is ignored: the file keeps the permissions it was created with.
        fs::permissions(temp, status.permissions(), ec);
    }
    prepared_ = true;
    return 0;
}

int OutputFile::Commit(std::string* error) {
    if (!prepared_) {
        SetError(error, "Cannot write " + path_ + ": nothing was prepared");
        return 1;
    }
    if (inPlace_) {
        // Cleared before the open, so after a failed Commit a new Prepare is needed.
        prepared_ = false;
        FilePtr file(std::fopen(target_.c_str(), "wb"));
        if (!file) {
            SetError(error, "Cannot write " + path_ + ": " + Reason());
            return 1;
        }
        bool written = bytes_.empty() ||
                       std::fwrite(bytes_.data(), 1, bytes_.size(), file.get()) == bytes_.size();
        written = std::fflush(file.get()) == 0 && written;
        const int closed = std::fclose(file.release());
        bytes_.clear();
        if (!written || closed != 0) {
            SetError(error, "Cannot write " + path_ + ": " + Reason());
            return 1;
        }
        return 0;
    }
    std::error_code ec;
    // The temporary lies in the target's folder, so the rename replaces the target in one step: a
    // reader sees either the old file or the new one.
    fs::rename(temporary_, target_, ec);
    if (ec) {
        SetError(error, "Cannot replace " + path_ + ": " + ec.message());
        Discard();
        return 1;
    }
    temporary_.clear();
    prepared_ = false;
    return 0;
}

int WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error) {
    OutputFile output(path);
    if (output.Prepare(bytes, error) != 0) {
        return 1;
    }
    return output.Commit(error);
}

double ParseLeadingDouble(const char* text) {
    if (text == nullptr) {
        return 0.0;
    }
    const char* p = text;
    while (*p != '\0' && IsBlank(*p)) {
        ++p;
    }
    // from_chars takes no leading '+', so one is skipped. A second sign after it ("+-1", "++1")
    // gives 0.
    if (*p == '+') {
        ++p;
        if (*p == '-' || *p == '+') {
            return 0.0;
        }
    }
    // from_chars reads only as far as the number goes, so "12.5 km" gives 12.5.
    const char* end = p + std::strlen(p);
    double value = 0.0;
    const auto result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) {
        return 0.0;
    }
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: saturate as strtod does.
        const bool negative = *p == '-';
        // "1e999" gives HUGE_VAL and "-1e999" gives -HUGE_VAL; "1e-999" has '-' after the exponent
        // mark and gives 0.
        const char* exponent =
            std::find_if(p, result.ptr, [](char c) { return c == 'e' || c == 'E'; });
        const bool underflow =
            exponent != result.ptr && exponent + 1 < result.ptr && exponent[1] == '-';
        const double magnitude = underflow ? 0.0 : HUGE_VAL;
        return negative ? -magnitude : magnitude;
    }
    return value;
}

bool HasDecimalComma(const char* text) {
    if (text == nullptr) {
        return false;
    }
    const char* p = text;
    while (*p != '\0' && IsBlank(*p)) {
        ++p;
    }
    if (*p == '+') {
        ++p;
    }
    double value = 0.0;
    const auto result = std::from_chars(p, p + std::strlen(p), value, std::chars_format::general);
    // True for "3,5": from_chars stops at the comma and a digit follows it. "3," and "3,x" give
    // false.
    return result.ec != std::errc::invalid_argument && result.ptr[0] == ',' &&
           result.ptr[1] >= '0' && result.ptr[1] <= '9';
}

float NarrowToFloat(double value) {
    // Beyond FLT_MAX the value maps to infinity of its sign, so the cast below only gets values in
    // float range.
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
    if (*p < '0' || *p > '9') {
        return false;
    }
    long long magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const int digit = *p - '0';
        // Saturates instead of overflowing: "99999999999999999999" gives LLONG_MAX.
        if (magnitude > (LLONG_MAX - digit) / 10) {
            magnitude = LLONG_MAX;
        } else {
            magnitude = magnitude * 10 + digit;
        }
    }
    // The cursor moves only on success; text without digits leaves it where it was.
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
    // "3000000000" gives INT_MAX, and "-3000000000" gives INT_MIN.
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

std::string FormatFixed(double value, int decimals) {
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // When the digits do not fit into the buffer, to_chars reports an error and the result is "0".
    if (result.ec != std::errc()) {
        return "0";
    }
    return std::string(buffer, result.ptr);
}
