/*
 * Decides the name and format of an exported graph picture from the chosen path, taking the format
 * from a ".svg" or ".png" ending and otherwise appending the fallback's extension.
 */
#include "core/graph/GraphPictureFile.h"

#include <cctype>

namespace {

bool EndsWithNoCase(const std::string& text, const std::string& end) {
    if (text.size() < end.size())
        return false;
    for (std::size_t i = 0; i < end.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[text.size() - end.size() + i]);
        // Only the text's characters are lowered, so `end` must be given in lower case for a
        // match.
        if (std::tolower(c) != end[i])
            return false;
    }
    return true;
}

} // namespace

GraphPictureFile ChooseGraphPictureFile(const std::string& path, GraphPictureFormat fallback) {
    if (EndsWithNoCase(path, ".svg"))
        return {path, GraphPictureFormat::Svg};
    if (EndsWithNoCase(path, ".png"))
        return {path, GraphPictureFormat::Png};
    // A foreign extension is kept, so "graph.jpg" with a Png fallback becomes "graph.jpg.png".
    return {path + (fallback == GraphPictureFormat::Svg ? ".svg" : ".png"), fallback};
}
