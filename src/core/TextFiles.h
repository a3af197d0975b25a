#pragma once
// Plain text-file plumbing shared by the readers and writers of the data core.
#include <string>
#include <vector>

// Longest line a reader takes from a text file, line end excluded. Anything beyond it on the
// same line is skipped: a long line stays one record, it is never split into two.
constexpr std::size_t kMaxLineLength = 255;

struct TextLine {
    std::string text; // the line without its line end, cut to kMaxLineLength characters
    bool hasLineEnd;  // false only for a last line that the file ends without a line end
    bool wasCut;      // the line was longer than kMaxLineLength
};

// Reads a whole file into memory. Returns 0 on success, 1 when it cannot be opened or read
// (error then holds the reason).
int ReadWholeFile(const std::string& path, std::string& bytes, std::string* error = nullptr);

// Splits file bytes into lines. Accepts "\n" and "\r\n" line ends; a "\r" anywhere else is an
// ordinary character. A UTF-8 byte-order mark at the start of the bytes is skipped.
std::vector<TextLine> SplitLines(const std::string& bytes);

// Replaces (or creates) the file at path with the given bytes through a temporary file in the
// same folder renamed over the target, so a failure never leaves a truncated file behind. A
// symbolic link is followed: its target is replaced. Returns 0 on success, 1 on failure (error
// then holds the reason; the old file is untouched).
int WriteFileAtomically(const std::string& path, const std::string& bytes,
                        std::string* error = nullptr);

// The line end of every text file the program writes.
constexpr const char* kLineEnd = "\r\n";

// Leading decimal number of a text, as C's atof reads it but independent of the process locale:
// white space is skipped, then an optional sign, digits with an optional '.' fraction and an
// optional exponent, or "inf"/"nan". Conversion stops at the first character that cannot belong
// to the number; no number at all gives 0.
double ParseLeadingDouble(const char* text);

// A double as a float. Values beyond the float range become +-infinity (converting them
// directly is undefined behaviour); NaN stays NaN.
float NarrowToFloat(double value);

// ParseLeadingDouble narrowed with NarrowToFloat: the leading number of a text as a float.
float ParseLeadingFloat(const char* text);

// Leading integer of a text, as C's atoi: white space, an optional sign and the digits that
// follow; 0 when there are none. Values beyond the int range saturate.
int ParseLeadingInt(const char* text);

// Like ParseLeadingInt, but reports whether digits were found and where the number ended.
bool ScanInt(const char*& cursor, long long& value);

// "%.<decimals>f" of a value, independent of the process locale (always a '.' separator).
std::string FormatFixed(double value, int decimals);
