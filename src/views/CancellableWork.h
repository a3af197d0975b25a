#pragma once
// A long step (stacking a video, building calibration masters) run on its own thread while the
// window stays drawn and shows how far it got, with Cancel.
#include <functional>

class wxString;
class wxWindow;

// Called by the work after each step with the steps done and the steps in all; the work goes
// on while it returns true (false: the user pressed Cancel). Called on the work's thread.
using WorkProgress = std::function<bool(int done, int total)>;

// Runs `work` on a thread of its own behind an application-modal progress dialog titled
// `title` saying `message`, with Cancel, and returns the work's own result once its thread has
// ended. The work must touch nothing the window uses while it runs: only what the caller set
// aside for it (it may write the caller's locals, read after this returns). `steps` is the
// first guess at the steps in all; the work's own count replaces it.
int RunCancellable(wxWindow* parent, const wxString& title, const wxString& message, int steps,
                   const std::function<int(const WorkProgress& progress)>& work);
