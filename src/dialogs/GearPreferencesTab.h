#pragma once
// "Gear" page of the preferences: the optics, cameras and spectroscopes of the gear catalog as
// three lists (names as typed; the file keeps them escaped), each with add and delete buttons
// and editing by double-click. The lists are the working copy; SaveGear writes them to the gear catalog.
#include "dialogs/PreferencesContext.h"

#include <wx/panel.h>

#include <array>
#include <string>
#include <vector>

class wxBitmapButton;
class wxButton;
class wxListBox;

class GearPreferencesTab : public wxPanel {
public:
    enum List { OPTICS, CAMERAS, SCOPES };

    GearPreferencesTab(wxWindow* parent, const PreferencesContext& context);

    // True after any add, edit or delete; never cleared.
    bool IsChanged() const { return m_changed; }
    // Writes the three lists to the gear catalog and tells the user the outcome. 0 on success,
    // 1 on failure (the file then keeps its old content).
    int SaveGear();

    wxListBox* GetList(List list) const { return m_lists[list].box; }
    wxButton* GetAddButton(List list) const { return m_lists[list].add; }
    wxButton* GetDeleteButton(List list) const { return m_lists[list].remove; }

private:
    struct GearList {
        wxListBox* box = nullptr;
        wxButton* add = nullptr;
        wxButton* remove = nullptr;
    };

    void Add(List list);
    void Edit(List list);
    void Delete(List list);
    // Runs the list's entry dialog on the buffer; true after a valid OK.
    bool RunEntryDialog(List list, std::string& buffer);
    std::vector<std::string> Items(List list) const;

    XmlDocument* m_document; // the application's gear catalog, or null
    std::string m_path;
    int m_charUnit;
    std::array<GearList, 3> m_lists;
    bool m_changed = false;
};
