/*
 * Connects the full-depth and stretch checkboxes and the straighten and stack buttons to the image
 * panel, storing the two switches in the settings. Each switch updates box, settings and panel in
 * one step. Each command asks the panel to act, then shows either the panel's error text in a
 * warning or a summary built by StraightenedText or StackedText. Fixed2 formats every number those
 * summaries show.
 */
#include "app/ScienceCommands.h"

#include "app/CommandHosts.h"
#include "core/settings/AppSettings.h"
#include "views/ImageViewer.h"
#include "views/Messages.h"

#include <wx/button.h>
#include <wx/checkbox.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Two decimals; a value that rounds to zero shows as "0.00", never "-0.00".
std::string Fixed2(double value) {
    // For example, -0.004 becomes 0.0 and prints "0.00", while -0.006 stays negative and prints
    // "-0.01".
    if (std::fabs(value) < 0.005)
        value = 0.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

std::string StraightenedText(double degrees, const SampleBand& band) {
    return "Straightened by " + Fixed2(degrees) + " degrees, band " + std::to_string(band.top) +
           ":" + std::to_string(band.bottom);
}

std::string StackedText(const std::vector<FrameShift>& shifts) {
    // The singular is used only for exactly one shift; zero shifts give "Stacked 0 frames; shifts
    // in pixels (x, y): " with nothing after it.
    std::string text = "Stacked " + std::to_string(shifts.size()) +
                       (shifts.size() == 1 ? " frame" : " frames") + "; shifts in pixels (x, y): ";
    for (std::size_t i = 0; i < shifts.size(); ++i) {
        // A separator goes before every item but the first, so the text has no trailing comma.
        if (i > 0)
            text += ", ";
        text +=
            std::to_string(i + 1) + " (" + Fixed2(shifts[i].dx) + ", " + Fixed2(shifts[i].dy) + ")";
    }
    return text;
}

ScienceCommands::ScienceCommands(ScienceHost* host, ImageViewer* image, AppSettings* settings,
                                 wxCheckBox* fullDepth, wxCheckBox* stretch, wxButton* straighten,
                                 wxButton* stack)
    : m_host(host), m_image(image), m_settings(settings), m_fullDepth(fullDepth),
      m_stretch(stretch), m_straighten(straighten), m_stack(stack) {
    // The boxes and the panel start from the stored values, so they agree before any event
    // arrives.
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
    // A nonzero result from the panel is a refusal: its text is shown and no outcome is reported.
    if (m_image->Straighten(error) != 0) {
        ShowWarning(m_host->DialogParent(), wxString::FromUTF8(error));
        return;
    }
    // The turn is of the picture as loaded, so it is the whole rotation now on show.
    m_host->ShowOutcome(StraightenedText(m_image->GetRotation(), m_image->GetBand()));
}

void ScienceCommands::Stack() {
    std::string error;
    if (m_image->StackVideo(error) != 0) {
        ShowWarning(m_host->DialogParent(), wxString::FromUTF8(error));
        return;
    }
    // The summary lists the shifts the panel kept from this stack, in frame order.
    m_host->ShowOutcome(StackedText(m_image->GetStackShifts()));
}

std::vector<wxWindow*> ScienceCommands::ProfileControls() const {
    return {m_fullDepth, m_straighten, m_stack};
}
