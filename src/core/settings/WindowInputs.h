#pragma once
// How the main window reads its boxes and fills its lists; pure so it can be tested without
// a display.
#include <string>
#include <vector>

// The notes box is shown on one line in the graph header: every line feed and carriage
// return becomes a blank.
std::string FlattenNotes(const std::string& text);

// Index of the entry equal to `wanted`, or of the first entry when `wanted` is empty or
// absent; -1 when there are no entries (nothing is selected then).
int ChooseDefaultEntry(const std::vector<std::string>& entries, const std::string& wanted);

// Step of the band and rotation buttons: 10 with Shift held, else 1.
inline int BandStep(bool shiftDown) {
    return shiftDown ? 10 : 1;
}

// Step of the rotation buttons in degrees: 10 with Shift held, 0.1 with Ctrl (fine straightening
// of a slightly tilted streak), else 1. Shift wins when both are held.
inline double RotationStep(bool shiftDown, bool controlDown) {
    return shiftDown ? 10.0 : controlDown ? 0.1 : 1.0;
}

// Where a window of `length` pixels starting at `start` must start to lie inside the screen
// area [areaStart, areaStart + areaLength): unchanged when it fits, else moved back just
// enough, but never before areaStart (a window longer than the area keeps its start there).
int StartInside(int start, int length, int areaStart, int areaLength);
