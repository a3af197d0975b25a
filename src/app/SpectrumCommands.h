#pragma once
// File, clipboard and curve commands of the main window: saving the spectra, screen capture,
// smoothing, flattening, instrument-response curves, the manual and the online reference.
#include <wx/window.h>

class MainFrame;

class SpectrumCommands {
public:
    explicit SpectrumCommands(MainFrame* frame) : m_frame(frame) {}

    void Save();
    void ScreenCapture();
    void Smooth();
    void Flatten();
    void LoadIRCurve();
    void OpenUsersManual();
    void OpenOnlineReference();

private:
    MainFrame* m_frame;
};
