#pragma once
// The image panel's "Full depth" and "Stretch" switches and its "Straighten" and "Stack"
// commands: reads the controls, hands them to the image panel, remembers the switches in the
// settings, shows a refusal and says what a command did. The main window builds the controls in
// its band row.
#include "core/frames/SampleBand.h"
#include "core/frames/Stack.h"

#include <wx/event.h>

#include <string>
#include <vector>

struct AppSettings;
class ImageViewer;
class ScienceHost;
class wxButton;
class wxCheckBox;
class wxWindow;

// What Straighten did: the turn of the loaded picture in the program's degrees (two decimals)
// and the band's first and last rows, "Straightened by 0.60 degrees, band 180:191".
std::string StraightenedText(double degrees, const SampleBand& band);
// What Stack did: the number of frames and each frame's shift onto the first in pixels (two
// decimals), frames counted from 1: "Stacked 2 frames; shifts in pixels (x, y): 1 (0.00, 0.00),
// 2 (-0.60, 0.40)".
std::string StackedText(const std::vector<FrameShift>& shifts);

class ScienceCommands {
public:
    // The switches start as the settings say; the controls belong to the window.
    ScienceCommands(ScienceHost* host, ImageViewer* image, AppSettings* settings,
                    wxCheckBox* fullDepth, wxCheckBox* stretch, wxButton* straighten,
                    wxButton* stack);

    void SetFullDepth(bool on);
    void SetStretch(bool on);
    void Straighten();
    void Stack();
    // The controls that rebuild the profile (and so drop a calibration), enabled and disabled
    // with the band controls; Stretch only changes what is shown and stays.
    std::vector<wxWindow*> ProfileControls() const;

    wxCheckBox* GetFullDepthCheck() const { return m_fullDepth; }
    wxCheckBox* GetStretchCheck() const { return m_stretch; }
    wxButton* GetStraightenButton() const { return m_straighten; }
    wxButton* GetStackButton() const { return m_stack; }

private:
    ScienceHost* m_host;
    ImageViewer* m_image;
    AppSettings* m_settings;
    wxCheckBox* m_fullDepth;
    wxCheckBox* m_stretch;
    wxButton* m_straighten;
    wxButton* m_stack;
};
