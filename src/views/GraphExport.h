#pragma once
// Pictures of the graph for a report: what the graph shows (curves, header, legend, overlays)
// drawn by the graph's own Draw at any size, as PNG bytes or as an SVG drawing (vector curves
// and text). The graph's plot rectangle follows the last drawing, so the caller repaints the
// graph afterwards.
#include "core/graph/GraphPictureFile.h"

#include <wx/gdicmn.h>

#include <string>

class GraphViewer;

// 0 and the file's bytes, or 1 with the reason in `error`.
int RenderGraphPicture(GraphViewer& graph, const wxSize& size, GraphPictureFormat format,
                       std::string& bytes, std::string& error);
