#pragma once
// The analysis tools of the "Tools" menu: the Doppler shift calculator (at most one, fed with
// wavelengths picked on the graph, plotting its shifts there) and the stellar properties
// calculator (a new one per command).
#include "dialogs/DopplerShiftDialog.h"
#include "dialogs/SingleInstance.h"

#include <string>

class CommandHost;

class AnalysisCommands : public DopplerShiftHost {
public:
    explicit AnalysisCommands(CommandHost* host) : m_host(host) {}

    // "Calculate Doppler shift": refused until the spectrum is calibrated; raises the open
    // calculator or opens one.
    void OpenDopplerShift();
    // "Stellar properties calculator": a new calculator each time.
    void OpenStellarProperties();

    // The Doppler calculator while it is open, else nullptr.
    DopplerShiftDialog* GetDopplerDialog() const { return m_dopplerDialog.Get(); }
    bool IsDopplerOpen() const { return m_dopplerDialog.IsOpen(); }
    // Wavelengths picked on the graph; ignored while no calculator is open.
    void SetDopplerShiftedWavelength(float wavelength);
    void SetDopplerRestWavelength(float wavelength);

    // DopplerShiftHost: the graph's plotted shifts.
    void AddDopplerShift(const std::string& label, float rest, float shifted) override;
    void ClearDopplerShifts() override;

private:
    CommandHost* m_host;
    SingleInstance<DopplerShiftDialog> m_dopplerDialog;
};
