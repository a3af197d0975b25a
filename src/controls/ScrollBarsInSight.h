// Scroll bars a user can see before touching the window.
#pragma once

class wxWindow;

// GTK lays "overlay" scroll bars over a scrolled window and draws them only while the pointer
// moves over it, so a column that holds more than it shows gives no sign of it. This asks the
// toolkit for scroll bars that take room of their own and show whenever there is more to scroll
// to. Returns false where the toolkit has no such switch (the window keeps its scroll bars as
// they are).
bool KeepScrollBarsInSight(wxWindow* scrolled);
