/*
 * Formats and appends log lines. Message gathers its variable arguments and passes them to
 * MessageV, which renders the printf text, puts a local-time stamp in front through FormatLine and
 * FormatTimeStamp, and writes and flushes the line to the file that Open set up. The two
 * formatting helpers are static and touch no file.
 */
#include "core/base/Log.h"

#include <vector>

namespace {

// Brings any tm field, even a negative or too large one, into 0 ... count - 1 so the name tables
// are never indexed outside: Wrap(-1, 7) is ((-1 % 7) + 7) % 7 = 6.
int Wrap(int value, int count) {
    return ((value % count) + count) % count;
}

} // namespace

bool Log::Open(const std::string& path) {
    file_.reset(std::fopen(path.c_str(), "a+"));
    return file_ != nullptr;
}

void Log::Message(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    MessageV(format, args);
    va_end(args);
}

void Log::MessageV(const char* format, std::va_list args) {
    if (!file_ || format == nullptr) {
        return;
    }
    std::va_list copy;
    va_copy(copy, args);
    // This first pass, with a null buffer, only measures the text. It works on a copy because
    // using a va_list consumes it, and args is still needed for the second pass.
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string message;
    // A size of 0 (empty output) or below 0 (a format error) leaves the message empty; the stamped
    // line is still written.
    if (size > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '\0');
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        message.assign(buffer.data(), static_cast<std::size_t>(size));
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct rather than a shared static one.
    localtime_r(&now, &local);
    const std::string line = FormatLine(local, format, message) + "\r\n";
    std::fwrite(line.data(), 1, line.size(), file_.get());
    std::fflush(file_.get());
}

std::string Log::FormatTimeStamp(const std::tm& local) {
    // Fixed tables rather than strftime: the log reads the same under every locale.
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%s %s%3d %.2d:%.2d:%.2d %d", kDays[Wrap(local.tm_wday, 7)],
                  kMonths[Wrap(local.tm_mon, 12)], local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec, 1900 + local.tm_year);
    return stamp;
}

std::string Log::FormatLine(const std::tm& local, const char* format, const std::string& message) {
    std::string line = FormatTimeStamp(local);
    if (format != nullptr && format[0] != '\0') {
        line += " : ";
    }
    return line + message;
}
