#pragma once
// What the two viewers need from the window that owns them. MainFrame implements both; tests
// implement them with recorders, so a viewer can be driven without the whole main window.
#include <cmath>
#include <string>

// Calls from the image panel after it loads a file, steps a frame or rebuilds the profile.
class ImageViewerHost {
public:
    virtual ~ImageViewerHost() = default;

    // A new file was loaded (not another frame of the video on show): reset the calibration,
    // clear the derived graph series and enable the band controls again.
    virtual void NewPictureLoaded() = 0;
    // The new file's date as "%Y-%m-%d" goes into the date box (frame steps keep the box).
    virtual void SetDateText(const std::string& isoDate) = 0;
    // The application's profile was rebuilt: hand it to the graph and repaint.
    virtual void ProfileChanged() = 0;
    // Enables or disables Prev and Next together.
    virtual void EnableFrameNavigation(bool enable) = 0;
    // One line in the program's log (already formatted, no time stamp).
    virtual void LogMessage(const std::string& text) = 0;
    // The calibration frames do not fit the picture or frame just shown (the sentence says
    // why): it is shown unreduced and the reduction is off.
    virtual void ReductionRefused(const std::string& /*sentence*/) {}
};

// Calls from the graph's right-click menu.
class GraphViewerHost {
public:
    virtual ~GraphViewerHost() = default;

    // which: 1 or 2.
    virtual void SetCalibrationPixel(int which, int pixel) = 0;
    // A line centre (a column with its fraction) for calibration point `which`; by default the
    // nearest whole column.
    virtual void SetCalibrationCentre(int which, double column) {
        SetCalibrationPixel(which, static_cast<int>(std::lround(column)));
    }
    virtual void SetDopplerRestWavelength(float wavelength) = 0;
    virtual void SetDopplerShiftedWavelength(float wavelength) = 0;
    virtual void SetIRStartWavelength(float wavelength) = 0;
    virtual void SetIRStopWavelength(float wavelength) = 0;
    virtual bool IsDopplerDialogOpen() const = 0;
    virtual bool IsIRDialogOpen() const = 0;
    virtual bool IsPolynomialCalibrationOpen() const = 0;
    // The two ends of a line to measure, in angstrom (wavelength mode only).
    virtual void SetMeasureFrom(float /*wavelength*/) {}
    virtual void SetMeasureTo(float /*wavelength*/) {}
};
