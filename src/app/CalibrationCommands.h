#pragma once
// "Calibrate", "Reset" and the polynomial calibration of the main window. The decision which
// calibration the boxes ask for is made by core code; this class reads the boxes, applies
// the result to the application's profile and the graph, and shows the refusals. It keeps the
// polynomial calibration dialog (Shift with "Calibrate"), which exists at most once.
#include "dialogs/NonLinearCalibrationDialog.h"
#include "dialogs/SingleInstance.h"

#include <string>
#include <vector>

class CalibrationHost;
struct AutoCalibration;

class CalibrationCommands : public NonLinearCalibrationHost {
public:
    explicit CalibrationCommands(CalibrationHost* host) : m_host(host) {}

    void Calibrate();
    void Reset();
    // Polynomial from the polynomial calibration dialog: c0 + c1*p + ... per sample pixel p.
    void ApplyPolynomial(const std::vector<double>& coefficients);
    // "Auto calibrate": the profile's lines identified against the chosen list; the pairs go to
    // the polynomial calibration dialog (opened when needed), a refusal to a message that
    // changes nothing.
    void AutoCalibrate();
    // "Calibrate from lamp frame": asks for the lamp picture, takes its profile at the band
    // rows and turn of the picture on show, and fills the dialog the same way.
    void CalibrateFromLampFrame();

    // The polynomial calibration dialog while it is open, else nullptr.
    NonLinearCalibrationDialog* GetPolynomialDialog() const { return m_polynomialDialog.Get(); }
    // Hands a pixel picked on the graph to the polynomial dialog; false when it is not open.
    bool InsertPolynomialPixel(int pixel);
    // The same for a pixel as text (a line centre with its fraction).
    bool InsertPolynomialPixelText(const wxString& pixel);

    // NonLinearCalibrationHost
    void ApplyPolynomialCalibration(const std::vector<double>& coefficients) override {
        ApplyPolynomial(coefficients);
    }
    void ResetCalibration() override { Reset(); }

private:
    void OpenPolynomialDialog();
    // The identification on `profile` (a lamp frame's without a zero order), shown.
    void ShowAutomaticCalibration(const std::vector<float>& profile, bool lampFrame);

    CalibrationHost* m_host;
    SingleInstance<NonLinearCalibrationDialog> m_polynomialDialog;
};
