#pragma once
// What GTK itself shows for a menu item: its label and the accelerator GTK draws beside it,
// read from the GTK widget. The toolkit adds a stock accelerator (Ctrl+F for Find) to items
// with stock ids on its own, so the wx item's label does not tell. The few GTK functions are
// looked up at run time: GTK is already loaded by the toolkit, but its headers are not needed.
#include <wx/menuitem.h>

#include <dlfcn.h>

#include <string>

namespace guitest {

// "Label" or "Label\tCtrl+F" as GTK shows the item; "?" when GTK cannot be asked.
inline std::string GtkMenuItemText(wxMenuItem* item) {
    struct List {
        void* data;
        List* next;
        List* prev;
    };
    struct AccelKey {
        unsigned key;
        unsigned mods;
        unsigned flags : 16;
    };
    using FindFunc = int (*)(AccelKey*, void*, void*);
    const auto sym = [](const char* name) { return dlsym(RTLD_DEFAULT, name); };
    const auto getLabel = reinterpret_cast<const char* (*)(void*)>(sym("gtk_menu_item_get_label"));
    const auto closures = reinterpret_cast<List* (*)(void*)>(sym("gtk_widget_list_accel_closures"));
    const auto groupOf =
        reinterpret_cast<void* (*)(void*)>(sym("gtk_accel_group_from_accel_closure"));
    const auto find =
        reinterpret_cast<AccelKey* (*)(void*, FindFunc, void*)>(sym("gtk_accel_group_find"));
    const auto accelLabel =
        reinterpret_cast<char* (*)(unsigned, unsigned)>(sym("gtk_accelerator_get_label"));
    const auto freeList = reinterpret_cast<void (*)(List*)>(sym("g_list_free"));
    const auto freeText = reinterpret_cast<void (*)(void*)>(sym("g_free"));
    void* widget = item->GetMenuItem();
    if (!getLabel || !closures || !groupOf || !find || !accelLabel || !freeList || !freeText ||
        !widget)
        return "?";
    const char* label = getLabel(widget);
    std::string text = label ? label : "";
    List* list = closures(widget);
    for (List* l = list; l != nullptr; l = l->next) {
        void* group = groupOf(l->data);
        if (!group)
            continue;
        const FindFunc same = [](AccelKey*, void* closure, void* wanted) -> int {
            return closure == wanted ? 1 : 0;
        };
        if (AccelKey* key = find(group, same, l->data)) {
            char* shown = accelLabel(key->key, key->mods);
            text += "\t";
            text += shown ? shown : "";
            freeText(shown);
        }
    }
    freeList(list);
    return text;
}

} // namespace guitest
