#pragma once
// The graph's right-click menu: which items are offered in which mode, and with which dialogs
// of the main window open. The window turns this list into a pop-up menu.
#include <vector>

// The program's own identifiers, clear of the toolkit's stock range (4999 to 5999): a stock
// id such as Clear or Find would bring its stock accelerator ("Ctrl+F") into the menu.
enum GraphMenuId : int {
    ID_GRAPH_CALIBRATION_POINT_1 = 16034, // also "Add a calibration point" (polynomial dialog)
    ID_GRAPH_CALIBRATION_POINT_2 = 16035,
    ID_GRAPH_IR_START = 16062,
    ID_GRAPH_IR_STOP = 16063,
    ID_GRAPH_DOPPLER_SHIFTED = 16064,
    ID_GRAPH_DOPPLER_REST = 16065,
    ID_GRAPH_DISPLAY_LEFT = 16066,
    ID_GRAPH_DISPLAY_RIGHT = 16067,
    ID_GRAPH_RESET_RANGE = 16068,
    ID_GRAPH_MEASURE_FROM = 16090, // one end of a line to measure
    ID_GRAPH_MEASURE_TO = 16091,
    // The calibration points at the centre of the line nearest the click (sub-pixel).
    ID_GRAPH_CALIBRATION_CENTRE_1 = 16092,
    ID_GRAPH_CALIBRATION_CENTRE_2 = 16093,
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

// Pixel mode: the two calibration points, or the single polynomial item; each also "at the line
// centre".
// Wavelength mode: the IR pair (IR dialog open) or the Doppler pair (only Doppler open), then
// always a separator and the three display-range items, then a separator and the two ends of
// a line measurement.
std::vector<GraphMenuItem> GraphMenuItems(bool wavelengthMode, const OpenToolDialogs& open);
