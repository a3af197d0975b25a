/*
 * Works out where the image panel puts a picture (fit to width, wheel zoom, offsets after a turn),
 * keeps the total turn in range, maps picture rows to screen rows and back, builds the panel
 * label, tests file names for picture extensions, and draws a picture into an RGB screen buffer by
 * nearest neighbour. DrawPictureScaled and DrawPictureRowsScaled both go through DrawRows, which
 * walks screen rows with ForEachScreenRow. PictureRowsDrawn walks the same ForEachScreenRow, so
 * the rows it lists are exactly the rows the drawers read. No state is kept between calls.
 */
#include "core/frames/ImageViewGeometry.h"

#include "core/base/FileNames.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <vector>

ViewPlacement FitToWidth(int clientWidth, int clientHeight, int pictureWidth, int pictureHeight) {
    ViewPlacement placement;
    placement.offsetX = 0;
    // A zero or negative client width or picture width gives a zero or negative scale, which the
    // test below replaces. Example: an 800-wide panel and a 1600-wide picture give 0.5.
    float zoom = pictureWidth > 0 ? static_cast<float>(clientWidth) / pictureWidth : 0.0f;
    if (!(zoom > 0.0f))
        zoom = kMinimumZoom;
    placement.zoom = zoom;
    // Rounded: a float zoom such as 0.6 makes 200 rows 120.000005 pixels high, which must still
    // leave 140 free above a 400-pixel panel's picture.
    placement.offsetY = static_cast<int>(
        std::lround((clientHeight - static_cast<double>(pictureHeight) * zoom) * 0.5));
    return placement;
}

float StepZoom(float zoom, float step) {
    const float stepped = zoom + step;
    return stepped <= kMinimumZoom ? kMinimumZoom : stepped;
}

ViewPlacement WheelZoom(const ViewPlacement& placement, int wheelRotation) {
    ViewPlacement zoomed = placement;
    zoomed.zoom = StepZoom(placement.zoom, wheelRotation > 0 ? 0.05f : -0.05f);
    // Scaling both offsets by the zoom ratio keeps the content under the panel's top-left corner
    // in place. Example: zoom 1.0 to 1.05 moves offset 100 to 105.
    const float ratio = zoomed.zoom / placement.zoom;
    zoomed.offsetX = static_cast<int>(placement.offsetX * ratio);
    zoomed.offsetY = static_cast<int>(placement.offsetY * ratio);
    return zoomed;
}

ViewPlacement PlacementAfterRotation(const ViewPlacement& placement, int shiftX, int shiftY) {
    ViewPlacement moved = placement;
    // Example: offsetX 50, shiftX 10 and zoom 2 give 30.
    moved.offsetX =
        static_cast<int>(placement.offsetX - static_cast<double>(shiftX) * placement.zoom);
    moved.offsetY =
        static_cast<int>(placement.offsetY - static_cast<double>(shiftY) * placement.zoom);
    return moved;
}

double AddTurn(double totalDegrees, double stepDegrees) {
    // fmod keeps the sign of its first argument, so the result lies in (-360, 360) before it is
    // wrapped. Example: 170 + 20 = 190, which becomes -170; -180 becomes 180. An infinite or NaN
    // sum gives NaN here, and the total is then reset to 0.
    double total = std::fmod(totalDegrees + stepDegrees, 360.0);
    if (!std::isfinite(total))
        return 0.0;
    if (total <= -180.0)
        total += 360.0;
    else if (total > 180.0)
        total -= 360.0;
    // Rounding drops float drift, such as 30.0000000001 becoming 30.
    total = std::round(total * 1e6) / 1e6;
    return total == 0.0 ? 0.0 : total; // no -0
}

ScreenRows ScreenRowsOfPictureRow(int row, const ViewPlacement& placement) {
    const double zoom = placement.zoom;
    // Far outside any panel, but inside the int range however far the view is zoomed.
    constexpr double kLimit = 1e9;
    // Screen row y shows picture row floor((y - offsetY) / zoom), so this row covers the y with
    // top <= y < top + zoom. Example at offset 0: zoom 2.5, row 1 gives top 2.5, first 3, end 5,
    // so screen rows 3 and 4. Zoom 0.4, row 3 gives top 1.2, first 2, end 2, which owns nothing
    // and falls back to row 1, count 1.
    const double top =
        std::clamp(placement.offsetY + static_cast<double>(row) * zoom, -kLimit, kLimit);
    const double first = std::ceil(top);
    const double end = std::ceil(top + zoom); // first screen row of the next picture row
    ScreenRows rows;
    if (end > first) {
        rows.first = static_cast<int>(first);
        rows.count = static_cast<int>(end - first);
    } else {
        rows.first = static_cast<int>(std::floor(top));
        rows.count = 1;
    }
    return rows;
}

int PictureRowAt(int panelY, const ViewPlacement& placement) {
    // Truncation maps points just above the picture to row 0. Example: zoom 2, one pixel above the
    // top gives -0.5, which becomes 0.
    return static_cast<int>((panelY - placement.offsetY) / placement.zoom);
}

std::string PictureLabel(const std::string& fileLabel, int frameIndex, int frameCount) {
    if (frameIndex < 0)
        return fileLabel;
    // Frames are counted from 1 for display, so index 0 reads "Frame 1 of n".
    return fileLabel + " : Frame " + std::to_string(frameIndex + 1) + " of " +
           std::to_string(frameCount);
}

