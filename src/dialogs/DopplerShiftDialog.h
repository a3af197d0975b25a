#pragma once
// The Doppler shift calculator: shifted and rest wavelengths (typed or picked on the graph) give
// the shift, z, the radial velocity and the Hubble distance; a labelled shift can be plotted on
// the graph as a bracket, and all plotted shifts cleared. Modeless; the owner keeps it in a
// SingleInstance, and it destroys itself when closed. The arithmetic is in core/DopplerShift.h.
#include <wx/dialog.h>

#include <string>

class wxButton;
class wxGenericHyperlinkCtrl;
class wxTextCtrl;

// What the dialog asks of the main window: the graph's plotted shifts.
class DopplerShiftHost {
public:
    virtual ~DopplerShiftHost() = default;
    virtual void AddDopplerShift(const std::string& label, float rest, float shifted) = 0;
    virtual void ClearDopplerShifts() = 0;
};

class DopplerShiftDialog : public wxDialog {
public:
    DopplerShiftDialog(wxWindow* parent, DopplerShiftHost* host, int charUnit);

    // A wavelength picked on the graph, written with one decimal into its input (which
    // recalculates as if typed).
    void SetShiftedWavelength(float wavelength);
    void SetRestWavelength(float wavelength);

    wxTextCtrl* GetShiftedInput() const { return m_shifted; }
    wxTextCtrl* GetRestInput() const { return m_rest; }
    wxTextCtrl* GetLabelInput() const { return m_label; }
    // 0 shift, 1 z, 2 velocity, 3 distance.
    wxTextCtrl* GetResult(int index) const { return m_results[index]; }
    wxButton* GetAddButton() const { return m_addButton; }
    wxGenericHyperlinkCtrl* GetClearLink() const { return m_clearLink; }
    wxButton* GetOkButton() const { return m_okButton; }

private:
    void Recalculate();
    void OnAdd(wxCommandEvent& event);

    DopplerShiftHost* m_host;
    wxTextCtrl* m_shifted = nullptr;
    wxTextCtrl* m_rest = nullptr;
    wxTextCtrl* m_results[4] = {};
    wxTextCtrl* m_label = nullptr;
    wxButton* m_addButton = nullptr;
    wxGenericHyperlinkCtrl* m_clearLink = nullptr;
    wxButton* m_okButton = nullptr;
};
