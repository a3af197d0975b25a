#pragma once
// What the preferences dialog takes from the application besides the settings record: the two
// user catalogs as read at start-up with the paths they are written back to, the add and delete
// pictures, the main window's character unit, and the main window's profile-changed operation
// that shows applied settings on the graph.
#include "core/XmlDocument.h"

#include <wx/bitmap.h>

#include <functional>
#include <string>

struct PreferencesContext {
    const XmlDocument* gear = nullptr;            // null reads as a catalog without entries
    const XmlDocument* userWavelengths = nullptr; // likewise
    std::string gearPath;
    std::string userWavelengthsPath;
    wxBitmap plus;
    wxBitmap minus;
    int charUnit = 10;                    // pixels
    std::function<void()> profileChanged; // may be empty
};
