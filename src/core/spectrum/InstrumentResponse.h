#pragma once
// Instrument-response (IR) curves: how the telescope, grating and camera weight the light at
// each wavelength. A curve is made from a star whose true spectrum is known (the observed,
// calibrated spectrum divided by the star's reference spectrum) and applied to a calibrated
// spectrum by dividing it by the curve.
#include "core/spectrum/Spectrum.h"

#include <string>
#include <vector>

struct UserFiles;

// Points on either side of each point in the two fixed smoothing passes of MakeIRCurve (the
// "Smooth curve" setting does not apply here).
constexpr int kIRSmoothingWindow = 15;
// Points read from an IR curve file; lines beyond it are ignored.
constexpr int kIRCurveCapacity = 4196;
// Extension of IR curve files (without the dot).
constexpr const char* kIRCurveExtension = "dat";

// The curves the user may load: the ".dat" file names (extension kept) of the user's curve
// folder and of the shipped one, sorted, each name once.
std::vector<std::string> ListIRCurves(const UserFiles& files);
// The file of a listed curve: the user's copy when there is one (it wins over a shipped curve
// of the same name), else the shipped one.
std::string IRCurveReadPath(const UserFiles& files, const std::string& fileName);

// What the creation dialog's Ok checks before anything is computed, with the texts of the
// three fields. On success `start` and `stop` hold the range in angstrom and the message is
// empty; otherwise the message says what is wrong. The wavelengths are read like atof.
struct IRCurveRequest {
    std::string name;
    float start = 0.0f;
    float stop = 0.0f;
};
std::string CheckIRCurveRequest(const std::string& name, const std::string& startText,
                                const std::string& stopText, IRCurveRequest& request);

// The curve between start and stop: each input smoothed over kIRSmoothingWindow points on
// either side and restricted to [start, stop], the calibrated copy divided by the reference
// copy (where the reference is 0 or negative the calibrated value stays), and the ratio
// smoothed once more over the whole curve. Returns 0, or 1 with a message when start is not
// below stop, when either spectrum holds no point (a reference that could not be read), when
// the reference has no value above zero in the range (nothing to divide by), when the two
// spectra share no point in the range, when the curve would hold more than kIRCurveCapacity
// points (a curve file could not be read back whole), or when memory runs out (`curve` is then
// empty).
int MakeIRCurve(const Spectrum& calibrated, const Spectrum& reference, float start, float stop,
                Spectrum& curve, std::string& message);

// Reads an IR curve file into `curve` (named "IR curve", at most kIRCurveCapacity points).
// 1 when the file cannot be read, a line holds a single number, or the file holds more points
// than kIRCurveCapacity (the curve would be cut); `error`, when given, then holds a sentence.
int ReadIRCurve(const std::string& path, Spectrum& curve, std::string* error = nullptr);

// The corrected spectrum: a copy of `calibrated` divided by the unscaled curve, cut to the
// curve's wavelength range. 1 when memory runs out, or when the curve and the spectrum share
// no wavelength (nothing would be left); `error`, when given, then holds a sentence.
int CorrectForInstrument(const Spectrum& calibrated, const Spectrum& curve, Spectrum& corrected,
                         std::string* error = nullptr);

// The creation dialog's messages.
constexpr const char* kIRNameMissingMessage = "You must provide a name for this IR curve!";
constexpr const char* kIRRangeMissingMessage = "You must provide a start and stop wavelength!";
constexpr const char* kIRRangeOrderMessage =
    "The start wavelength must be below the stop wavelength.";
constexpr const char* kIRNoOverlapMessage =
    "The calibrated and reference spectra share no point between the start and stop "
    "wavelengths.\nPlease choose a range that both spectra cover.";
constexpr const char* kIRNoCalibratedMessage =
    "The calibrated spectrum holds no point.\nPlease load or calibrate a spectrum first.";
constexpr const char* kIRNoReferenceMessage =
    "The reference spectrum holds no point.\nPlease load a readable reference spectrum.";
constexpr const char* kIRReferenceNotPositiveMessage =
    "The reference spectrum has no value above zero between the start and stop "
    "wavelengths.\nPlease load a reference spectrum that covers them.";
constexpr const char* kIRSaveFailedMessage =
    "Sorry, unable to save your IR curve.\nThe name cannot contain tabs or slashes or any "
    "special characters.";
constexpr const char* kIRSavedQuestion =
    "Your IR curved was saved successfully.\nWould you like to open and apply it now?";
