#include "app/CalibrationCommands.h"

#include "app/MainFrame.h"
#include "app/Messages.h"

void CalibrationCommands::Calibrate() {
    // Without a picture there is no raw curve to calibrate.
    ShowWarning(m_frame, "No spectrum loaded to calibrate.");
}

void CalibrationCommands::Reset() {
    m_frame->EnableBandControls(true);
}

void CalibrationCommands::ApplyPolynomial(const std::vector<double>&) {}
