// The Starlume desktop program.
#include "app/StarlumeApp.h"

wxIMPLEMENT_APP_NO_MAIN(StarlumeApp);

int main(int argc, char** argv) {
    StarlumeApp::KeepRawArguments(argc, argv);
    return wxEntry(argc, argv);
}
