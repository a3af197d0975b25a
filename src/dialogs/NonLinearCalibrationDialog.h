#pragma once
// The polynomial calibration dialog: up to five (pixel, wavelength) pairs in a grid, a fit of
// order 1 to 4 with its coefficients, residuals and their RMS, and Calibrate, which applies the
// polynomial through the host and keeps its text in the setting `nonLinearCoefficients`.
// Modeless, opened at the main window's top-left corner (clear of the graph); the owner keeps
// it in a SingleInstance, and it destroys itself when closed (close box or "Close"). The arithmetic is in
// core/PolynomialFit.h.
#include <wx/dialog.h>

#include <functional>
#include <string>
#include <vector>

struct AppSettings;
struct AutoCalibrationGrid;
class wxButton;
class wxComboBox;
class wxGrid;
class wxGridEvent;
class wxStaticText;
class wxTextCtrl;

// What the dialog asks of the main window.
class NonLinearCalibrationHost {
public:
    virtual ~NonLinearCalibrationHost() = default;
    // Calibrates the profile with c[0] + c[1] p + ..., shows it and "NL" as the dispersion.
    virtual void ApplyPolynomialCalibration(const std::vector<double>& coefficients) = 0;
    // The main window's Reset.
    virtual void ResetCalibration() = 0;
};

class NonLinearCalibrationDialog : public wxDialog {
public:
    // Grid columns.
    enum Column { COL_USE = 0, COL_PIXEL, COL_WAVELENGTH, COL_RESIDUAL };

    // `wavelengthEntries`: the wavelength drop-down, "0 - Zero order" first. The stored
    // coefficients of `settings` are read here; Calibrate writes them back.
    NonLinearCalibrationDialog(wxWindow* parent, NonLinearCalibrationHost* host,
                               AppSettings* settings,
                               const std::vector<std::string>& wavelengthEntries, int charUnit);

    // A pixel picked on the graph ("Add a calibration point").
    void InsertPixel(int pixel);
    // The same with the pixel as text ("757.66": a line centre keeps its fraction).
    void InsertPixelText(const wxString& pixel);

    // Moves the dialog beside `screenRect` (the graph, where the user right-clicks to add
    // points) so that it covers none of it: left of it, right of it, below it or above it, the
    // first that fits on the display; it stays where it is when none does.
    void KeepClearOf(const wxRect& screenRect);
    // "Auto calibrate": the grid's rows, their residuals and the fit of every identified line as
    // the last fit (Calibrate applies it), with the fit's summary under the buttons.
    void ShowAutomaticFit(const AutoCalibrationGrid& fit);

    // The keyboard's Shift state when Reset is clicked; replaceable so tests can hold it.
    void SetShiftQuery(std::function<bool()> query) { m_shiftDown = std::move(query); }

    wxGrid* GetGrid() const { return m_grid; }
    wxComboBox* GetOrderChoice() const { return m_orderChoice; }
    wxTextCtrl* GetCoefficientText() const { return m_coefficientText; }
    wxButton* GetFitButton() const { return m_fitButton; }
    wxButton* GetCalibrateButton() const { return m_calibrateButton; }
    wxButton* GetResetButton() const { return m_resetButton; }
    wxButton* GetCloseButton() const { return m_closeButton; }
    // "RMS residual: 0.042 A" after a fit, empty before.
    wxString GetRmsText() const;
    // The automatic calibration's summary line; empty until "Auto calibrate" filled the grid.
    wxStaticText* GetSummaryText() const { return m_summary; }
    // Order of the last fit or of the stored coefficients; 0 when there is none.
    int GetFitOrder() const { return m_fitOrder; }
    const std::vector<double>& GetCoefficients() const { return m_coefficients; }

private:
    void BuildGrid(const std::vector<std::string>& wavelengthEntries, int charUnit);
    void ReadStoredCoefficients();
    void CommitCellEdit();
    void PlaceAtParentsCorner();
    void Warn(const std::string& text);

    void OnFit(wxCommandEvent& event);
    void OnCalibrate(wxCommandEvent& event);
    void OnReset(wxCommandEvent& event);
    void OnCellLeftClick(wxGridEvent& event);
    void OnClose(wxCloseEvent& event);

    NonLinearCalibrationHost* m_host;
    AppSettings* m_settings;
    std::function<bool()> m_shiftDown;
    int m_fitOrder = 0;
    std::vector<double> m_coefficients;

    wxGrid* m_grid = nullptr;
    wxComboBox* m_orderChoice = nullptr;
    wxTextCtrl* m_coefficientText = nullptr;
    wxButton* m_fitButton = nullptr;
    wxButton* m_calibrateButton = nullptr;
    wxButton* m_resetButton = nullptr;
    wxButton* m_closeButton = nullptr;
    wxStaticText* m_rmsText = nullptr;
    wxStaticText* m_summary = nullptr;
};
