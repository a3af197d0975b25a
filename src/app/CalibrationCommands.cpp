#include "app/CalibrationCommands.h"

#include "app/CommandHosts.h"
#include "app/StarlumeApp.h"
#include "core/calibration/CalibrationDecision.h"
#include "core/calibration/SampleProfile.h"
#include "core/catalogs/Catalogs.h"
#include "views/GraphViewer.h"
#include "views/Messages.h"

void CalibrationCommands::Calibrate() {
    if (!m_host->Graph().HasRawSpectrum()) {
        ShowWarning(m_host->DialogParent(), kNoSpectrumToCalibrateMessage);
        return;
    }
    if (m_host->IsShiftDown()) {
        OpenPolynomialDialog();
        return;
    }

    CalibrationInputs in = m_host->CalibrationBoxValues();
    in.hasRawSpectrum = true;

    const CalibrationDecision decision = DecideCalibration(in);
    if (decision.kind == CalibrationKind::Refused) {
        ShowWarning(m_host->DialogParent(), wxString::FromUTF8(decision.message));
        return;
    }
    if (decision.kind == CalibrationKind::TwoPoint) {
        // Shown with two decimals (as if typed); the setting keeps the full value below.
        m_host->ShowDispersionText(wxString::FromCDouble(decision.dispersion, 2).utf8_string());
    }
    SampleProfile& profile = m_host->Session().GetProfile();
    profile.CalibrateLinear(decision.zeroOrderPixel, decision.dispersion);
    m_host->ShowProfileOnGraph();
    m_host->EnableBandControls(false);
    if (decision.kind == CalibrationKind::TwoPoint)
        m_host->Session().GetSettings().dispersion = decision.dispersion;
}

void CalibrationCommands::Reset() {
    m_host->Session().GetProfile().ResetCalibration();
    m_host->ClearCalibrationFromGraph();
    m_host->EnableBandControls(true);
}

void CalibrationCommands::ApplyPolynomial(const std::vector<double>& coefficients) {
    m_host->Session().GetProfile().CalibratePolynomial(static_cast<int>(coefficients.size()),
                                                       coefficients.data());
    m_host->ShowProfileOnGraph();
    m_host->ShowDispersionText("NL");
    m_host->EnableBandControls(false);
}

void CalibrationCommands::OpenPolynomialDialog() {
    m_polynomialDialog.ShowOrRaise([this] {
        StarlumeSession& session = m_host->Session();
        auto* dialog = new NonLinearCalibrationDialog(
            m_host->DialogParent(), this, &session.GetSettings(),
            ReadCalibrationBoxEntries(session.GetCatalogs().wavelengths).first,
            session.GetCharUnit());
        // The user right-clicks the graph to fill the dialog: it must not cover it.
        dialog->KeepClearOf(m_host->Graph().GetScreenRect());
        return dialog;
    });
}

bool CalibrationCommands::InsertPolynomialPixelText(const wxString& pixel) {
    NonLinearCalibrationDialog* dialog = m_polynomialDialog.Get();
    if (dialog == nullptr) {
        return false;
    }
    dialog->InsertPixelText(pixel);
    return true;
}

bool CalibrationCommands::InsertPolynomialPixel(int pixel) {
    NonLinearCalibrationDialog* dialog = m_polynomialDialog.Get();
    if (dialog == nullptr) {
        return false;
    }
    dialog->InsertPixel(pixel);
    return true;
}
