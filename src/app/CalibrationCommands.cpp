/*
 * Turns the calibration buttons and menu items into changes of the session's profile and the
 * graph. Calibrate lets core code decide between a one-point and a two-point linear fit from the
 * boxes, or opens the polynomial dialog when Shift is held. The two automatic paths identify lines
 * in a profile (the picture's or a lamp frame's) and hand the pairs to that same dialog. The
 * dialog sits in a single-instance slot, so pixels picked on the graph go to it while it is open,
 * and it applies or resets through this object as its host.
 */
#include "app/CalibrationCommands.h"

#include "app/CommandHosts.h"
#include "app/StarlumeApp.h"
#include "core/calibration/AutoCalibration.h"
#include "core/calibration/AutoCalibrationGrid.h"
#include "core/calibration/CalibrationDecision.h"
#include "core/calibration/SampleProfile.h"
#include "core/catalogs/Catalogs.h"
#include "pictures/ProfilePipeline.h"
#include "views/GraphViewer.h"
#include "views/ImageViewer.h"
#include "views/Messages.h"

#include <wx/filedlg.h>

void CalibrationCommands::Calibrate() {
    if (!m_host->Graph().HasRawSpectrum()) {
        ShowWarning(m_host->DialogParent(), kNoSpectrumToCalibrateMessage);
        return;
    }
    // Shift is read through the host at the moment of the click. The polynomial route needs no box
    // values, so the decision below is skipped.
    if (m_host->IsShiftDown()) {
        OpenPolynomialDialog();
        return;
    }

    CalibrationInputs in = m_host->CalibrationBoxValues();
    // The box reader leaves this flag false. The check above has already proved a raw spectrum, so
    // the decision may rely on it.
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
    // The profile is calibrated before the graph is handed it again, so the repaint already shows
    // wavelengths. The band controls stay disabled while a calibration is in force; Reset enables
    // them again.
    profile.CalibrateLinear(decision.zeroOrderPixel, decision.dispersion);
    m_host->ShowProfileOnGraph();
    m_host->EnableBandControls(false);
    // This runs after ShowDispersionText, whose text event has stored the two-decimal value, so
    // the full value is what remains. Example: 2.3456 shows as "2.35", but 2.3456 is kept. With
    // one point the dispersion came from the box itself and is left alone.
    if (decision.kind == CalibrationKind::TwoPoint)
        m_host->Session().GetSettings().dispersion = decision.dispersion;
}

void CalibrationCommands::Reset() {
    // Order: the profile loses its calibration first, then the graph drops its derived series,
    // wavelength range and Doppler shifts, and last the band controls come back.
    m_host->Session().GetProfile().ResetCalibration();
    m_host->ClearCalibrationFromGraph();
    m_host->EnableBandControls(true);
}

// The count is the number of coefficients, so a cubic arrives as four values, c0 to c3.
void CalibrationCommands::ApplyPolynomial(const std::vector<double>& coefficients) {
    m_host->Session().GetProfile().CalibratePolynomial(static_cast<int>(coefficients.size()),
                                                       coefficients.data());
    m_host->ShowProfileOnGraph();
    // A polynomial has no single dispersion, so the box shows "NL" in its place.
    m_host->ShowDispersionText("NL");
    m_host->EnableBandControls(false);
}

void CalibrationCommands::OpenPolynomialDialog() {
    // Runs only when no dialog is open. It hands the dialog the settings, the first wavelength
    // box's catalog entries and this object as its host.
    m_polynomialDialog.ShowOrRaise([this] {
        StarlumeSession& session = m_host->Session();
        auto* dialog = new NonLinearCalibrationDialog(
            m_host->DialogParent(), this, &session.GetSettings(),
            ReadCalibrationBoxEntries(session.GetCatalogs().wavelengths).first,
            session.GetCharUnit());
        // The user right-clicks lines on the graph to fill the grid: open beside it.
        dialog->KeepClearOf(m_host->Graph().GetScreenRect());
        return dialog;
    });
}

bool CalibrationCommands::InsertPolynomialPixelText(const wxString& pixel) {
    // When no dialog is open it returns false, and MainFrame::SetCalibrationPixel then fills a
    // calibration box instead.
    NonLinearCalibrationDialog* dialog = m_polynomialDialog.Get();
    if (dialog == nullptr) {
        return false;
    }
    dialog->InsertPixelText(pixel);
    return true;
}

