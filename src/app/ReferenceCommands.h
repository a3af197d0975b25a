#pragma once
// Element lines and reference spectra of the main window: the element tree, the overlay box,
// the reference list, "Browse for file" and the spectral-class buttons.
class MainFrame;

class ReferenceCommands {
public:
    explicit ReferenceCommands(MainFrame* frame) : m_frame(frame) {}

    void ElementToggled();
    // Returns the state the overlay box must show afterwards.
    bool OverlayToggled(bool checked);
    void ReferenceSelected();
    void BrowseForFile();
    void GoToType(char spectralClass);

private:
    MainFrame* m_frame;
};
