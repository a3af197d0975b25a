#pragma once
// "Calibrate", "Reset" and the polynomial calibration of the main window. The decision which
// calibration the boxes ask for is made by core code; this class reads the boxes, applies
// the result to the application's profile and the graph, and shows the refusals.
#include <vector>

class MainFrame;

class CalibrationCommands {
public:
    explicit CalibrationCommands(MainFrame* frame) : m_frame(frame) {}

    void Calibrate();
    void Reset();
    // Polynomial from the polynomial calibration dialog: c0 + c1*p + ... per sample pixel p.
    void ApplyPolynomial(const std::vector<double>& coefficients);

private:
    MainFrame* m_frame;
};
