// A word for /bin/sh: the text between single quotes, each quote inside written as '\''.
#pragma once

#include <string>

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}
