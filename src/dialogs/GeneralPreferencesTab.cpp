/*
 * Builds the general page as a two-column grid of labelled escaped text fields filled from
 * GeneralPreferenceTextsOf the settings; Apply reads the fields back as texts and hands them to
 * ApplyGeneralPreferences, which decides what is stored. The settings pointer is dereferenced in
 * both the constructor and Apply, so it must not be null.
 */
#include "dialogs/GeneralPreferencesTab.h"

#include "controls/wxEscapedTextCtrl.h"
#include "core/settings/AppSettings.h"
#include "core/settings/PreferenceRules.h"
#include "dialogs/DialogLook.h"

#include <wx/gbsizer.h>

GeneralPreferencesTab::GeneralPreferencesTab(wxWindow* parent, AppSettings* settings, int charUnit)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
              "panel"),
      m_settings(settings) {
    dialoglook::PaintPanel(this);
    const GeneralPreferenceTexts texts = GeneralPreferenceTextsOf(*settings);
    auto* sizer = new wxGridBagSizer();
    const int flags = wxALIGN_CENTRE_VERTICAL | wxALL;
    int row = 0;
    // Captures row by reference and advances it, so fields stack in call order: name in row 0,
    // smoothing in row 1, through read noise in row 5.
    auto addField = [&](const char* label, const std::string& value) {
        auto* field = new wxEscapedTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                            wxSize(12 * charUnit, -1));
        // All six fields share the same length limit, kGeneralFieldMaxLength.
        field->SetMaxLength(kGeneralFieldMaxLength);
        dialoglook::PaintField(field);
        // The stored texts fit: the name's 63 bytes unescape to at most 63 characters.
        field->SetValue(wxString::FromUTF8(value));
        sizer->Add(dialoglook::Label(this, label), wxGBPosition(row, 0), wxDefaultSpan, flags, 5);
        sizer->Add(field, wxGBPosition(row, 1), wxDefaultSpan, flags, 5);
        ++row;
        return field;
    };
    m_name = addField("Your name", texts.name);
    m_smoothing = addField("Smoothing window (pixels)", texts.smoothing);
    m_flattening = addField("Flattening window (pixels)", texts.flattening);
    m_percentage = addField("Background level removal fraction (%)", texts.percentage);
    m_gain = addField("Camera gain (e-/ADU)", texts.gain);
    m_gain->SetToolTip("Photo-electrons per ADU, for the profile's noise; a FITS picture's GAIN "
                       "keyword takes its place.");
    m_readNoise = addField("Camera read noise (e-)", texts.readNoise);
    m_readNoise->SetToolTip("Read noise in electrons, for the profile's noise; a FITS picture's "
                            "RDNOISE keyword takes its place.");
    SetSizerAndFit(sizer);
}

bool GeneralPreferencesTab::Apply() {
    GeneralPreferenceTexts texts;
    texts.name = m_name->GetValue().utf8_string();
    texts.smoothing = m_smoothing->GetValue().utf8_string();
    texts.flattening = m_flattening->GetValue().utf8_string();
    texts.percentage = m_percentage->GetValue().utf8_string();
    texts.gain = m_gain->GetValue().utf8_string();
    texts.readNoise = m_readNoise->GetValue().utf8_string();
    // The fields pass as typed text; parsing and any range rules are ApplyGeneralPreferences'
    // work, not this page's.
    ApplyGeneralPreferences(texts, *m_settings);
    return true;
}
