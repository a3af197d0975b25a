// Entry point of the window tests. Runs under Xvfb (tools/run-gui-tests.sh).
#include "gui/GuiTest.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <stdexcept>
#include <string>

namespace {

struct WxAssertion : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// wx asserts become exceptions: inside an event handler wx hands them to the application
// object below, which records the failure; in a test body gtest reports them.
void ThrowingAssertHandler(const wxString& file, int line, const wxString& func,
                           const wxString& cond, const wxString& msg) {
    throw WxAssertion(file.utf8_string() + ":" + std::to_string(line) + " " + func.utf8_string() +
                      ": assertion '" + cond.utf8_string() + "' failed " + msg.utf8_string());
}

class TestApp : public wxApp {
public:
    bool OnExceptionInMainLoop() override {
        try {
            throw;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "exception in an event handler: " << e.what();
        } catch (...) {
            ADD_FAILURE() << "unknown exception in an event handler";
        }
        return true; // keep running: the failure is recorded
    }
};

// Catches modal dialogs shown outside any wxTEST_DIALOG: fail and cancel rather than hang.
class UnexpectedModalHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        std::string text;
        if (const auto* box = dynamic_cast<wxMessageDialog*>(dialog))
            text = ": " + box->GetMessage().utf8_string();
        ADD_FAILURE() << "unexpected modal dialog '" << dialog->GetTitle().utf8_string() << "'"
                      << text;
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "cannot initialise wxWidgets (no display?)\n");
        return 2;
    }
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSetAssertHandler(ThrowingAssertHandler);
    UnexpectedModalHook unexpected;
    unexpected.Register();

    const int rc = RUN_ALL_TESTS();

    unexpected.Unregister();
    wxEntryCleanup();
    return rc;
}
