#pragma once
// Records the graph keeps for its overlays: marked element lines and bands, and plotted Doppler
// shifts. The main window builds them; the graph stores copies.
#include <string>

// A line (secondWavelength <= 0) or a band from wavelength to secondWavelength, in A.
struct ElementLine {
    static constexpr std::size_t kNameCapacity = 31; // bytes, as stored by the graph
    std::string name;
    float wavelength = 0.0f;
    float secondWavelength = 0.0f;
};

// A bracket from the rest to the shifted wavelength, in A, with its label.
struct PlottedDopplerShift {
    static constexpr std::size_t kLabelCapacity = 15; // bytes, as stored by the graph
    std::string label;
    float rest = 0.0f;
    float shifted = 0.0f;
};
