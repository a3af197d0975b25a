#pragma once
// Arithmetic of the image panel: where the picture sits on screen, how far it is zoomed, and how
// a picture is scaled into a screen buffer. Kept free of any toolkit type so it can be tested
// without a display. The band rows themselves live in core/SampleBand.h.
#include <string>

// Smallest display scale the panel allows.
inline constexpr float kMinimumZoom = 0.1f;

// Screen placement of the picture: its top-left corner in panel pixels and its display scale.
struct ViewPlacement {
    float zoom = 1.0f;
    int offsetX = 0;
    int offsetY = 0;
};

// The picture fitted to the panel's width: scale = client width / picture width, left edge at 0,
// vertical offset (client height - picture height) * 0.5 * zoom truncated. A picture or panel
// without width keeps a positive scale (kMinimumZoom) so later divisions stay defined.
ViewPlacement FitToWidth(int clientWidth, int clientHeight, int pictureWidth, int pictureHeight);

// zoom + step, raised to kMinimumZoom when the result is at or below it.
float StepZoom(float zoom, float step);

// Wheel zoom: 0.05 in for a positive rotation, out otherwise; the offsets scale with the zoom
// (truncated) so the panel's top-left corner stays fixed.
ViewPlacement WheelZoom(const ViewPlacement& placement, int wheelRotation);

// After the picture grew from old to new size by a rotation about its centre, the offsets that
// keep that centre where it was on screen.
ViewPlacement PlacementAfterRotation(const ViewPlacement& placement, int oldWidth, int oldHeight,
                                     int newWidth, int newHeight);

// Picture row under a panel y coordinate, truncated toward zero.
int PictureRowAt(int panelY, const ViewPlacement& placement);

// Label at the foot of the panel: the file, or "<file> : Frame <index+1> of <count>" for a SER
// frame (frameIndex >= 0).
std::string PictureLabel(const std::string& fileLabel, int frameIndex, int frameCount);

// True when the extension (text after the last dot, or the whole name) of the lower-cased name
// begins with jpg, jpeg, gif, png, bmp or tif. Only the first 255 characters are considered.
bool IsPictureName(const std::string& name);

// Draws an RGB picture (rows of width * 3 bytes) into an RGB screen buffer of the given size,
// nearest neighbour: screen pixel (x, y) shows picture pixel (floor((x - originX) / zoom),
// floor((y - originY) / zoom)). With alpha (one byte per pixel) the picture is blended over
// black. Screen pixels outside the picture are left as they are.
void DrawPictureScaled(const unsigned char* rgb, const unsigned char* alpha, int width, int height,
                       unsigned char* screen, int screenWidth, int screenHeight, int originX,
                       int originY, double zoom);
