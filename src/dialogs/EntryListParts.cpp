/*
 * Small builders shared by the entry-list pages: a borderless picture button, and a list box
 * filled from UTF-8 texts. EntryListItems reads a box back as UTF-8 texts in row order, so a list
 * made by MakeEntryList returns the same items.
 */
#include "dialogs/EntryListParts.h"

#include <wx/button.h>
#include <wx/listbox.h>

wxButton* MakePictureButton(wxWindow* parent, const wxBitmap& picture, const char* tip,
                            int charUnit) {
    auto* button = new wxButton(parent, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                wxSize(3 * charUnit, -1), wxBORDER_NONE);
    // A bitmap that failed to load leaves a blank button that still shows its tooltip.
    if (picture.IsOk()) {
        button->SetBitmap(picture, wxLEFT);
    }
    button->SetToolTip(tip);
    return button;
}

wxListBox* MakeEntryList(wxWindow* parent, int widthUnits, int charUnit,
                         const std::vector<std::string>& items) {
    // Width scales with the character unit: 30 units of 8 pixels give 240 pixels.
    auto* box =
        new wxListBox(parent, wxID_ANY, wxDefaultPosition, wxSize(widthUnits * charUnit, 100), 0,
                      nullptr, wxLB_SINGLE | wxLB_HSCROLL);
    for (const std::string& item : items) {
        box->Append(wxString::FromUTF8(item));
    }
    return box;
}

std::vector<std::string> EntryListItems(const wxListBox* box) {
    std::vector<std::string> items;
    for (unsigned i = 0; i < box->GetCount(); ++i) {
        items.push_back(box->GetString(i).utf8_string());
    }
    return items;
}
