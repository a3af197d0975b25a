#pragma once
// What the preferences dialog takes from the application besides the settings record: the two
// user catalogs with the paths they are written back to, the add and delete pictures, the main
// window's character unit, and the main window's profile-changed operation that shows applied
// settings on the graph.
//
// After a successful save the page replaces the catalog document with what it wrote, so a
// preferences dialog opened later in the same run lists the saved entries (and a later save
// cannot drop them). The main window's boxes still show the start-up content until a restart.
#include "core/base/XmlDocument.h"

#include <wx/bitmap.h>

#include <functional>
#include <string>

struct PreferencesContext {
    XmlDocument* gear = nullptr;            // null reads as a catalog without entries
    XmlDocument* userWavelengths = nullptr; // likewise
    std::string gearPath;
    std::string userWavelengthsPath;
    wxBitmap plus;
    wxBitmap minus;
    int charUnit = 10;                    // pixels
    std::function<void()> profileChanged; // may be empty
};
