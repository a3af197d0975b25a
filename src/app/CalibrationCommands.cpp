#include "app/CalibrationCommands.h"

#include "app/MainFrame.h"
#include "app/StarlumeApp.h"
#include "core/calibration/CalibrationDecision.h"
#include "core/calibration/SampleProfile.h"
#include "core/catalogs/Catalogs.h"
#include "views/Messages.h"

#include <wx/combobox.h>
#include <wx/textctrl.h>

namespace {
std::string TextOf(const wxString& text) {
    return text.utf8_string();
}
} // namespace

void CalibrationCommands::Calibrate() {
    if (!m_frame->HasRawSpectrum()) {
        ShowWarning(m_frame, kNoSpectrumToCalibrateMessage);
        return;
    }
    if (m_frame->IsShiftDown()) {
        OpenPolynomialDialog();
        return;
    }

    CalibrationInputs in;
    in.hasRawSpectrum = true;
    in.p1 = ReadPixelText(TextOf(m_frame->GetPixelBox(1)->GetValue()));
    in.w1 = ReadDecimalText(TextOf(m_frame->GetWavelengthBox(1)->GetValue()));
    in.p2 = ReadPixelText(TextOf(m_frame->GetPixelBox(2)->GetValue()));
    in.w2 = ReadDecimalText(TextOf(m_frame->GetWavelengthBox(2)->GetValue()));
    in.d = ReadDecimalText(TextOf(m_frame->GetDispersionBox()->GetValue()));

    const CalibrationDecision decision = DecideCalibration(in);
    if (decision.kind == CalibrationKind::Refused) {
        ShowWarning(m_frame, wxString::FromUTF8(decision.message));
        return;
    }
    if (decision.kind == CalibrationKind::TwoPoint) {
        // Shown with two decimals (as if typed); the setting keeps the full value below.
        m_frame->GetDispersionBox()->SetValue(wxString::FromCDouble(decision.dispersion, 2));
    }
    SampleProfile& profile = m_frame->GetSession()->GetProfile();
    profile.CalibrateLinear(decision.zeroOrderPixel, decision.dispersion);
    m_frame->ShowProfileOnGraph();
    m_frame->EnableBandControls(false);
    if (decision.kind == CalibrationKind::TwoPoint)
        m_frame->SetDispersionSetting(decision.dispersion);
}

void CalibrationCommands::Reset() {
    m_frame->GetSession()->GetProfile().ResetCalibration();
    m_frame->ClearCalibrationFromGraph();
    m_frame->EnableBandControls(true);
}

void CalibrationCommands::ApplyPolynomial(const std::vector<double>& coefficients) {
    m_frame->GetSession()->GetProfile().CalibratePolynomial(static_cast<int>(coefficients.size()),
                                                            coefficients.data());
    m_frame->ShowProfileOnGraph();
    m_frame->GetDispersionBox()->SetValue("NL");
    m_frame->EnableBandControls(false);
}

void CalibrationCommands::OpenPolynomialDialog() {
    m_polynomialDialog.ShowOrRaise([this] {
        StarlumeSession* session = m_frame->GetSession();
        return new NonLinearCalibrationDialog(
            m_frame, this, &session->GetSettings(),
            ReadCalibrationBoxEntries(session->GetCatalogs().wavelengths).first,
            session->GetCharUnit());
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
