#pragma once
// Turning a picture about a point with bilinear-like interpolation, pixel for pixel as the
// window toolkit's image rotation has always done it for this program (so turned pictures,
// bands and saved profiles stay what they were), but without the toolkit.
//
// The result covers the bounding box of the turned picture; pixels that come from outside the
// picture are black. Each result pixel comes from the inverse-turned point: exactly on a source
// pixel it is copied, otherwise it is the average of the four surrounding source pixels
// weighted by the inverse of their squared distances (truncated to a byte).
#include "pictures/Picture.h"

#include <cstdint>

// Where a turned picture lies and how its pixels are found: the size of the source, the turn
// and its centre, and the result's size and top-left corner in the source's coordinates.
struct PictureTurn {
    int sourceWidth = 0;
    int sourceHeight = 0;
    double cosAngle = 1.0; // of the turn in row-downwards coordinates (the negated angle)
    double sinAngle = 0.0;
    double centreX = 0.0;
    double centreY = 0.0;
    int offsetX = 0; // the result's top-left corner in the source's coordinates
    int offsetY = 0;
    int width = 0; // size of the result
    int height = 0;
};

// The turn of a width x height picture by `radians` (positive turns it counter-clockwise on
// screen) about (centreX, centreY), as TurnPicture makes it.
PictureTurn PictureTurnGeometry(int width, int height, double radians, int centreX, int centreY);

// Rows firstRow ... firstRow + rowCount - 1 of the picture TurnPicture makes, byte for byte,
// into `out` (turn.width * 3 bytes per row), from a window of the source's rows: `window` holds
// rows windowFirst onwards (turn.sourceWidth * 3 bytes each) and must hold every row
// SourceRowsOfPictureTurn names for them. So a band of a turned picture costs the band.
void TurnPictureRows(const PictureTurn& turn, const std::uint8_t* window, int windowFirst,
                     int firstRow, int rowCount, std::uint8_t* out);
// The source rows first ... last that the turned rows firstRow ... lastRow read; first > last
// when they read none (every pixel of them comes from outside the picture).
void SourceRowsOfPictureTurn(const PictureTurn& turn, int firstRow, int lastRow, int& first,
                             int& last);

// Turns `source` by `radians` (positive turns it counter-clockwise on screen) about
// (centreX, centreY). `offsetX`, `offsetY` receive where the result's top-left corner lies in
// the source's coordinates. False (and `turned` empty) when the source is empty or memory runs
// out.
bool TurnPicture(PictureView source, double radians, int centreX, int centreY, Picture& turned,
                 int& offsetX, int& offsetY);
