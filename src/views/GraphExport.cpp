/*
 * Turns the graph into picture bytes. RenderGraphPicture first checks the size. PNG drawing goes
 * through a memory device context on a 24-bit bitmap and is encoded through wxImage. SVG drawing
 * goes through a cairo SVG surface whose output a write callback gathers into a string. On failure
 * `bytes` is left as it was and `error` holds a sentence.
 */
#include "views/GraphExport.h"

#include "views/GraphViewer.h"

#include <cairo-svg.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <memory>

namespace {

int RenderPng(GraphViewer& graph, const wxSize& size, std::string& bytes, std::string& error) {
    // A bitmap too large to allocate comes out not OK, and that is reported before anything is
    // drawn.
    wxBitmap bitmap(size, 24);
    if (!bitmap.IsOk()) {
        error = "Not enough memory for a picture of that size.";
        return 1;
    }
    {
        // The device context ends with this block, which deselects the bitmap before it is
        // converted to an image.
        wxMemoryDC dc(bitmap);
        graph.Draw(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    wxMemoryOutputStream out;
    if (!image.IsOk() || !image.SaveFile(out, wxBITMAP_TYPE_PNG)) {
        error = "The picture could not be encoded as PNG.";
        return 1;
    }
    // The stream holds the whole encoded file; its length sizes the string before the copy.
    bytes.resize(out.GetSize());
    out.CopyTo(bytes.data(), bytes.size());
    return 0;
}

// Write callback of the SVG surface: closure is the string given at creation. It never reports a
// failure to cairo.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A device context drawing through a graphics context, with the size of the drawing: one made
// from a bare cairo context would report a size of 0 x 0 and the graph would lay itself out
// for that.
class SizedGCDCImpl : public wxGCDCImpl {
public:
    SizedGCDCImpl(wxDC* owner, wxGraphicsContext* context, const wxSize& size)
        : wxGCDCImpl(owner, context), m_size(size) {}
    void DoGetSize(int* width, int* height) const override {
        if (width != nullptr)
            *width = m_size.x;
        if (height != nullptr)
            *height = m_size.y;
    }

private:
    wxSize m_size;
};

class SizedGCDC : public wxDC {
public:
    SizedGCDC(wxGraphicsContext* context, const wxSize& size)
        : wxDC(new SizedGCDCImpl(this, context, size)) {}
};

struct SurfaceCloser {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextCloser {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Two cairo contexts on one SVG surface, as the screen has: one behind the device context that
// draws the texts, frame and ticks, one for the curves and overlay lines, clipped to the plot.
int RenderSvg(GraphViewer& graph, const wxSize& size, std::string& bytes, std::string& error) {
    std::string svg;
    std::unique_ptr<cairo_surface_t, SurfaceCloser> surface(
        cairo_svg_surface_create_for_stream(AppendBytes, &svg, size.x, size.y));
    // Pixel units, so the document's width and height are written in px.
    cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PX);
    std::unique_ptr<cairo_t, ContextCloser> texts(cairo_create(surface.get()));
    std::unique_ptr<cairo_t, ContextCloser> curves(cairo_create(surface.get()));
    wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetCairoRenderer();
    if (renderer == nullptr) {
        error = "Drawings cannot be made on this system.";
        return 1;
    }
    {
        wxGraphicsContext* textContext = renderer->CreateContextFromNativeContext(texts.get());
        std::unique_ptr<wxGraphicsContext> curveContext(
            renderer->CreateContextFromNativeContext(curves.get()));
        // textContext is not yet owned by anything, so it is deleted by hand here; curveContext's
        // unique_ptr frees itself.
        if (textContext == nullptr || !curveContext) {
            delete textContext;
            error = "Drawings cannot be made on this system.";
            return 1;
        }
        SizedGCDC dc(textContext, size); // owns it
        graph.Draw(dc, curveContext.get());
    }
    // Both wx wrappers ended with the block above. The cairo contexts are released next, and then
    // cairo_surface_finish writes the rest of the SVG through AppendBytes, so svg is complete only
    // after it.
    curves.reset();
    texts.reset();
    cairo_surface_finish(surface.get());
    // An error in drawing or in writing stays on the surface and shows here, after the finish.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(cairo_surface_status(surface.get()));
        return 1;
    }
    bytes = std::move(svg);
    return 0;
}

} // namespace

int RenderGraphPicture(GraphViewer& graph, const wxSize& size, GraphPictureFormat format,
                       std::string& bytes, std::string& error) {
    // Both sides must lie within kMinGraphPictureSide ... kMaxGraphPictureSide. The check comes
    // before any bitmap or surface is made.
    if (size.x < kMinGraphPictureSide || size.y < kMinGraphPictureSide ||
        size.x > kMaxGraphPictureSide || size.y > kMaxGraphPictureSide) {
        error = "A picture of the graph is " + std::to_string(kMinGraphPictureSide) + " to " +
                std::to_string(kMaxGraphPictureSide) + " pixels wide and high.";
        return 1;
    }
    // Any format other than Svg gives PNG.
    return format == GraphPictureFormat::Svg ? RenderSvg(graph, size, bytes, error)
                                             : RenderPng(graph, size, bytes, error);
}
