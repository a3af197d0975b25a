#pragma once
// The file-name part of a path: what a file's kind is recognised by, so that a folder's name
// (an "obs.series" or "my.fitness" folder) never decides how the file in it is read.
#include <string_view>

// The text after the last '/', the whole path when there is none; empty for a path ending in '/'.
inline std::string_view FileNamePart(std::string_view path) {
    const std::string_view::size_type slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
