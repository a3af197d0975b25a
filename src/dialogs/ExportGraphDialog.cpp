/*
 * Asks for the exported picture's width and height with two spin controls bounded by
 * kMinGraphPictureSide and kMaxGraphPictureSide. GetPictureSize reads them once the modal loop
 * ends. OK and Cancel come from the standard button sizer, so wxDialog's default handling ends the
 * loop with their ids.
 */
#include "dialogs/DialogLook.h"
#include "dialogs/ExportGraphDialog.h"

#include "core/graph/GraphPictureFile.h"

#include <wx/button.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>

#include <algorithm>

namespace {

constexpr int kBorder = 5;

} // namespace

ExportGraphDialog::ExportGraphDialog(wxWindow* parent, const wxSize& initial)
    : wxDialog(parent, wxID_ANY, "Export graph", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
    dialoglook::PaintPanel(this);
    const auto side = [this](int value) {
        auto* input =
            new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxSP_ARROW_KEYS, kMinGraphPictureSide, kMaxGraphPictureSide,
                           std::clamp(value, kMinGraphPictureSide, kMaxGraphPictureSide));
        dialoglook::PaintField(input);
        return input;
    };
    m_width = side(initial.x);
    m_height = side(initial.y);
    auto* grid = new wxGridBagSizer(kBorder, kBorder);
    const int flags = wxALIGN_CENTER_VERTICAL;
    grid->Add(dialoglook::Label(this, "Width (pixels)"), wxGBPosition(0, 0), wxDefaultSpan, flags);
    grid->Add(m_width, wxGBPosition(0, 1), wxDefaultSpan, flags);
    grid->Add(dialoglook::Label(this, "Height (pixels)"), wxGBPosition(1, 0), wxDefaultSpan, flags);
    grid->Add(m_height, wxGBPosition(1, 1), wxDefaultSpan, flags);
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(grid, 0, wxALL, 2 * kBorder);
    layout->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 2 * kBorder);
    SetSizerAndFit(layout);
    CentreOnParent();
}

wxSize ExportGraphDialog::GetPictureSize() const {
    // The spin controls keep each value within the bounds, so the returned size does too.
    return wxSize(m_width->GetValue(), m_height->GetValue());
}
