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

// Turns `source` by `radians` (positive turns it counter-clockwise on screen) about
// (centreX, centreY). `offsetX`, `offsetY` receive where the result's top-left corner lies in
// the source's coordinates. False (and `turned` empty) when the source is empty or memory runs
// out.
bool TurnPicture(PictureView source, double radians, int centreX, int centreY, Picture& turned,
                 int& offsetX, int& offsetY);
