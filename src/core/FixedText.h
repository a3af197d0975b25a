#pragma once
// Bounded copies into the fixed-size, NUL-terminated text fields of the data records.
// Text longer than the field is cut to at most the field size minus one, never inside a UTF-8
// character; nothing is ever written past the field.
#include <cstddef>
#include <cstring>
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
