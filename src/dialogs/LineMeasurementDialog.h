#pragma once
// The small modeless window that shows the figures of a line measured between two wavelengths
// picked on the graph ("Measure from here", "Measure to here"): centroid, FWHM, equivalent
// width, depth (or height of an emission line) and the continuum's signal-to-noise ratio, with
// a button that copies them as text. The owner keeps it in a SingleInstance; it destroys itself
// when closed. The measurement itself is core/LineMeasurement.h.
#include "core/analysis/LineMeasurement.h"

#include <wx/dialog.h>

#include <string>

class wxButton;
class wxStaticText;

class LineMeasurementDialog : public wxDialog {
public:
    explicit LineMeasurementDialog(wxWindow* parent);

    // A sentence in place of the figures: which end is still to be picked, or why the region
    // cannot be measured. Copy is disabled.
    void ShowMessage(const std::string& text);
    // The figures of a measurement of `seriesName` ("calibrated spectrum", ...).
    void ShowMeasurement(const LineMeasurement& m, const std::string& seriesName);

    // What Copy puts on the clipboard: the region, then one "name value" line per figure as
    // starlume-cli measure prints them; empty while no measurement is shown.
    const std::string& GetCopyText() const { return m_copyText; }
    // The texts on show: the heading, then the five figures.
    std::string GetHeadingText() const;
    std::string GetFigureText(int index) const;
    std::string GetFigureLabel(int index) const;
    wxButton* GetCopyButton() const { return m_copy; }
    wxButton* GetCloseButton() const { return m_close; }

private:
    void OnCopy(wxCommandEvent& event);
    void FitTexts();

    wxStaticText* m_heading = nullptr;
    wxStaticText* m_labels[5] = {};
    wxStaticText* m_values[5] = {};
    wxButton* m_copy = nullptr;
    wxButton* m_close = nullptr;
    std::string m_copyText;
    int m_valueWidth = 0; // pixels
};