bool IsPictureName(const std::string& name) {
    std::string lower(FileNamePart(name).substr(0, 255));
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string::size_type dot = lower.rfind('.');
    // A name without a dot is tested whole, so "png" alone is accepted.
    const std::string extension = dot == std::string::npos ? lower : lower.substr(dot + 1);
    // "jpeg" and "tiff" are covered by their shorter prefixes but listed for the reader.
    for (const char* accepted : {"jpg", "jpeg", "gif", "png", "bmp", "tif", "tiff"}) {
        // Only a prefix is compared, so "pngx" is accepted too, while "jp" is not.
        if (extension.compare(0, std::char_traits<char>::length(accepted), accepted) == 0)
            return true;
    }
    return false;
}

namespace {

// The picture rows a screen of screenHeight rows shows, in screen order: row y shows picture row
// floor((y - originY) / zoom); calls show(y, row) for each screen row that lands on the picture.
template <typename Show>
void ForEachScreenRow(int height, int screenHeight, int originY, double zoom, Show show) {
    const int firstY = std::max(0, originY);
    const int lastY =
        static_cast<int>(std::min<double>(screenHeight, std::ceil(originY + height * zoom)));
    for (int y = firstY; y < lastY; ++y)
        show(y, std::min(height - 1, static_cast<int>(std::floor((y - originY) / zoom))));
}

// DrawPictureScaled with the picture's rows (and alpha rows, may be null) found through rowOf.
template <typename RowOf>
void DrawRows(RowOf rowOf, int width, int height, unsigned char* screen, int screenWidth,
              int screenHeight, int originX, int originY, double zoom) {
    // Screen columns that land on the picture, with their picture column.
    const int firstX = std::max(0, originX);
    const int lastX =
        static_cast<int>(std::min<double>(screenWidth, std::ceil(originX + width * zoom)));
    if (firstX >= lastX)
        return;
    // Each visible screen column's picture column is worked out once per call, so each pixel then
    // needs only a table lookup.
    std::vector<int> columnOf(static_cast<std::size_t>(lastX - firstX));
    for (int x = firstX; x < lastX; ++x)
        columnOf[static_cast<std::size_t>(x - firstX)] =
            std::min(width - 1, static_cast<int>(std::floor((x - originX) / zoom)));
    ForEachScreenRow(height, screenHeight, originY, zoom, [&](int y, int row) {
        const unsigned char* source = nullptr;
        const unsigned char* sourceAlpha = nullptr;
        rowOf(row, source, sourceAlpha);
        // A null row leaves that screen row as it is.
        if (source == nullptr)
            return;
        unsigned char* out =
            screen +
            (static_cast<std::size_t>(y) * screenWidth + static_cast<std::size_t>(firstX)) * 3;
        if (sourceAlpha == nullptr) {
            for (const int column : columnOf) {
                const unsigned char* pixel = source + static_cast<std::size_t>(column) * 3;
                out[0] = pixel[0];
                out[1] = pixel[1];
                out[2] = pixel[2];
                out += 3;
            }
        } else {
            for (const int column : columnOf) {
                const unsigned char* pixel = source + static_cast<std::size_t>(column) * 3;
                // Blending over black: a = 255 keeps the pixel and a = 0 gives black. Example: 200
                // * 128 / 255 = 100.
                const unsigned a = sourceAlpha[column];
                out[0] = static_cast<unsigned char>(pixel[0] * a / 255u);
                out[1] = static_cast<unsigned char>(pixel[1] * a / 255u);
                out[2] = static_cast<unsigned char>(pixel[2] * a / 255u);
                out += 3;
            }
        }
    });
}

} // namespace

void DrawPictureScaled(const unsigned char* rgb, const unsigned char* alpha, int width, int height,
                       unsigned char* screen, int screenWidth, int screenHeight, int originX,
                       int originY, double zoom) {
    if (rgb == nullptr || screen == nullptr || width <= 0 || height <= 0 || !(zoom > 0.0))
        return;
    DrawRows(
        [&](int row, const unsigned char*& source, const unsigned char*& sourceAlpha) {
            // The cast to size_t comes before the multiplications, so large pictures do not
            // overflow int.
            source = rgb + static_cast<std::size_t>(row) * width * 3;
            sourceAlpha = alpha ? alpha + static_cast<std::size_t>(row) * width : nullptr;
        },
        width, height, screen, screenWidth, screenHeight, originX, originY, zoom);
}

std::vector<int> PictureRowsDrawn(int height, int screenHeight, int originY, double zoom) {
    std::vector<int> rows;
    if (height <= 0 || !(zoom > 0.0))
        return rows;
    ForEachScreenRow(height, screenHeight, originY, zoom, [&rows](int, int row) {
        // When zoomed in, neighbouring screen rows show the same picture row, and picture rows
        // rise with y. Appending only on a change therefore gives an ascending list with each row
        // once.
        if (rows.empty() || rows.back() != row)
            rows.push_back(row);
    });
    return rows;
}

void DrawPictureRowsScaled(const std::vector<const unsigned char*>& rowData, int width,
                           unsigned char* screen, int screenWidth, int screenHeight, int originX,
                           int originY, double zoom) {
    const int height = static_cast<int>(rowData.size());
    if (screen == nullptr || width <= 0 || height <= 0 || !(zoom > 0.0))
        return;
    DrawRows(
        [&](int row, const unsigned char*& source, const unsigned char*& sourceAlpha) {
            // Rows left null here are skipped by DrawRows, so those screen rows keep their old
            // content.
            source = rowData[static_cast<std::size_t>(row)];
            sourceAlpha = nullptr;
        },
        width, height, screen, screenWidth, screenHeight, originX, originY, zoom);
}
