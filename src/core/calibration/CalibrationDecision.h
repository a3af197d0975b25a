#pragma once
// The "Calibrate" command's arithmetic, without any window: which inputs give a two-point
// calibration, which a one-point calibration from the zero-order image, and which are refused
// with which message. The main window reads its boxes, calls DecideCalibration, then either shows
// the message or applies the result with SampleProfile::CalibrateLinear.
#include <string>

// Messages of the refusals, shown as they are.
inline constexpr const char* kNoSpectrumToCalibrateMessage = "No spectrum loaded to calibrate.";
inline constexpr const char* kDefineCalibrationPointsMessage =
    "Please define two calibration points or a zero-order point with a dispersion!";
inline constexpr const char* kInvalidCalibrationMessage = "Invalid calibration parameters.";

struct CalibrationInputs {
    bool hasRawSpectrum = false; // a profile is loaded (the graph has raw data)
    double p1 = 0.0;             // point 1 pixel, may hold a fraction (0 when the box is empty)
    float w1 = 0.f;              // point 1 wavelength, angstrom (0 is the zero-order image)
    double p2 = 0.0;             // point 2 pixel
    float w2 = 0.f;              // point 2 wavelength
    float d = 0.f;               // dispersion box, angstrom per pixel
};

enum class CalibrationKind {
    Refused,  // nothing changes; show `message`
    TwoPoint, // dispersion from the two points; the window also shows it in the dispersion box
              // ("%.2f") and stores it, unrounded, as the setting
    OnePoint, // zero-order pixel p1 with the dispersion box's value; box and setting unchanged
};

struct CalibrationDecision {
    CalibrationKind kind = CalibrationKind::Refused;
    double zeroOrderPixel = 0.0; // for SampleProfile::CalibrateLinear; a two-point calibration
                                 // keeps its fraction so both points land on their wavelengths
    float dispersion = 0.f; // angstrom per pixel, > 0 unless refused
    std::string message;    // empty unless refused
};

// The Shift-click route to the polynomial dialog is the window's: it checks hasRawSpectrum
// first (the same refusal), then Shift, then calls this.
CalibrationDecision DecideCalibration(const CalibrationInputs& in);

// How the boxes' texts are read: the leading decimal number of the text after any blanks,
// 0 when there is none. Pixels keep their fraction (a line centre lies between two columns;
// values beyond the int range saturate); wavelengths and dispersions are single precision. Text
// that is not a number, including "inf", "nan" and hexadecimal forms, reads as 0.
double ReadPixelText(const std::string& text);
float ReadDecimalText(const std::string& text);
