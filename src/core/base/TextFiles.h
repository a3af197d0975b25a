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

// What a carriage return that no line feed follows means to SplitLines.
enum class LoneCarriageReturn {
    LineEnd,  // a line end, as old Mac editors wrote them: data files
    Character // an ordinary character: the settings file, whose keys keep one
};

// Splits file bytes into lines. Accepts "\n", "\r\n" and, unless told otherwise, "\r" alone as
// line ends. A UTF-8 byte-order mark at the start of the bytes is skipped.
std::vector<TextLine> SplitLines(const std::string& bytes,
                                 LoneCarriageReturn loneCr = LoneCarriageReturn::LineEnd);

// One output file, written the way standard tools write: a regular file (or a new one) is
// replaced through a temporary file in the same folder and a rename, keeping its permissions,
// and is refused when the user may not write it; a symbolic link is written through to its
// target, the link stays; a FIFO or a character device is written in place, never renamed over.
// Anything else (a folder, a socket, a block device) is refused.
//
// Two steps, so that several outputs can all be prepared before any of them replaces a file:
// Prepare() checks the target and writes the temporary file; Commit() renames it into place (or
// writes a FIFO or device). An output never committed leaves nothing behind. Both return 0 on
// success and 1 on failure, `error` then holding the reason as the system gives it.
class OutputFile {
public:
    explicit OutputFile(std::string path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;

    int Prepare(const std::string& bytes, std::string* error = nullptr);
    int Commit(std::string* error = nullptr);

    const std::string& path() const { return path_; }
    // The file the bytes land in once committed: the path with symbolic links followed.
    const std::string& target() const { return target_; }

private:
    void Discard();

    std::string path_;
    std::string target_;
    std::string temporary_; // empty when nothing waits to be renamed
    std::string bytes_;     // kept for an in-place write at Commit
    bool inPlace_ = false;
    bool prepared_ = false;
};

// Temporaries older than this, of a writer's own naming pattern, are left from a write that never
// finished (the program was killed before its rename): the next write of the same name removes
// them. Younger ones may belong to a write still in progress.
inline constexpr int kStaleTemporarySeconds = 60;

// Removes from `folder` the regular files named "." + name + ".tmp" followed by `randomLength`
// characters that were last changed more than kStaleTemporarySeconds ago.
void RemoveStaleTemporaries(const std::string& folder, const std::string& name,
                            std::size_t randomLength);

// Prepare and Commit of one OutputFile: replaces (or creates) the file at path with the given
// bytes; a failure leaves the old file untouched. Returns 0 on success, 1 on failure (error then
// holds the reason).
int WriteFileAtomically(const std::string& path, const std::string& bytes,
                        std::string* error = nullptr);

// The line end of every text file the program writes.
constexpr const char* kLineEnd = "\r\n";

// Leading decimal number of a text, as C's atof reads it but independent of the process locale:
// white space is skipped, then an optional sign, digits with an optional '.' fraction and an
// optional exponent, or "inf"/"nan". Conversion stops at the first character that cannot belong
// to the number; no number at all gives 0.
double ParseLeadingDouble(const char* text);

// Whether the leading number of a text (as ParseLeadingDouble reads it) is followed directly by
// a comma and a digit, as "4861,33" is: a decimal comma, which that reading would cut at the
// comma. Data readers refuse such a number rather than guess whether the comma separates
// decimals or thousands.
bool HasDecimalComma(const char* text);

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
