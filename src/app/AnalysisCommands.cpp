#include "app/AnalysisCommands.h"

#include "app/MainFrame.h"
#include "app/StarlumeApp.h"
#include "core/catalogs/Catalogs.h"
#include "dialogs/StellarPropertiesDialog.h"
#include "views/GraphViewer.h"
#include "views/Messages.h"

void AnalysisCommands::OpenDopplerShift() {
    StarlumeSession* session = m_frame->GetSession();
    if (!session->GetProfile().IsCalibrated()) {
        ShowWarning(m_frame, "You must first calibrate your spectrum.");
        return;
    }
    m_dopplerDialog.ShowOrRaise(
        [this, session] { return new DopplerShiftDialog(m_frame, this, session->GetCharUnit()); });
}

void AnalysisCommands::OpenStellarProperties() {
    StarlumeSession* session = m_frame->GetSession();
    auto* dialog = new StellarPropertiesDialog(
        m_frame, ReadSpectralTypes(session->GetCatalogs().spectralTypes), session->GetCharUnit());
    dialog->Show();
}

void AnalysisCommands::SetDopplerShiftedWavelength(float wavelength) {
    if (DopplerShiftDialog* dialog = m_dopplerDialog.Get()) {
        dialog->SetShiftedWavelength(wavelength);
    }
}

void AnalysisCommands::SetDopplerRestWavelength(float wavelength) {
    if (DopplerShiftDialog* dialog = m_dopplerDialog.Get()) {
        dialog->SetRestWavelength(wavelength);
    }
}

void AnalysisCommands::AddDopplerShift(const std::string& label, float rest, float shifted) {
    m_frame->GetGraph()->AddDopplerShift(label, rest, shifted);
}

void AnalysisCommands::ClearDopplerShifts() {
    m_frame->GetGraph()->ClearDopplerShifts();
}
