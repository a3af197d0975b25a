#include "app/ScienceCommands.h"

#include "core/settings/AppSettings.h"
#include "views/ImageViewer.h"
#include "views/Messages.h"

#include <wx/button.h>
#include <wx/checkbox.h>

#include <string>

ScienceCommands::ScienceCommands(wxWindow* parent, ImageViewer* image, AppSettings* settings,
                                 wxCheckBox* fullDepth, wxCheckBox* stretch, wxButton* straighten,
                                 wxButton* stack)
    : m_parent(parent), m_image(image), m_settings(settings), m_fullDepth(fullDepth),
      m_stretch(stretch), m_straighten(straighten), m_stack(stack) {
    m_fullDepth->SetValue(m_settings->fullDepth);
    m_stretch->SetValue(m_settings->stretchPicture);
    m_image->SetFullDepth(m_settings->fullDepth);
    m_image->SetStretch(m_settings->stretchPicture);
    m_fullDepth->Bind(wxEVT_CHECKBOX,
                      [this](wxCommandEvent&) { SetFullDepth(m_fullDepth->GetValue()); });
    m_stretch->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SetStretch(m_stretch->GetValue()); });
    m_straighten->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Straighten(); });
    m_stack->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Stack(); });
}

void ScienceCommands::SetFullDepth(bool on) {
    m_fullDepth->SetValue(on);
    m_settings->fullDepth = on;
    m_image->SetFullDepth(on);
}

void ScienceCommands::SetStretch(bool on) {
    m_stretch->SetValue(on);
    m_settings->stretchPicture = on;
    m_image->SetStretch(on);
}

void ScienceCommands::Straighten() {
    std::string error;
    if (m_image->Straighten(error) != 0)
        ShowWarning(m_parent, wxString::FromUTF8(error));
}

void ScienceCommands::Stack() {
    std::string error;
    if (m_image->StackVideo(error) != 0)
        ShowWarning(m_parent, wxString::FromUTF8(error));
}

std::vector<wxWindow*> ScienceCommands::ProfileControls() const {
    return {m_fullDepth, m_straighten, m_stack};
}
