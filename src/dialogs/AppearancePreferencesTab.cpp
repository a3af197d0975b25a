/*
 * Builds the Appearance preferences page from an AppSettings and later writes it back. The
 * constructor reads the current values into two read-only combo boxes and the display colour
 * pickers, laid out on one grid-bag sizer. Apply gathers the shown combo texts and each picker's
 * colour string into an AppearancePreferenceTexts and passes them, with the settings the tab was
 * built with, to ApplyAppearancePreferences. The settings pointer is kept and dereferenced again
 * in Apply, so it must stay valid until then.
 */
#include "dialogs/AppearancePreferencesTab.h"

#include "controls/wxColorPicker.h"
#include "core/base/FixedText.h"
#include "core/settings/AppSettings.h"
#include "dialogs/DialogLook.h"
#include "views/ColourFromBytes.h"

#include <wx/combobox.h>
#include <wx/gbsizer.h>

namespace {

// Adds the items in array order, so `selection` is an index into `items`. The read-only style
// limits GetValue to one of these texts, which Apply relies on.
template <std::size_t N>
wxComboBox* ReadOnlyCombo(wxWindow* parent, const std::array<const char*, N>& items,
                          std::size_t selection) {
    wxArrayString choices;
    for (const char* item : items) {
        choices.Add(item);
    }
    auto* box = new wxComboBox(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               choices, wxCB_READONLY);
    box->SetSelection(static_cast<int>(selection));
    return box;
}

} // namespace

AppearancePreferencesTab::AppearancePreferencesTab(wxWindow* parent, AppSettings* settings)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
              "panel"),
      m_settings(settings) {
    dialoglook::PaintPanel(this);
    auto* sizer = new wxGridBagSizer();
    const int flags = wxALIGN_CENTRE_VERTICAL | wxALL;

    // Layout: row 0 holds the thickness label and box; rows 2 and 3 hold the reference line label
    // and box, each spanning columns 0–1; columns 2 to 5 hold the colours.
    m_lineThickness = ReadOnlyCombo(this, kLineThicknessItems,
                                    LineThicknessSelection(settings->spectrumLineWidth));
    m_referenceLineDisplay =
        ReadOnlyCombo(this, kReferenceLineDisplayItems,
                      ReferenceLineDisplaySelection(FieldText(settings->referenceLineDisplay)));
    sizer->Add(dialoglook::Label(this, "Spectrum line thickness"), wxGBPosition(0, 0),
               wxDefaultSpan, flags, 5);
    sizer->Add(m_lineThickness, wxGBPosition(0, 1), wxDefaultSpan, flags, 5);
    sizer->Add(dialoglook::Label(this, "Reference line display"), wxGBPosition(2, 0),
               wxGBSpan(1, 2), flags, 5);
    sizer->Add(m_referenceLineDisplay, wxGBPosition(3, 0), wxGBSpan(1, 2), flags, 5);

    // Two columns of five: picker, then its label.
    for (std::size_t i = 0; i < kDisplayColourCount; ++i) {
        // Example: i = 3 gives row 3, column 2; i = 7 gives row 2, column 4, with its label in
        // column 5.
        const int row = static_cast<int>(i % 5);
        const int column = i < 5 ? 2 : 4;
        // The pointer-to-member in kDisplayColourFields[i] selects which settings field holds
        // colour i.
        m_pickers[i] = new wxColorPicker(this, wxSize(20, 20),
                                         ColourFromBytes(settings->*kDisplayColourFields[i].field));
        sizer->Add(m_pickers[i], wxGBPosition(row, column), wxDefaultSpan, flags, 5);
        sizer->Add(dialoglook::Label(this, kDisplayColourFields[i].label),
                   wxGBPosition(row, column + 1), wxDefaultSpan, flags, 5);
    }
    SetSizerAndFit(sizer);
}

bool AppearancePreferencesTab::Apply() {
    AppearancePreferenceTexts texts;
    // The texts, not the indices, go to ApplyAppearancePreferences.
    texts.lineThickness = m_lineThickness->GetValue().utf8_string();
    texts.referenceLineDisplay = m_referenceLineDisplay->GetValue().utf8_string();
    for (std::size_t i = 0; i < kDisplayColourCount; ++i) {
        texts.colours[i] = m_pickers[i]->FormatRgb();
    }
    ApplyAppearancePreferences(texts, *m_settings);
    return true;
}
