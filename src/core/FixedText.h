#pragma once
// Bounded copies into the fixed-size, NUL-terminated text fields of the data records.
// Text longer than the field is cut to the field size minus one; nothing is ever written
// past the field.
#include <cstddef>
#include <cstring>
#include <string_view>

template <std::size_t N> void CopyText(char (&field)[N], std::string_view text) {
    static_assert(N > 0, "a text field holds at least its terminator");
    const std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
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
