#include "app/SpectrumCommands.h"

#include "app/MainFrame.h"
#include "app/Messages.h"

// None of these features is part of this build yet: each refuses and changes nothing.
void SpectrumCommands::Save() {
    RefuseNotAvailable(m_frame);
}
void SpectrumCommands::ScreenCapture() {
    RefuseNotAvailable(m_frame);
}
void SpectrumCommands::Smooth() {
    RefuseNotAvailable(m_frame);
}
void SpectrumCommands::Flatten() {
    RefuseNotAvailable(m_frame);
}
void SpectrumCommands::LoadIRCurve() {
    RefuseNotAvailable(m_frame);
}
void SpectrumCommands::OpenUsersManual() {
    RefuseNotAvailable(m_frame);
}
void SpectrumCommands::OpenOnlineReference() {
    RefuseNotAvailable(m_frame);
}
