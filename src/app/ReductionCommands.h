#pragma once
// The left column's Reduction section: "Reduce with calibration frames" (the picture and
// profile reduced with master bias, dark and flat frames while it is on), "Calibration
// frames..." (also in the Tools menu) choosing the files of each kind, and the switches "Clean
// cosmic rays", "Optimal extraction" and "Two-sided sky". Reads the controls, builds the masters
// off the window's thread behind a progress dialog with Cancel, keeps them until the file lists
// change, hands them to the image panel, remembers lists and switches in the settings, shows
// refusals.
#include "core/settings/CalibrationFrameLists.h"

#include <memory>
#include <string>
#include <vector>

struct AppSettings;
struct CalibrationMasters;
class ImageViewer;
class ScienceHost;
class wxButton;
class wxCheckBox;
class wxWindow;

// The section's controls, built by the main window.
struct ReductionControls {
    wxCheckBox* reduce = nullptr;
    wxButton* frames = nullptr;
    wxCheckBox* cleanCosmics = nullptr;
    wxCheckBox* optimal = nullptr;
    wxCheckBox* twoSidedSky = nullptr;
};

// What the window says once the masters are in use: "Reducing with 2 bias, 5 dark and 0 flat
// frames."
std::string ReducingText(const CalibrationFrameLists& lists);

class ReductionCommands {
public:
    ReductionCommands(ScienceHost* host, ImageViewer* image, AppSettings* settings,
                      const ReductionControls& controls);
    ~ReductionCommands();

    // "Calibration frames...": the dialog; on OK the lists go into the settings and, while
    // reducing, the picture is reduced with the new lists' masters.
    void ChooseFrames();
    // The switch: on builds (or reuses) the masters and reduces the picture on show and every
    // picture after it; with no frames listed the dialog opens first. A failure or refusal is
    // shown and the switch goes off.
    void SetReduce(bool on);
    void SetCleanCosmics(bool on);
    void SetOptimal(bool on);
    void SetTwoSidedSky(bool on);
    // The image panel refused the masters for a new picture: say why, switch off.
    void Refused(const std::string& sentence);

    // The switches that rebuild the profile (and so drop a calibration), enabled and disabled
    // with the band controls; the file lists can be changed at any time.
    std::vector<wxWindow*> ProfileControls() const;
    const ReductionControls& Controls() const { return m_controls; }

private:
    // The masters of the settings' lists, built when they are not those of the lists already
    // built; null when the build failed (said) or was cancelled.
    std::shared_ptr<const CalibrationMasters> Masters();
    void Reduce();

    ScienceHost* m_host;
    ImageViewer* m_image;
    AppSettings* m_settings;
    ReductionControls m_controls;
    std::shared_ptr<const CalibrationMasters> m_masters;
    CalibrationFrameLists m_mastersOf; // the lists m_masters were built from
};
