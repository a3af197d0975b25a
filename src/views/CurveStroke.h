#pragma once
// Strokes the graph's curves.
//
// A noisy spectrum is thousands of short, steep segments, and stroking them is most of a
// graph paint. Where the graphics context draws with cairo, the curves go through cairo's
// fast anti-aliasing (coverage in 1/16 steps instead of 1/256): the same pixels covered, the
// partly covered ones within a few levels of the exact shade, at a third of the cost. Other
// graphics back ends stroke with their default anti-aliasing.
#include "core/graph/CurvePath.h"

#include <wx/geometry.h>

#include <vector>

class wxGraphicsContext;

class CurveStroker {
public:
    // Strokes every polyline with the context's current pen; the context's anti-aliasing is
    // the same afterwards.
    void Stroke(wxGraphicsContext& gc, const CurvePolylines& lines);

private:
    std::vector<wxPoint2DDouble> m_points; // kept between paints
};
