#pragma once
// Arithmetic of the image panel: where the picture sits on screen, how far it is zoomed, and how
// a picture is scaled into a screen buffer. Kept free of any toolkit type so it can be tested
// without a display. The band rows themselves live in core/SampleBand.h.
#include <string>
#include <vector>

// Smallest display scale the panel allows.
inline constexpr float kMinimumZoom = 0.1f;

// Screen placement of the picture: its top-left corner in panel pixels and its display scale.
struct ViewPlacement {
    float zoom = 1.0f;
    int offsetX = 0;
    int offsetY = 0;
};

// The picture fitted to the panel's width and centred in its height: scale = client width /
// picture width, left edge at 0, top edge (client height - picture height * zoom) / 2 panel
// pixels down, rounded (negative when the fitted picture is taller than the panel). A picture
// or panel without width keeps a positive scale (kMinimumZoom) so later divisions stay defined.
ViewPlacement FitToWidth(int clientWidth, int clientHeight, int pictureWidth, int pictureHeight);

// zoom + step, raised to kMinimumZoom when the result is at or below it.
float StepZoom(float zoom, float step);

// Wheel zoom: 0.05 in for a positive rotation, out otherwise; the offsets scale with the zoom
// (truncated) so the panel's top-left corner stays fixed.
ViewPlacement WheelZoom(const ViewPlacement& placement, int wheelRotation);

// After a turn moved the picture's content centre by (shiftX, shiftY) picture pixels (the turned
// picture grows or shrinks about it), the offsets that keep that centre where it was on screen:
// each offset minus shift * zoom, truncated.
ViewPlacement PlacementAfterRotation(const ViewPlacement& placement, int shiftX, int shiftY);

// The picture's total turn in degrees after one more step of `stepDegrees`, normalised to
// (-180, 180] and rounded to a millionth of a degree. Every turn is made from the loaded picture
// by this total, so turns that cancel give back exactly the loaded picture and no number of
// clicks makes the turned picture grow without bound.
double AddTurn(double totalDegrees, double stepDegrees);

// The screen rows (panel y) that show picture row `row` under DrawPictureScaled's mapping: from
// `first`, `count` rows. At a zoom below 1 a row may own no screen row; it is then the one
// screen row where it would begin (count 1), so a band line is always visible.
struct ScreenRows {
    int first = 0;
    int count = 1;
};
ScreenRows ScreenRowsOfPictureRow(int row, const ViewPlacement& placement);

// Picture row under a panel y coordinate, truncated toward zero.
int PictureRowAt(int panelY, const ViewPlacement& placement);

// Label at the foot of the panel: the file, or "<file> : Frame <index+1> of <count>" for a SER
// frame (frameIndex >= 0).
std::string PictureLabel(const std::string& fileLabel, int frameIndex, int frameCount);

// True when the extension (text after the last dot, or the whole name) of the lower-cased file
// name (the path's last part) begins with jpg, jpeg, gif, png, bmp or tif. Only the first 255
// characters of the file name are considered.
bool IsPictureName(const std::string& name);

// Draws an RGB picture (rows of width * 3 bytes) into an RGB screen buffer of the given size,
// nearest neighbour: screen pixel (x, y) shows picture pixel (floor((x - originX) / zoom),
// floor((y - originY) / zoom)). With alpha (one byte per pixel) the picture is blended over
// black. Screen pixels outside the picture are left as they are.
void DrawPictureScaled(const unsigned char* rgb, const unsigned char* alpha, int width, int height,
                       unsigned char* screen, int screenWidth, int screenHeight, int originX,
                       int originY, double zoom);

// The picture rows DrawPictureScaled reads for that screen (ascending, each once).
std::vector<int> PictureRowsDrawn(int height, int screenHeight, int originY, double zoom);
// DrawPictureScaled for a picture of which only some rows are at hand: rowData[r] points at the
// RGB bytes of row r (rowData.size() rows). Screen rows whose picture row is null are left as
// they are; every row PictureRowsDrawn lists must be there for the same result.
void DrawPictureRowsScaled(const std::vector<const unsigned char*>& rowData, int width,
                           unsigned char* screen, int screenWidth, int screenHeight, int originX,
                           int originY, double zoom);
