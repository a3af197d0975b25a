/*
 * Builds the Preferences and About dialogs from session state. The preferences dialog gets
 * pointers into the session's catalogs and settings, so its edits land there directly. It also
 * gets the session's file paths, button pictures and character unit, and a callback that rebuilds
 * the graph through the host.
 */
#include "app/DialogRoutes.h"

#include "app/CommandHosts.h"
#include "app/StarlumeApp.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/PreferencesTabbedDialog.h"

PreferencesTabbedDialog* CreatePreferencesDialog(CommandHost* host) {
    StarlumeSession* session = &host->Session();
    CatalogSet& catalogs = session->GetCatalogs();
    PreferencesContext context;
    context.gear = &catalogs.gear;
    context.userWavelengths = &catalogs.userWavelengths;
    context.gearPath = catalogs.gearPath;
    context.userWavelengthsPath = catalogs.userWavelengthsPath;
    context.plus = session->GetPlusBitmap();
    context.minus = session->GetMinusBitmap();
    context.charUnit = session->GetCharUnit();
    // Only the host pointer is captured; the dialog runs this to hand the rebuilt profile to the
    // graph.
    context.profileChanged = [host] { host->ProfileChanged(); };
    return new PreferencesTabbedDialog(host->DialogParent(), &session->GetSettings(), context);
}

void ShowAboutBox(wxWindow* frame, const std::string& resourcesFolder) {
    AboutDialog dialog(frame, wxString::FromUTF8(resourcesFolder + "/Logo.png"));
    dialog.ShowModal();
}
