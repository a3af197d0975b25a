/*
 * Keeps the two ends of a region picked on the graph and, each time one end changes, shows or
 * raises the single measurement window and fills it. SetFrom and SetTo each store a wavelength,
 * mark that end as known and call Update. Update shows a prompt until both ends are known. After
 * that it measures the line on the corrected or the calibrated series and shows either the figures
 * or the error text.
 */
#include "app/MeasurementCommands.h"

#include "app/CommandHosts.h"
#include "core/analysis/LineMeasurement.h"
#include "core/base/TextFiles.h"
#include "core/graph/GraphGeometry.h"
#include "views/GraphViewer.h"

void MeasurementCommands::SetFrom(float wavelength) {
    m_from = wavelength;
    m_hasFrom = true;
    Update();
}

void MeasurementCommands::SetTo(float wavelength) {
    m_to = wavelength;
    m_hasTo = true;
    Update();
}

void MeasurementCommands::Update() {
    // The window is shown or raised on every pick, even the first, so the prompt for the other end
    // has a window to appear in.
    LineMeasurementDialog* dialog =
        m_dialog.ShowOrRaise([this] { return new LineMeasurementDialog(m_host->DialogParent()); });
    if (!m_hasFrom || !m_hasTo) {
        // Update runs only after one end has been set, so exactly one end is known here and the
        // prompt asks for the missing one.
        const std::string picked = FormatFixed(m_hasFrom ? m_from : m_to, 1);
        dialog->ShowMessage(m_hasFrom ? "From " + picked +
                                            " A: now pick the other end with \"Measure "
                                            "to here\"."
                                      : "To " + picked +
                                            " A: now pick the other end with \"Measure "
                                            "from here\".");
        return;
    }
    // The corrected spectrum while it is shown, else the calibrated one.
    GraphViewer* graph = &m_host->Graph();
    const Spectrum* corrected = graph->GetSeries(SLOT_CORRECTED);
    // The corrected series is used only when it has data and its check box is on; an empty
    // corrected series falls back to the calibrated one even if the check box is on.
    const bool useCorrected = corrected->HasData() && m_host->IsCorrectedShown();
    const Spectrum* series = useCorrected ? corrected : graph->GetSeries(SLOT_CALIBRATED);
    LineMeasurement m;
    std::string error;
    // A nonzero result means the measurement failed; its text replaces the window's contents. Both
    // ends stay stored, so the next pick measures again.
    if (MeasureLine(*series, m_from, m_to, m, error) != 0) {
        dialog->ShowMessage(error);
        return;
    }
    dialog->ShowMeasurement(m, useCorrected ? "corrected spectrum" : "calibrated spectrum");
}
