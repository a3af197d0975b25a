#pragma once
// The files "Export graph..." writes: a PNG picture of any size or an SVG drawing, chosen by
// the name's extension (or, without one, by the file dialog's filter), and the sizes allowed.
#include <string>

enum class GraphPictureFormat { Png, Svg };

// Pixels per side of an exported graph.
inline constexpr int kMinGraphPictureSide = 200;
inline constexpr int kMaxGraphPictureSide = 8000;

// The format and the name to write: a name ending in ".png" or ".svg" (any case) keeps it and
// gives its format; any other name gets the extension of `fallback` appended.
struct GraphPictureFile {
    std::string path;
    GraphPictureFormat format = GraphPictureFormat::Png;
};
GraphPictureFile ChooseGraphPictureFile(const std::string& path, GraphPictureFormat fallback);
