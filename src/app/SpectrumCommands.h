#pragma once
// File, clipboard and curve commands of the main window: saving the spectra, screen capture,
// smoothing, flattening, instrument-response curves (the chooser for "Load", the creation
// dialog for "Create"), the manual and the online reference.
#include "dialogs/CreateInstrumentResponseDialog.h"
#include "dialogs/SingleInstance.h"

#include <wx/bitmap.h>
#include <wx/window.h>

#include <functional>
#include <string>

class CommandHost;
class Spectrum;

class SpectrumCommands {
public:
    // Asks the user for a folder; empty when the user cancels.
    using FolderChooser = std::function<std::string(wxWindow* parent)>;
    // Hands an address to the desktop (default application or web browser); false on failure.
    using Launcher = std::function<bool(const std::string& address)>;

    explicit SpectrumCommands(CommandHost* host);

    void Save();
    void ScreenCapture();
    void Smooth();
    void Flatten();
    void LoadIRCurve();
    void OpenUsersManual();
    void OpenOnlineReference();

    // "Instrument response", "Create": opens (or raises) the creation dialog when a calibrated
    // spectrum and a reference are shown.
    void CreateIRCurve();
    bool IsIRDialogOpen() const { return m_irDialog.IsOpen(); }
    CreateInstrumentResponseDialog* GetIRDialog() const { return m_irDialog.Get(); }
    // Wavelengths picked on the graph; ignored when the dialog is not open.
    void SetIRStartWavelength(float wavelength);
    void SetIRStopWavelength(float wavelength);

    // Shows a curve on the graph (scaled by IRCurveScaleFactor) and the calibrated spectrum
    // divided by the unscaled curve as the corrected spectrum.
    void ApplyIRCurve(const Spectrum& curve);

    // The picture Screen capture puts on the clipboard: the graph with the image below it, the
    // image cut or padded (black) to the graph's width.
    wxBitmap CapturePicture();

    // Replaceable for tests: the folder dialog of Save, the launcher of the manual and the
    // online reference.
    void SetFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }
    void SetLauncher(Launcher launcher) { m_launch = std::move(launcher); }
    // The program's launcher: the desktop's default application or browser, its failure left
    // to the caller to report (the toolkit's own error box is kept quiet).
    static bool LaunchWithDesktop(const std::string& address);

private:
    CommandHost* m_host;
    SingleInstance<CreateInstrumentResponseDialog> m_irDialog;
    FolderChooser m_chooseFolder;
    Launcher m_launch;
};
