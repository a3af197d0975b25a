#include "app/ReferenceCommands.h"

#include "app/MainFrame.h"
#include "app/Messages.h"

// Element lines and reference spectra are not part of this build yet: every command refuses
// and leaves the controls as they were.
void ReferenceCommands::ElementToggled() {
    RefuseNotAvailable(m_frame);
}

bool ReferenceCommands::OverlayToggled(bool checked) {
    RefuseNotAvailable(m_frame);
    return !checked;
}

void ReferenceCommands::ReferenceSelected() {
    RefuseNotAvailable(m_frame);
}
void ReferenceCommands::BrowseForFile() {
    RefuseNotAvailable(m_frame);
}
void ReferenceCommands::GoToType(char) {
    RefuseNotAvailable(m_frame);
}
