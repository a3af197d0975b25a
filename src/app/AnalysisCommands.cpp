/*
 * Routes the Tools menu's analysis commands to their dialogs and the graph. The Doppler calculator
 * lives in a single-instance slot, so wavelengths picked on the graph reach it only while it is
 * open. It plots its shifts back on the graph through this object, which is its host. The stellar
 * properties calculator is built new on every command from the spectral type catalog.
 */
#include "app/AnalysisCommands.h"

#include "app/CommandHosts.h"
#include "app/StarlumeApp.h"
#include "core/catalogs/Catalogs.h"
#include "dialogs/StellarPropertiesDialog.h"
#include "views/GraphViewer.h"
#include "views/Messages.h"

void AnalysisCommands::OpenDopplerShift() {
    StarlumeSession& session = m_host->Session();
    if (!session.GetProfile().IsCalibrated()) {
        ShowWarning(m_host->DialogParent(), "You must first calibrate your spectrum.");
        return;
    }
    // The factory builds a calculator only when none is open and passes this object as its host,
    // so the dialog's shifts come back through AddDopplerShift and ClearDopplerShifts.
    m_dopplerDialog.ShowOrRaise([this, &session] {
        return new DopplerShiftDialog(m_host->DialogParent(), this, session.GetCharUnit());
    });
}

void AnalysisCommands::OpenStellarProperties() {
    StarlumeSession& session = m_host->Session();
    // No single-instance slot holds this one, so each command adds another calculator window.
    auto* dialog = new StellarPropertiesDialog(
        m_host->DialogParent(), ReadSpectralTypes(session.GetCatalogs().spectralTypes),
        session.GetCharUnit());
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
    m_host->Graph().AddDopplerShift(label, rest, shifted);
}

void AnalysisCommands::ClearDopplerShifts() {
    m_host->Graph().ClearDopplerShifts();
}
