#pragma once
// How the main window builds the Preferences and About dialogs from what the application owns.
#include <string>

class CommandHost;
class PreferencesTabbedDialog;
class wxWindow;

// A new preferences dialog on the main window, built from the application's settings, user
// catalogs and button pictures; its Apply runs the main window's profile-changed operation.
PreferencesTabbedDialog* CreatePreferencesDialog(CommandHost* host);

// Shows the About box modally over the main window, its logo from the shipped resources.
void ShowAboutBox(wxWindow* frame, const std::string& resourcesFolder);
