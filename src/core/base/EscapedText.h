#pragma once
// The escaped form in which the program keeps user-typed names (the user's name, gear names):
// backslashes and apostrophes preceded by a backslash, angle brackets set apart by one space on
// each side. The text controls show the plain form and hand out the escaped one.
#include <cstddef>
#include <string>
#include <string_view>

// Plain to escaped: "\" -> "\\", then "'" -> "\'", then "<" -> " < ", then ">" -> " > ".
std::string EscapeText(std::string_view plain);

// Escaped to plain: "\\" -> "\", then "\'" -> "'", then " < " -> "<", then " > " -> ">", each
// pass left to right without overlap. UnescapeText(EscapeText(t)) == t for every text t. A form whose outer pads were
// trimmed by a store (ending in " >" or " <", starting with "< " or "> ") reads as the untrimmed
// form, so a name that ends or starts with an angle bracket comes back unchanged.
std::string UnescapeText(std::string_view escaped);

// Length of the longest prefix of an escaped text of at most `limit` bytes that ends neither
// inside a UTF-8 character nor inside an escape ("\\", "\'", " < ", " > "), so the cut form
// never ends in a lone backslash and unescapes to a prefix of the plain text.
std::size_t EscapedPrefixLength(std::string_view escaped, std::size_t limit);

// The escaped text cut to EscapedPrefixLength(escaped, limit) bytes.
std::string CutEscapedText(std::string_view escaped, std::size_t limit);
