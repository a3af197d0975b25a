#pragma once
// Parts the gear and wavelengths pages of the preferences share: the entry lists and their add
// and delete picture buttons.
#include <wx/bitmap.h>

#include <string>
#include <vector>

class wxButton;
class wxListBox;
class wxWindow;

// A button showing only a picture (at its left), without border, 3 character units wide.
wxButton* MakePictureButton(wxWindow* parent, const wxBitmap& picture, const char* tip,
                            int charUnit);

// A single-selection, unsorted list 100 pixels high with a horizontal scroll bar, holding the
// items (UTF-8) in order.
wxListBox* MakeEntryList(wxWindow* parent, int widthUnits, int charUnit,
                         const std::vector<std::string>& items);

// The items of a list as UTF-8 texts, in order.
std::vector<std::string> EntryListItems(const wxListBox* box);
