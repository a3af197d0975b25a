#pragma once
// What the command objects need from the main window, in the style of the viewers' hosts:
// MainFrame implements these; a command object sees only the operations of its family, never
// the window's widgets. The viewers are created after the command objects, so the window looks
// them up when asked.
#include "core/calibration/CalibrationDecision.h"
#include "core/catalogs/Catalogs.h"

#include <string>

class GraphViewer;
class ImageViewer;
class StarlumeSession;
class wxWindow;

// The study boxes as text, as the user typed or chose them.
struct StudyFields {
    std::string date; // "%Y-%m-%d" as the date box shows it
    std::string object;
    std::string optics;
    std::string scope;
    std::string camera;
};

// Shared by the spectrum, export, analysis and measurement commands and the dialog routes.
class CommandHost {
public:
    virtual ~CommandHost() = default;

    // The window that owns the dialogs and message boxes of a command.
    virtual wxWindow* DialogParent() = 0;
    // What outlives the window: settings, catalogs, profile, folders, log.
    virtual StarlumeSession& Session() = 0;
    virtual GraphViewer& Graph() = 0;
    virtual ImageViewer& Image() = 0;
    virtual StudyFields Study() const = 0;
    // "Show corrected spectrum" is ticked.
    virtual bool IsCorrectedShown() const = 0;
    // The application's profile was rebuilt: hand it to the graph and repaint.
    virtual void ProfileChanged() = 0;
};

// "Calibrate" and "Reset" also read the calibration boxes and drive the band controls.
class CalibrationHost : public CommandHost {
public:
    // The two points and the dispersion as read from their boxes (0 where a box is empty or
    // not a number); `hasRawSpectrum` is left false.
    virtual CalibrationInputs CalibrationBoxValues() const = 0;
    // Puts `text` in the dispersion box (its own setting follows as if typed).
    virtual void ShowDispersionText(const std::string& text) = 0;
    // The keyboard's Shift state at the moment of the click.
    virtual bool IsShiftDown() const = 0;
    // Hands the application's profile to the graph again (full repaint).
    virtual void ShowProfileOnGraph() = 0;
    // Drops every graph series derived from a calibration.
    virtual void ClearCalibrationFromGraph() = 0;
    // Enables or disables the sample-band controls together.
    virtual void EnableBandControls(bool enable) = 0;
    // The line list chosen beside "Auto calibrate".
    virtual CalibrationListKind ChosenLineList() const = 0;
};

// The image panel's "Straighten" and "Stack": where their refusals are shown and where they say
// what they did.
class ScienceHost {
public:
    virtual ~ScienceHost() = default;

    virtual wxWindow* DialogParent() = 0;
    // One line in the program's log and on the window's status bar.
    virtual void ShowOutcome(const std::string& text) = 0;
};
