#include "app/DialogRoutes.h"

#include "app/MainFrame.h"
#include "app/StarlumeApp.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/PreferencesTabbedDialog.h"

PreferencesTabbedDialog* CreatePreferencesDialog(MainFrame* frame) {
    StarlumeSession* session = frame->GetSession();
    CatalogSet& catalogs = session->GetCatalogs();
    PreferencesContext context;
    context.gear = &catalogs.gear;
    context.userWavelengths = &catalogs.userWavelengths;
    context.gearPath = catalogs.gearPath;
    context.userWavelengthsPath = catalogs.userWavelengthsPath;
    context.plus = session->GetPlusBitmap();
    context.minus = session->GetMinusBitmap();
    context.charUnit = session->GetCharUnit();
    context.profileChanged = [frame] { frame->ProfileChanged(); };
    return new PreferencesTabbedDialog(frame, &session->GetSettings(), context);
}

void ShowAboutBox(MainFrame* frame) {
    AboutDialog dialog(frame);
    dialog.ShowModal();
}
