#pragma once
// Draws the graph's overlays inside its paint: element lines and bands (before the curves),
// plotted Doppler shifts, the legend and the colour band (after them). Positions and colours
// are computed by core/GraphOverlayLayout.h; this file only strokes them.
//
// Lines, bands and brackets go through the graphics context, which the paint has clipped to
// the plot; labels, arrows, the legend and the colour band go on the paint context, unclipped.
// Each function takes the graphics context clipped to the plot and leaves it so.
#include "core/graph/GraphGeometry.h"
#include "core/graph/GraphOverlayLayout.h"
#include "core/settings/AppSettings.h"

#include <wx/dc.h>
#include <wx/font.h>

#include <vector>

class wxGraphicsContext;

// What every overlay needs from the paint: settings, wavelength scale, view, plot, the
// character height, the 10-point font and the client size.
struct OverlayFrame {
    const AppSettings& settings;
    const AxisScale& scale;
    const GraphView& view;
    const PlotRect& plot;
    int charHeight;
    const wxFont& smallFont;
    wxSize client;
};

// Lines and bands with their staggered labels, in the style `referenceLineDisplay` names;
// arrows sit on the calibrated curve.
void PaintElementLines(wxDC& dc, wxGraphicsContext& gc, const OverlayFrame& frame,
                       const std::vector<ElementLine>& lines, const Spectrum& calibrated);

// Brackets from the rest to the shifted wavelength at the zero line, with their texts.
void PaintDopplerShifts(wxDC& dc, wxGraphicsContext& gc, const OverlayFrame& frame,
                        const std::vector<PlottedDopplerShift>& shifts);

// The colour key at `offset` from the plot's top-left corner.
void PaintLegend(wxDC& dc, wxGraphicsContext& gc, const OverlayFrame& frame,
                 const std::vector<LegendEntry>& entries, const wxPoint& offset);

// The strip under the x-axis title; `layout` from LayoutColourBand.
void PaintColourBand(wxDC& dc, wxGraphicsContext& gc, const OverlayFrame& frame,
                     const ColourBandLayout& layout);

// The strip the colour band covers: the plot's x and width, the last three character heights
// of the client area.
PlotRect ColourBandStrip(const OverlayFrame& frame);
