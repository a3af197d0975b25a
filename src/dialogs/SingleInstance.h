#pragma once
// A modeless tool window that exists at most once. The owner keeps one of these instead of a
// raw pointer: a second request raises the open window, and the weak reference forgets the
// window by itself when it is destroyed (closed by the user, or with its parent).
#include <wx/app.h>
#include <wx/weakref.h>
#include <wx/window.h>

template <class Window>
class SingleInstance {
public:
    // The open window, or nullptr when none is open (or it is on its way out).
    Window* Get() const {
        Window* window = m_window.get();
        // A closed top-level window lingers until the next idle time: it counts as gone.
        const bool leaving = window && (window->IsBeingDeleted() ||
                                        (wxTheApp && wxTheApp->IsScheduledForDestruction(window)));
        return window && !leaving ? window : nullptr;
    }
    bool IsOpen() const { return Get() != nullptr; }

    // Shows and raises the open window; when none is open, creates it with make() first.
    // Returns the window and whether it was created by this call.
    template <class Make>
    Window* ShowOrRaise(Make make, bool* created = nullptr) {
        Window* window = Get();
        if (created) *created = window == nullptr;
        if (!window) {
            window = make();
            m_window = window;
        }
        window->Show();
        window->Raise();
        return window;
    }

    // Closes the open window, if any (as its close box would).
    void Close() {
        if (Window* window = Get()) window->Close(true);
    }

private:
    wxWeakRef<Window> m_window;
};
