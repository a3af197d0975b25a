#pragma once
// The modeless dialog that makes an instrument-response curve from the graph's calibrated and
// reference spectra: a name and a wavelength range (typed, or picked on the graph through its
// right-click menu while the dialog is open), Ok computes the curve, saves it in the curve
// folder and offers to apply it at once. Cancel and the close box destroy the dialog.
#include "core/spectrum/Spectrum.h"

#include <wx/dialog.h>

#include <functional>
#include <string>

class wxTextCtrl;

class CreateInstrumentResponseDialog : public wxDialog {
public:
    // What the dialog needs from the program around it.
    struct Services {
        // The folder Ok saves into, made when missing; when empty, the user's curve folder of
        // this process's environment (UserFiles::CurveFolder()). Never the shipped resources.
        std::string curveFolder;
        std::function<void(const std::string&)> log;     // one line in the program's log
        std::function<void(const Spectrum&)> applyCurve; // apply a curve as "Load" does
    };

    // calibrated and reference are the graph's series; they are read when Ok is pressed, so the
    // dialog always works on what the graph shows then. They must outlive the dialog.
    CreateInstrumentResponseDialog(wxWindow* parent, const Spectrum* calibrated,
                                   const Spectrum* reference, Services services);

    // The start or stop field shows the wavelength with one decimal ("%.1f").
    void SetStartWavelength(float wavelength);
    void SetStopWavelength(float wavelength);

    wxTextCtrl* GetNameText() const { return m_nameText; }
    wxTextCtrl* GetStartText() const { return m_startText; }
    wxTextCtrl* GetStopText() const { return m_stopText; }

private:
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void Warn(const wxString& text);

    const Spectrum* m_calibrated;
    const Spectrum* m_reference;
    Services m_services;
    wxTextCtrl* m_nameText = nullptr;
    wxTextCtrl* m_startText = nullptr;
    wxTextCtrl* m_stopText = nullptr;
};
