#pragma once
// Sharing the spectrum: File > "Export FITS..." writes the calibrated (or the shown corrected)
// spectrum as a 1-D FITS file for the amateur spectra databases; File > "Export graph..." saves
// what the graph shows as a PNG picture of any size or an SVG drawing.
class CommandHost;

class ExportCommands {
public:
    explicit ExportCommands(CommandHost* host) : m_host(host) {}

    void ExportFits();
    void ExportGraph();

private:
    CommandHost* m_host;
};
