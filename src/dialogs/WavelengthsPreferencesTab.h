#pragma once
// "Wavelengths" page of the preferences: the user's own lines and bands as a list of entry
// texts ("name : 6562.8", "name : 4700-5165"), with add and delete buttons and editing by
// double-click. The list is the working copy; SaveUserWavelengths writes it to the user lines
// catalog.
#include "dialogs/PreferencesContext.h"

#include <wx/panel.h>

#include <string>

struct AppSettings;
class wxButton;
class wxListBox;

class WavelengthsPreferencesTab : public wxPanel {
public:
    // The settings are not used; the page takes them like the other pages.
    WavelengthsPreferencesTab(wxWindow* parent, AppSettings* settings,
                              const PreferencesContext& context);

    // True after any add, edit or delete; never cleared.
    bool IsChanged() const { return m_changed; }
    // Writes the list to the user lines catalog and tells the user the outcome. 0 on success,
    // 1 on failure (the file then keeps its old content).
    int SaveUserWavelengths();

    wxListBox* GetList() const { return m_list; }
    wxButton* GetAddButton() const { return m_add; }
    wxButton* GetDeleteButton() const { return m_delete; }

private:
    void Add();
    void Edit();
    void Delete();

    XmlDocument* m_document; // the application's user lines catalog, or null
    std::string m_path;
    int m_charUnit;
    wxListBox* m_list = nullptr;
    wxButton* m_add = nullptr;
    wxButton* m_delete = nullptr;
    bool m_changed = false;
};
