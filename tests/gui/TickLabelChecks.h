#pragma once
// Checks on the tick labels of a painted graph: each is drawn whole inside its margin, sits on
// a multiple of its axis's step, and reads as the value at its position.
#include "gui/GuiTest.h"

#include "core/settings/AppSettings.h"
#include "views/ColourFromBytes.h"
#include "views/GraphViewer.h"

#include <wx/dcmemory.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace guitest {

// The label's text drawn alone in the graph's tick font on the margin colour.
inline wxImage LabelAlone(const GraphTickLabel& label, const AppSettings& settings) {
    wxBitmap bitmap(label.box.width, label.box.height, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(ColourFromBytes(settings.marginColor)));
        dc.Clear();
        dc.SetFont(wxFont(wxFontInfo(12).Family(wxFONTFAMILY_DEFAULT).FaceName("Courier New")));
        dc.SetTextForeground(ColourFromBytes(settings.textColor));
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.DrawText(wxString::FromUTF8(label.text), 0, 0);
    }
    return bitmap.ConvertToImage();
}

// Share of the label's own ink found at the same pixels of the painted graph.
inline double InkFound(const wxImage& graph, const GraphTickLabel& label,
                       const AppSettings& settings) {
    const wxImage alone = LabelAlone(label, settings);
    const wxColour margin = ColourFromBytes(settings.marginColor);
    int ink = 0;
    int found = 0;
    for (int y = 0; y < alone.GetHeight(); ++y)
        for (int x = 0; x < alone.GetWidth(); ++x) {
            if (alone.GetRed(x, y) == margin.Red() && alone.GetGreen(x, y) == margin.Green() &&
                alone.GetBlue(x, y) == margin.Blue())
                continue;
            ++ink;
            const int gx = label.box.x + x;
            const int gy = label.box.y + y;
            if (gx >= 0 && gy >= 0 && gx < graph.GetWidth() && gy < graph.GetHeight() &&
                graph.GetRed(gx, gy) == alone.GetRed(x, y) &&
                graph.GetGreen(gx, gy) == alone.GetGreen(x, y) &&
                graph.GetBlue(gx, gy) == alone.GetBlue(x, y))
                ++found;
        }
    return ink == 0 ? 0.0 : static_cast<double>(found) / ink;
}

// Every tick label of the last paint: whole inside its margin and drawn whole, on a multiple
// of one step per axis, at the position of its value; at least `minLabels` on each axis.
inline void ExpectWholeRoundLabels(const GraphViewer& graph, const wxImage& image,
                                   const AppSettings& settings, const std::string& what,
                                   std::size_t minLabels = 3) {
    const PlotRect r = graph.GetPlotRect();
    const int mode = graph.IsWavelengthMode() ? AXIS_WAVELENGTH : AXIS_PIXEL;
    const AxisScale& s = graph.GetAxisScale(mode);
    std::vector<double> axis[2];
    for (const GraphTickLabel& l : graph.GetTickLabels()) {
        const LabelBox& b = l.box;
        const std::string where = what + " label " + l.text;
        EXPECT_GE(b.x, 0) << where;
        EXPECT_GE(b.y, 0) << where;
        EXPECT_LE(b.x + b.width, image.GetWidth()) << where;
        EXPECT_LE(b.y + b.height, image.GetHeight()) << where;
        if (l.onXAxis) {
            EXPECT_GE(b.y, r.y + r.height) << where; // below the plot
        } else {
            EXPECT_LE(b.x + b.width, r.x) << where; // left of the plot
        }
        EXPECT_GE(InkFound(image, l, settings), 0.9) << where;
        char* end = nullptr;
        const double value = std::strtod(l.text.c_str(), &end);
        EXPECT_EQ(*end, '\0') << where;
        // The label reads as the value under its centre.
        if (l.onXAxis) {
            EXPECT_NEAR(b.x + b.width / 2.0, MapX(s, graph.GetView(), r, static_cast<float>(value)),
                        1.5)
                << where;
        } else {
            EXPECT_NEAR(b.y + b.height / 2.0,
                        MapY(s, graph.GetView(), r, static_cast<float>(value)), 1.5)
                << where;
        }
        axis[l.onXAxis ? 1 : 0].push_back(value);
    }
    for (int a = 0; a < 2; ++a) {
        const std::vector<double>& v = axis[a];
        const std::string name = what + (a == 1 ? " x axis" : " y axis");
        EXPECT_GE(v.size(), minLabels) << name;
        if (v.size() < 2)
            continue;
        const double step = v[1] - v[0];
        for (std::size_t i = 0; i < v.size(); ++i) {
            const double k = v[i] / step;
            EXPECT_NEAR(k, std::round(k), 1e-6) << name << " " << v[i] << " step " << step;
            if (i > 0) {
                EXPECT_NEAR(v[i] - v[i - 1], step, 1e-6 * std::fabs(step)) << name;
            }
        }
    }
}

} // namespace guitest
