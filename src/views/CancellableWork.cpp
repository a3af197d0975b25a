/*
 * Runs the work on a thread of its own while this thread shows a progress dialog and polls it. The
 * worker reports each step through a callback that stores the counts under the mutex and wakes the
 * dialog loop. The loop copies the counts out, moves the bar and turns a dismissed dialog into the
 * atomic cancel flag, which the callback hands back to the work. Once the worker marks itself
 * finished, the dialog is destroyed, the thread is joined and the work's result is returned.
 */
#include "views/CancellableWork.h"

#include <wx/progdlg.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

int RunCancellable(wxWindow* parent, const wxString& title, const wxString& message, int steps,
                   const std::function<int(const WorkProgress& progress)>& work) {
    // What the worker and the window share while the work runs.
    std::mutex lock;
    std::condition_variable changed;
    int done = 0;
    // The total starts at least 1, so the range is never 0. A callback whose count is 0 or less
    // keeps the previous total.
    int total = std::max(steps, 1);
    bool finished = false;
    std::atomic<bool> cancel{false};
    int status = 1;
    std::thread worker([&] {
        status = work([&](int stepsDone, int stepsInAll) {
            {
                std::lock_guard<std::mutex> hold(lock);
                done = stepsDone;
                if (stepsInAll > 0)
                    total = stepsInAll;
            }
            changed.notify_one();
            return !cancel.load();
        });
        {
            std::lock_guard<std::mutex> hold(lock);
            finished = true;
        }
        changed.notify_one();
    });
    {
        int range = std::max(steps, 1);
        wxProgressDialog progress(title, message, range, parent,
                                  wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE);
        int shown = -1;
        for (;;) {
            int now = 0;
            int all = 0;
            {
                std::unique_lock<std::mutex> hold(lock);
                // The wait ends at least every 50 ms, so Update keeps being called even while the
                // work reports nothing. The dialog can then repaint and notice Cancel.
                changed.wait_for(hold, std::chrono::milliseconds(50),
                                 [&] { return finished || done != shown; });
                if (finished)
                    break;
                now = done;
                all = total;
            }
            shown = now;
            // The work's own count replaces the first guess, and the bar is rescaled to it.
            if (all != range) {
                range = all;
                progress.SetRange(range);
            }
            // The last step is left to the dialog's end, so it never waits at a full bar.
            if (!progress.Update(std::min(now, range - 1)))
                cancel = true;
        }
    }
    // The join makes the worker's write to status visible here. It also waits for work that saw
    // Cancel until it returns.
    worker.join();
    return status;
}
