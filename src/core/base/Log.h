#pragma once
// The program's log: one line per call, "Sun Dec 13 17:02:48 2026 : message", appended to a
// text file and flushed at once so the log is complete even if the program is killed.
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

class Log {
public:
    Log() = default;
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Opens the file for appending (created when missing; never truncated). False when it
    // cannot be opened; the log then stays closed and messages are dropped.
    bool Open(const std::string& path);
    void Close() { file_.reset(); }
    bool IsOpen() const { return file_ != nullptr; }

    // Writes the time stamp, " : " unless format is empty, the printf-formatted message and a
    // CR LF line end, then flushes.
    void Message(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void MessageV(const char* format, std::va_list args) __attribute__((format(printf, 2, 0)));

    // The asctime layout without its line end, English day and month names whatever the
    // locale: "Sun Dec 13 17:02:48 2026" (day of month padded with a blank to two characters).
    static std::string FormatTimeStamp(const std::tm& local);
    // The whole line without its line end.
    static std::string FormatLine(const std::tm& local, const char* format,
                                  const std::string& message);

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
};
