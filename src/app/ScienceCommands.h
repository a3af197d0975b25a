#pragma once
// The image panel's "Full depth" and "Stretch" switches and its "Straighten" and "Stack"
// commands: reads the controls, hands them to the image panel, remembers the switches in the
// settings and shows a refusal. The main window builds the controls in its band row.
#include <wx/event.h>

#include <vector>

struct AppSettings;
class ImageViewer;
class wxButton;
class wxCheckBox;
class wxWindow;

class ScienceCommands {
public:
    // The switches start as the settings say; the controls belong to the window.
    ScienceCommands(wxWindow* parent, ImageViewer* image, AppSettings* settings,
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
    wxWindow* m_parent;
    ImageViewer* m_image;
    AppSettings* m_settings;
    wxCheckBox* m_fullDepth;
    wxCheckBox* m_stretch;
    wxButton* m_straighten;
    wxButton* m_stack;
};