bool CalibrationCommands::InsertPolynomialPixel(int pixel) {
    // Same contract as the text form above.
    NonLinearCalibrationDialog* dialog = m_polynomialDialog.Get();
    if (dialog == nullptr) {
        return false;
    }
    dialog->InsertPixel(pixel);
    return true;
}

void CalibrationCommands::AutoCalibrate() {
    if (!m_host->Graph().HasRawSpectrum()) {
        ShowWarning(m_host->DialogParent(), kNoSpectrumToCalibrateMessage);
        return;
    }
    std::vector<float> values;
    // Only the sample values of the current profile are handed on, in sample order.
    for (const ProfileSample& sample : m_host->Session().GetProfile().Samples()) {
        values.push_back(sample.value);
    }
    ShowAutomaticCalibration(values, false);
}

void CalibrationCommands::CalibrateFromLampFrame() {
    if (!m_host->Graph().HasRawSpectrum()) {
        ShowWarning(m_host->DialogParent(), kNoSpectrumToCalibrateMessage);
        return;
    }
    wxFileDialog ask(m_host->DialogParent(), "Lamp frame", wxEmptyString, wxEmptyString,
                     "Pictures (*.fit;*.fits;*.fts;*.ser;*.jpg;*.png;*.bmp;*.tif;*.gif)|"
                     "*.fit;*.fits;*.fts;*.ser;*.jpg;*.jpeg;*.png;*.bmp;*.tif;*.tiff;*.gif|"
                     "All files|*",
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (ask.ShowModal() != wxID_OK) {
        return;
    }
    // The lamp lit the slit the star's light came through: the same turn and band rows.
    const ImageViewer& image = m_host->Image();
    const std::string path = ask.GetPath().utf8_string();
    Picture picture;
    Picture turned;
    std::string error;
    int centreX = 0;
    int centreY = 0;
    SampleProfile lamp;
    // The picture is turned only when the one on show is turned; at zero rotation `turned` stays
    // unused. A load or turn failure shows the error text that those calls filled in.
    if (LoadPictureFile(path, 0, picture, error) != 0 ||
        (image.GetRotation() != 0.0 &&
         TurnedPicture(picture, image.GetRotation(), turned, centreX, centreY, error) != 0)) {
        ShowWarning(m_host->DialogParent(), wxString::FromUTF8(error));
        return;
    }
    // The band of the picture on show picks the rows. Any failure here is reported as a frame
    // without those rows, for example a lamp frame smaller than the picture.
    if (ExtractProfile(image.GetRotation() != 0.0 ? turned : picture, image.GetBand(), false,
                       SampleProfile::kDefaultBackgroundFraction, lamp) != 0) {
        ShowWarning(m_host->DialogParent(),
                    "The lamp frame holds none of the band's rows. Choose a lamp frame of the "
                    "same size as the picture.");
        return;
    }
    std::vector<float> values;
    for (const ProfileSample& sample : lamp.Samples()) {
        values.push_back(sample.value);
    }
    ShowAutomaticCalibration(values, true);
}

void CalibrationCommands::ShowAutomaticCalibration(const std::vector<float>& profile,
                                                   bool lampFrame) {
    AutoCalibrationOptions options;
    // A lamp frame has no zero order to find, so the search for it is turned off. The star's own
    // profile lets the fit look for one.
    options.zeroOrder = lampFrame ? ZeroOrderUse::None : ZeroOrderUse::Auto;
    // The same chosen list gives both the kind of lines and the catalog entries read below.
    options.lineKind = CalibrationListLineKind(m_host->ChosenLineList());
    const AutoCalibration result = ::AutoCalibrate(
        profile,
        ReadCalibrationList(m_host->Session().GetCatalogs().wavelengths, m_host->ChosenLineList()),
        options);
    if (!result.ok) {
        ShowWarning(m_host->DialogParent(), wxString::FromUTF8(result.message));
        return;
    }
    // The dialog is opened or raised first, so Get() below returns it. The fit then fills its grid
    // for the user to check and apply.
    OpenPolynomialDialog();
    m_polynomialDialog.Get()->ShowAutomaticFit(MakeAutoCalibrationGrid(result));
}
