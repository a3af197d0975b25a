#pragma once
// The size of an exported picture of the graph: width and height in pixels, from the graph's
// size on screen. Modal; OK or Cancel.
#include <wx/dialog.h>

class wxSpinCtrl;

class ExportGraphDialog : public wxDialog {
public:
    ExportGraphDialog(wxWindow* parent, const wxSize& initial);

    wxSize GetPictureSize() const;
    wxSpinCtrl* GetWidthInput() const { return m_width; }
    wxSpinCtrl* GetHeightInput() const { return m_height; }

private:
    wxSpinCtrl* m_width = nullptr;
    wxSpinCtrl* m_height = nullptr;
};
