// The Starlume desktop program.
#include "app/StarlumeApp.h"

wxIMPLEMENT_APP(StarlumeApp);
