/*
 * Builds the right-click menu's item list from the axis mode and the open tool dialogs, and
 * compares items by id and label text.
 */
#include "core/graph/GraphMenu.h"

#include <cstring>

bool GraphMenuItem::operator==(const GraphMenuItem& o) const {
    // Labels are compared by content, not by pointer, so equal texts from different literals
    // match. strcmp needs both labels to be non-null.
    return id == o.id && std::strcmp(label, o.label) == 0;
}

std::vector<GraphMenuItem> GraphMenuItems(bool wavelengthMode, const OpenToolDialogs& open) {
    std::vector<GraphMenuItem> items;
    // Pixel mode returns early: four items for two-point calibration, or two with the polynomial
    // dialog, and no range or measure items.
    if (!wavelengthMode) {
        if (open.polynomialCalibration) {
            // The polynomial case reuses the first-point ids, so the handlers for those ids serve
            // both cases.
            items.push_back({ID_GRAPH_CALIBRATION_POINT_1, "Add a calibration point"});
            items.push_back(
                {ID_GRAPH_CALIBRATION_CENTRE_1, "Add a calibration point at the line centre"});
        } else {
            items.push_back({ID_GRAPH_CALIBRATION_POINT_1, "Add as 1st calibration point"});
            items.push_back({ID_GRAPH_CALIBRATION_POINT_2, "Add as 2nd calibration point"});
            items.push_back(
                {ID_GRAPH_CALIBRATION_CENTRE_1, "Add as 1st calibration point at the line centre"});
            items.push_back(
                {ID_GRAPH_CALIBRATION_CENTRE_2, "Add as 2nd calibration point at the line centre"});
        }
        return items;
    }
    // The IR dialog takes precedence over Doppler: with both open, only the IR pair is offered.
    // With neither open, the list starts at the separator.
    if (open.instrumentResponse) {
        items.push_back({ID_GRAPH_IR_START, "Set start wavelength for IR response curve"});
        items.push_back({ID_GRAPH_IR_STOP, "Set stop wavelength for IR response curve"});
    } else if (open.doppler) {
        items.push_back(
            {ID_GRAPH_DOPPLER_SHIFTED, "Set the shifted wavelength for Doppler shift calculation"});
        items.push_back(
            {ID_GRAPH_DOPPLER_REST, "Set the rest wavelength for Doppler shift calculation"});
    }
    // An entry with ID_GRAPH_SEPARATOR and an empty label is a separator. The wavelength list
    // therefore has seven or nine entries.
    items.push_back({ID_GRAPH_SEPARATOR, ""});
    items.push_back({ID_GRAPH_DISPLAY_LEFT, "Set lefthand wavelength to start display"});
    items.push_back({ID_GRAPH_DISPLAY_RIGHT, "Set righthand wavelength to end display"});
    items.push_back({ID_GRAPH_RESET_RANGE, "Reset wavelength range"});
    items.push_back({ID_GRAPH_SEPARATOR, ""});
    items.push_back({ID_GRAPH_MEASURE_FROM, "Measure from here"});
    items.push_back({ID_GRAPH_MEASURE_TO, "Measure to here"});
    return items;
}
