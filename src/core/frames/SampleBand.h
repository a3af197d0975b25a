#pragma once
// Geometry of the sample band: a range of whole picture rows, top ... bottom inclusive, laid
// across the full picture width. Every operation on a shown picture leaves at least one row,
// inside the picture, with top <= bottom, so the band always yields a profile; extraction still
// clamps its own copy of whatever rows it is given (the command line passes the user's rows).
//
// A rotation moves the band with the picture's content (see RotatedPicture in the pipeline).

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
// The band made valid for a picture `height` rows high: a band squeezed past itself (top >
// bottom) becomes the one row in its middle, then each edge is clamped to rows 0 ... height - 1.
// A picture without rows leaves the band as it is.
SampleBand KeepBandInside(SampleBand band, int height);
// Both edges moved by n rows (saturating), not clamped to any picture.
SampleBand ShiftBand(SampleBand band, int n);
// Moves both edges by n rows (negative: up), then KeepBandInside. Only the edge that crosses the
// picture's border is clamped, so moving against an edge shortens the band (40:45 moved down 5
// in a 50-row picture gives 45:49); moved wholly out, it keeps one row at the border.
SampleBand MoveBand(SampleBand band, int n, int height);
// Moves each edge outwards by n rows (negative: inwards), then KeepBandInside: squeezing stops
// at one row.
SampleBand SpreadBand(SampleBand band, int n, int height);
// The rows extraction sums: top raised to 0 and bottom lowered to height - 1. Returns false
// when nothing is left (top > bottom after clamping, or a picture without rows).
bool ClampBandToPicture(SampleBand band, int height, SampleBand& rows);
