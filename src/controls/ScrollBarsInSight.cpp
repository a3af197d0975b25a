#include "controls/ScrollBarsInSight.h"

#include <wx/window.h>

#ifdef __WXGTK3__
#include <dlfcn.h>

namespace {

// GTK's own functions (overlay scrolling: 3.16 and later), looked up in the toolkit the program
// already runs on, so building needs no GTK headers.
struct GtkScrolling {
    using GetType = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    using SetOverlay = void (*)(void*, int);

    GetType scrolledWindowType =
        reinterpret_cast<GetType>(::dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_type"));
    IsA isA = reinterpret_cast<IsA>(::dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
    SetOverlay setOverlay = reinterpret_cast<SetOverlay>(
        ::dlsym(RTLD_DEFAULT, "gtk_scrolled_window_set_overlay_scrolling"));

    bool Usable() const { return scrolledWindowType && isA && setOverlay; }
};

} // namespace
#endif

bool KeepScrollBarsInSight(wxWindow* scrolled) {
#ifdef __WXGTK3__
    static const GtkScrolling gtk;
    // A window made with wxVSCROLL or wxHSCROLL is a GtkScrolledWindow; anything else is left
    // alone.
    void* widget = scrolled != nullptr ? scrolled->GetHandle() : nullptr;
    if (!gtk.Usable() || widget == nullptr || !gtk.isA(widget, gtk.scrolledWindowType())) {
        return false;
    }
    gtk.setOverlay(widget, 0);
    return true;
#else
    (void)scrolled;
    return false;
#endif
}
