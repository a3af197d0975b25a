#include "core/base/EscapedText.h"

#include <algorithm>

namespace {

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    for (;;) {
        const std::size_t found = text.find(from, start);
        if (found == std::string_view::npos) {
            result.append(text.substr(start));
            return result;
        }
        result.append(text.substr(start, found - start));
        result.append(to);
        start = found + from.size();
    }
}

// Bytes of the UTF-8 character that starts with `lead` (1 for a stray continuation byte).
std::size_t CharacterLength(unsigned char lead) {
    if (lead >= 0xF0u) {
        return 4;
    }
    if (lead >= 0xE0u) {
        return 3;
    }
    if (lead >= 0xC0u) {
        return 2;
    }
    return 1;
}

// Bytes of the unit that starts at `pos`: an escape, or one character.
std::size_t UnitLength(std::string_view text, std::size_t pos) {
    const std::string_view rest = text.substr(pos);
    if (rest.substr(0, 2) == "\\\\" || rest.substr(0, 2) == "\\'") {
        return 2;
    }
    if (rest.substr(0, 3) == " < " || rest.substr(0, 3) == " > ") {
        return 3;
    }
    // A character is its lead byte and the continuation bytes that follow it, up to the length
    // the lead announces: a sequence cut short (at the end, or by an ASCII byte such as the
    // backslash of an escape) ends where its continuation bytes end, so it never swallows the
    // start of the next unit.
    const std::size_t length =
        std::min(CharacterLength(static_cast<unsigned char>(rest[0])), rest.size());
    std::size_t taken = 1;
    while (taken < length && (static_cast<unsigned char>(rest[taken]) & 0xC0u) == 0x80u) {
        ++taken;
    }
    return taken;
}

} // namespace

std::string EscapeText(std::string_view plain) {
    std::string text = ReplaceAll(plain, "\\", "\\\\");
    text = ReplaceAll(text, "'", "\\'");
    text = ReplaceAll(text, "<", " < ");
    return ReplaceAll(text, ">", " > ");
}

std::string UnescapeText(std::string_view escaped) {
    // A store that trims its values leaves " >" at the end (and "< " at the start) of a name
    // that ends (starts) with an angle bracket: the missing pad is put back first.
    std::string padded(escaped);
    const auto isBracket = [](char c) { return c == '<' || c == '>'; };
    if (!padded.empty() && isBracket(padded.back()) &&
        (padded.size() == 1 || padded[padded.size() - 2] == ' '))
        padded.push_back(' ');
    if (padded.size() >= 2 && isBracket(padded.front()) && padded[1] == ' ')
        padded.insert(padded.begin(), ' ');
    std::string text = ReplaceAll(padded, "\\\\", "\\");
    text = ReplaceAll(text, "\\'", "'");
    text = ReplaceAll(text, " < ", "<");
    return ReplaceAll(text, " > ", ">");
}

std::size_t EscapedPrefixLength(std::string_view escaped, std::size_t limit) {
    std::size_t end = 0;
    while (end < escaped.size()) {
        const std::size_t next = end + UnitLength(escaped, end);
        if (next > limit) {
            break;
        }
        end = next;
    }
    return end;
}

std::string CutEscapedText(std::string_view escaped, std::size_t limit) {
    return std::string(escaped.substr(0, EscapedPrefixLength(escaped, limit)));
}
