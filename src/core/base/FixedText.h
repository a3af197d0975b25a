#pragma once
// Bounded copies into the fixed-size, NUL-terminated text fields of the data records.
// Text longer than the field is cut to at most the field size minus one, never inside a UTF-8
// character; nothing is ever written past the field.
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

// Length of the longest prefix of text of at most limit bytes that does not end inside a UTF-8
// character: the continuation bytes (10xxxxxx) at the cut go back with their character. At most
// three bytes are given back, so text that is not UTF-8 loses no more than that.
inline std::size_t Utf8PrefixLength(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text.size();
    }
    std::size_t end = limit;
    while (end > 0 && limit - end < 3 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) {
        --end;
    }
    return (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u ? limit : end;
}

template <std::size_t N> void CopyText(char (&field)[N], std::string_view text) {
    static_assert(N > 0, "a text field holds at least its terminator");
    const std::size_t length = Utf8PrefixLength(text, N - 1);
    if (length > 0) {
        std::memmove(field, text.data(), length);
    }
    field[length] = '\0';
}

template <std::size_t N> void CopyText(char (&field)[N], const char* text) {
    CopyText(field, std::string_view(text != nullptr ? text : ""));
}

// The text held by a field, stopping at the terminator or at the end of the field.
template <std::size_t N> std::string_view FieldText(const char (&field)[N]) {
    return std::string_view(field, strnlen(field, N));
}

// printf into a fixed field of `size` bytes (terminator included). A message longer than the
// field is cut like CopyText, so a long path in it never leaves half a character at the end.
inline void FormatFieldV(char* field, std::size_t size, const char* format, std::va_list args) {
    if (field == nullptr || size == 0) {
        return;
    }
    field[0] = '\0';
    std::va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0) {
        return;
    }
    std::string text(static_cast<std::size_t>(needed) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(needed));
    const std::size_t length = Utf8PrefixLength(text, size - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}
