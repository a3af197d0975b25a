#pragma once
// The graph's right-click menu: which items are offered in which mode, and with which dialogs
// of the main window open. The window turns this list into a pop-up menu.
#include <vector>

enum GraphMenuId : int {
    ID_GRAPH_CALIBRATION_POINT_1 = 5034, // also "Add a calibration point" (polynomial dialog)
    ID_GRAPH_CALIBRATION_POINT_2 = 5035,
    ID_GRAPH_IR_START = 5062,
    ID_GRAPH_IR_STOP = 5063,
    ID_GRAPH_DOPPLER_SHIFTED = 5064,
    ID_GRAPH_DOPPLER_REST = 5065,
    ID_GRAPH_DISPLAY_LEFT = 5066,
    ID_GRAPH_DISPLAY_RIGHT = 5067,
    ID_GRAPH_RESET_RANGE = 5068,
    ID_GRAPH_SEPARATOR = 0
};

struct GraphMenuItem {
    int id = ID_GRAPH_SEPARATOR; // ID_GRAPH_SEPARATOR for a separator
    const char* label = "";
    bool operator==(const GraphMenuItem& o) const;
};

// Which dialogs the main window has open; only asked for in the mode that needs them.
struct OpenToolDialogs {
    bool polynomialCalibration = false;
    bool instrumentResponse = false;
    bool doppler = false;
};

// Pixel mode: the two calibration points, or the single polynomial item.
// Wavelength mode: the IR pair (IR dialog open) or the Doppler pair (only Doppler open), then
// always a separator and the three display-range items.
std::vector<GraphMenuItem> GraphMenuItems(bool wavelengthMode, const OpenToolDialogs& open);
