#pragma once
// Line measurement on the graph: "Measure from here" and "Measure to here" in the graph's menu
// pick the two ends of a region; once both are known the line between them is measured and its
// figures shown in the measurement window (at most one, modeless). A new pick of either end
// measures again with the other end kept.
#include "dialogs/LineMeasurementDialog.h"
#include "dialogs/SingleInstance.h"

#include <string>

class CommandHost;

class MeasurementCommands {
public:
    explicit MeasurementCommands(CommandHost* host) : m_host(host) {}

    void SetFrom(float wavelength);
    void SetTo(float wavelength);

    LineMeasurementDialog* GetDialog() const { return m_dialog.Get(); }

private:
    void Update();

    CommandHost* m_host;
    SingleInstance<LineMeasurementDialog> m_dialog;
    bool m_hasFrom = false;
    bool m_hasTo = false;
    float m_from = 0.0f;
    float m_to = 0.0f;
};
