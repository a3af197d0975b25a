#pragma once
// Support for the window tests: every modal dialog a test does not script fails the test and is
// answered with Cancel instead of blocking the run; waiting is polling with a deadline.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/modalhook.h>
#include <wx/wx.h>

#include <chrono>
#include <functional>

// The stock testing hook answers wxID_NONE after reporting a failure, which lets the real
// dialog open and hang the run. Ours records the failure and cancels the dialog.
#include <wx/testing.h>
class StarlumeTestingModalHook : public wxTestingModalHook {
public:
    StarlumeTestingModalHook(const char* file, int line, const char* func)
        : wxTestingModalHook(file, line, func) {}
    int Enter(wxDialog* dlg) override {
        const int rc = wxTestingModalHook::Enter(dlg);
        return rc == wxID_NONE ? wxID_CANCEL : rc;
    }

protected:
    void ReportFailure(const wxString& msg) override { ADD_FAILURE() << msg.utf8_string(); }
};
#undef wxTEST_DIALOG_HOOK_CLASS
#define wxTEST_DIALOG_HOOK_CLASS StarlumeTestingModalHook

namespace guitest {

// Processes pending events until `done` holds or the deadline passes; returns `done()`.
inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds deadline = std::chrono::milliseconds(5000)) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        wxTheApp->Yield(true);
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        wxMilliSleep(2);
    }
}

// Pumps events for a short, fixed time (for toolkit work that has nothing to poll).
inline void Pump(std::chrono::milliseconds duration = std::chrono::milliseconds(50)) {
    const auto until = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < until) {
        wxTheApp->Yield(true);
        wxMilliSleep(2);
    }
}

// Sends a menu or button command to a window as if the user chose it.
inline void SendCommand(wxWindow* target, int id, wxEventType type = wxEVT_MENU) {
    wxCommandEvent event(type, id);
    event.SetEventObject(target);
    target->GetEventHandler()->ProcessEvent(event);
}

// Paints a view through its Draw(wxDC&) into a memory bitmap of its client size and returns the
// picture, for pixel checks.
template <typename View> wxImage RenderView(View& view) {
    const wxSize size = view.GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        view.Draw(dc);
    }
    return bitmap.ConvertToImage();
}

} // namespace guitest
