#pragma once
// Scripted answers for modal dialogs that also check what the dialog says.
#include "gui/GuiTest.h"

#include <functional>

// A message box with exactly this text, caption "Starlume" and the given icon; answered with
// `answer`.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
public:
    explicit ExpectMessage(const wxString& text, long icon = wxICON_WARNING, int answer = wxID_OK)
        : m_text(text), m_icon(icon), m_answer(answer) {
        m_description = "message box '" + text + "'";
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        EXPECT_EQ(dialog->GetMessage().utf8_string(), m_text.utf8_string());
        EXPECT_EQ(dialog->GetCaption().utf8_string(), "Starlume");
        EXPECT_TRUE(dialog->GetMessageDialogStyle() & m_icon) << m_text.utf8_string();
        return m_answer;
    }

private:
    wxString m_text;
    long m_icon;
    int m_answer;
};

// Any dialog of type T, handed to a callback that returns the ShowModal result.
template <class T> class ExpectDialog : public wxExpectModalBase<T, ExpectDialog<T>> {
public:
    explicit ExpectDialog(std::function<int(T&)> answer) : m_answer(std::move(answer)) {}

protected:
    int OnInvoked(T* dialog) const override { return m_answer(*dialog); }
    wxString GetDefaultDescription() const override { return typeid(T).name(); }

private:
    std::function<int(T&)> m_answer;
};

#include <wx/colordlg.h>

// Picks a colour in the toolkit's colour dialog as the user would. The GTK dialog reads its
// result back from its native widget when it ends with OK, so the choice is pushed there too.
struct ColourDialogAccess : wxColourDialog {
    static void Choose(wxColourDialog& dialog, const wxColour& colour) {
        dialog.GetColourData().SetColour(colour);
        (dialog.*(&ColourDialogAccess::ColourDataToDialog))();
    }
};

// The colour dialog answered with OK after choosing `colour`.
inline ExpectDialog<wxColourDialog> ChooseColourAndOk(const wxColour& colour) {
    return ExpectDialog<wxColourDialog>([colour](wxColourDialog& dialog) {
        ColourDialogAccess::Choose(dialog, colour);
        return wxID_OK;
    });
}
