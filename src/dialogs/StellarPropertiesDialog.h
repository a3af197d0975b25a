#pragma once
// The stellar properties calculator: a spectral type of the catalog and an apparent magnitude
// give temperature, absolute magnitude, luminosity, distance and radius. Modeless and not
// tracked: each command opens a new one, and it destroys itself when closed. The arithmetic is
// in core/StellarProperties.h.
#include "core/catalogs/Catalogs.h"

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxButton;
class wxComboBox;
class wxStaticText;
class wxTextCtrl;

class StellarPropertiesDialog : public wxDialog {
public:
    // `types`: the spectral-types catalog, in file order (its classes fill the type box).
    StellarPropertiesDialog(wxWindow* parent, std::vector<SpectralType> types, int charUnit);

    wxComboBox* GetTypeBox() const { return m_typeBox; }
    wxTextCtrl* GetMagnitudeInput() const { return m_magnitude; }
    // 0 temperature, 1 absolute magnitude, 2 luminosity, 3 distance, 4 radius.
    wxTextCtrl* GetResult(int index) const { return m_results[index]; }
    wxButton* GetOkButton() const { return m_okButton; }
    // "Cannot find the luminosity or temperature for this spectral type!" while the type box
    // holds no catalog type with those values; empty otherwise.
    wxString GetStatusText() const;

private:
    void Recalculate();

    std::vector<SpectralType> m_types;
    // The inputs of the last recalculation: a selection also reports its text change, and the
    // same inputs twice are one change.
    std::string m_lastInputs;
    bool m_calculated = false;

    wxComboBox* m_typeBox = nullptr;
    wxTextCtrl* m_magnitude = nullptr;
    wxTextCtrl* m_results[5] = {};
    wxStaticText* m_status = nullptr;
    wxButton* m_okButton = nullptr;
};
