#pragma once
// Geometry of the sample band: a range of whole picture rows, top ... bottom inclusive, laid
// across the full picture width. The stored rows are not kept inside the picture by every
// operation (a Shift-click near an edge may place them outside); extraction clamps its own copy.
//
// Rows survive a rotation unchanged: rotating enlarges the picture about its centre, and the
// band keeps its row numbers on the new, larger picture.

struct SampleBand {
    int top = -1; // -1 before the first picture
    int bottom = -1;

    bool operator==(const SampleBand& o) const { return top == o.top && bottom == o.bottom; }
};

// Half the default band height around its centre row: an 11-row band.
constexpr int kBandHalfHeight = 5;
// Degrees to radians for picture rotation. The factor is this value exactly, not pi / 180,
// so repeated rotations land where users of earlier versions expect them.
constexpr double kRotationRadiansPerDegree = 0.0174533;

// An 11-row band across the middle of a picture `height` rows high (integer halving).
SampleBand CentredBand(int height);
// An 11-row band centred on `row`, not clamped (the Shift-click placement).
SampleBand BandAroundRow(int row);
// Moves both edges by n rows (negative: up), then clamps: a top above row 0 becomes 0, a bottom
// at or past `height` becomes height - 1. Only the edge that crosses is clamped, so moving
// against an edge shortens the band.
SampleBand MoveBand(SampleBand band, int n, int height);
// Moves each edge outwards by n rows (negative: inwards), then clamps as MoveBand. Squeezing
// may leave top > bottom; extraction then refuses the band.
SampleBand SpreadBand(SampleBand band, int n, int height);
// The rows extraction sums: top raised to 0 and bottom lowered to height - 1. Returns false
// when nothing is left (top > bottom after clamping, or a picture without rows).
bool ClampBandToPicture(SampleBand band, int height, SampleBand& rows);
