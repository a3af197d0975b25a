/*
 * Strokes each polyline by copying its points into a reused buffer and passing them to
 * StrokeLines. When built with cairo, a scoped FastAntialias around the loop switches the cairo
 * context to fast anti-aliasing. It restores the previous mode when Stroke returns.
 */
#include "views/CurveStroke.h"

#include <wx/graphics.h>

#if defined(STARLUME_HAVE_CAIRO) && wxUSE_CAIRO
#include <cairo.h>
#define STARLUME_FAST_CURVES 1
#endif

namespace {

#ifdef STARLUME_FAST_CURVES
// Switches a cairo context to the fast rasterizer for the life of the object; nothing for
// other back ends, or when anti-aliasing is off.
class FastAntialias {
public:
    explicit FastAntialias(wxGraphicsContext& gc) {
        // Only a context made by the cairo renderer has a cairo_t behind GetNativeContext, so the
        // cast below is reached for no other renderer.
        if (gc.GetRenderer() != wxGraphicsRenderer::GetCairoRenderer())
            return;
        m_cairo = static_cast<cairo_t*>(gc.GetNativeContext());
        if (m_cairo == nullptr)
            return;
        m_saved = cairo_get_antialias(m_cairo);
        // A context drawing without anti-aliasing is left as it is. Clearing m_cairo stops the
        // destructor from restoring anything.
        if (m_saved == CAIRO_ANTIALIAS_NONE)
            m_cairo = nullptr;
        else
            cairo_set_antialias(m_cairo, CAIRO_ANTIALIAS_FAST);
    }
    ~FastAntialias() {
        if (m_cairo != nullptr)
            cairo_set_antialias(m_cairo, m_saved);
    }
    FastAntialias(const FastAntialias&) = delete;
    FastAntialias& operator=(const FastAntialias&) = delete;

private:
    cairo_t* m_cairo = nullptr;
    cairo_antialias_t m_saved = CAIRO_ANTIALIAS_DEFAULT;
};
#endif

} // namespace

void CurveStroker::Stroke(wxGraphicsContext& gc, const CurvePolylines& lines) {
#ifdef STARLUME_FAST_CURVES
    const FastAntialias fast(gc);
#endif
    for (std::size_t k = 0; k < lines.LineCount(); ++k) {
        const PixelPoint* line = lines.Line(k);
        const std::size_t size = lines.Size(k);
        // Clearing keeps the capacity, so a later line allocates only when it is longer than any
        // before.
        m_points.clear();
        for (std::size_t i = 0; i < size; ++i)
            m_points.emplace_back(line[i].x, line[i].y);
        gc.StrokeLines(m_points.size(), m_points.data());
    }
}
