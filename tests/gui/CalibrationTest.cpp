// "Calibrate" and "Reset" on the main window with a profile of a synthetic picture.
#include "gui/AppFixture.h"
#include "gui/Expectations.h"

#include "core/calibration/SampleProfile.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <cmath>
#include <vector>

namespace {

// Each test starts with a started main window and an uncalibrated profile of 800 samples. The
// picture is 800 pixels wide and uniform grey, so every calibration below works on sample indices
// 0 to 799.
class Calibration : public MainFrameFixture {
protected:
    void SetUp() override {
        install.WriteButtonPictures();
        StartWindow();
        // An 800 x 20 grey picture: the profile has 800 samples.
        std::vector<unsigned char> rgb(800 * 20 * 3, 100);
        // The extraction must report 0, or the remaining tests would run on an empty profile.
        // ProfileChanged then lets the frame pick up the new samples before any box is filled.
        ASSERT_EQ(session->GetProfile().Extract(rgb.data(), 800, 20, 5, 15, false), 0);
        frame->ProfileChanged();
    }

    // The boxes are filled as raw text, the way a user types. A wavelength may be a catalog label
    // such as "0 - Zero order" or a bare number, and an empty string leaves that point or the
    // dispersion undefined.
    void Fill(const char* p1, const char* w1, const char* p2, const char* w2, const char* d) {
        frame->GetPixelBox(1)->SetValue(p1);
        frame->GetWavelengthBox(1)->SetValue(w1);
        frame->GetPixelBox(2)->SetValue(p2);
        frame->GetWavelengthBox(2)->SetValue(w2);
        frame->GetDispersionBox()->SetValue(d);
    }
    // Sending the button's own command event runs the frame's Calibrate handler at once. The
    // calibration is therefore finished when the call returns.
    void ClickCalibrate() {
        guitest::SendCommand(frame->GetCalibrateButton(), frame->GetCalibrateButton()->GetId(),
                             wxEVT_BUTTON);
    }
    void ClickReset() {
        guitest::SendCommand(frame->GetResetButton(), frame->GetResetButton()->GetId(),
                             wxEVT_BUTTON);
    }
    // BandControlsEnabled and BandControlsDisabled are not negations of each other. A mixed state
    // makes both false, so a test that checks either one catches a single control left behind.
    bool BandControlsEnabled() const {
        bool all = frame->GetBackgroundCheck()->IsEnabled();
        for (wxButton* b : frame->GetBandButtons())
            all = all && b->IsEnabled();
        return all;
    }
    bool BandControlsDisabled() const {
        bool none = !frame->GetBackgroundCheck()->IsEnabled();
        for (wxButton* b : frame->GetBandButtons())
            none = none && !b->IsEnabled();
        return none;
    }
    const SampleProfile& Profile() const { return session->GetProfile(); }
};

// Worked: the first point is pixel 100 at wavelength 0 and the second is pixel 600 at 5000. The
// dispersion is (5000 - 0) / (600 - 100) = 10, and the box shows it with two decimals as "10.00".
TEST_F(Calibration, TwoPointFromZeroOrder) {
    Fill("100", "0 - Zero order", "600", "5000", "");
    ClickCalibrate();
    ASSERT_TRUE(Profile().IsCalibrated());
    EXPECT_FLOAT_EQ(Profile().Dispersion(), 10.0f);
    EXPECT_EQ(Profile().ZeroOrderPixel(), 100);
    EXPECT_FLOAT_EQ(Profile().Samples()[600].wavelength, 5000.0f);
    EXPECT_EQ(frame->GetDispersionBox()->GetValue(), "10.00");
    EXPECT_FLOAT_EQ(session->GetSettings().dispersion, 10.0f);
    EXPECT_TRUE(BandControlsDisabled());
    EXPECT_FALSE(frame->GetPrevButton()->IsEnabled()); // not part of the band group
}

// Worked: (700 - 500) pixels span 6563 - 4861 = 1702, so the dispersion is 8.51, and the setting
// keeps 1702 / 200 unrounded. The zero order is 500 - 4861 / 8.51 = 500 - 571.2103 = -71.2103, a
// fractional pixel left of the picture.
TEST_F(Calibration, TwoPointKeepsTheFullDispersionInTheSetting) {
    Fill("500", "4861 - H beta", "700", "6563 - H alpha", "");
    ClickCalibrate();
    ASSERT_TRUE(Profile().IsCalibrated());
    EXPECT_EQ(frame->GetDispersionBox()->GetValue(), "8.51");
    EXPECT_FLOAT_EQ(session->GetSettings().dispersion, 1702.0f / 200.0f);
    // The zero order keeps its fraction: the line passes through both points.
    EXPECT_NEAR(Profile().ZeroOrderPixel(), -71.2103, 1e-3);
    EXPECT_NEAR(Profile().Samples()[500].wavelength, 4861.0f, 0.01f);
    EXPECT_NEAR(Profile().Samples()[700].wavelength, 6563.0f, 0.01f);
}

// There is no second pixel, so the zero-order point and the typed dispersion are used and the 6563
// is ignored. Sample 220 lies 100 pixels past the zero order, giving 100 x 9.5 = 950. The box
// keeps the typed "9.5" and is not reformatted.
TEST_F(Calibration, OnePointFromZeroOrderAndDispersion) {
    Fill("120", "0 - Zero order", "", "6563", "9.5");
    ClickCalibrate();
    ASSERT_TRUE(Profile().IsCalibrated());
    EXPECT_EQ(Profile().ZeroOrderPixel(), 120);
    EXPECT_FLOAT_EQ(Profile().Samples()[220].wavelength, 950.0f);
    EXPECT_EQ(frame->GetDispersionBox()->GetValue(), "9.5");
    EXPECT_FLOAT_EQ(session->GetSettings().dispersion, 9.5f);
}

// The refusals are: no first pixel; a single non-zero point; a zero point without a dispersion;
// the same pixel twice; and the same wavelength twice. The cases run in order on one fixture, so
// each one also shows that the refusal before it left no calibration behind.
TEST_F(Calibration, RefusalsChangeNothing) {
    const struct {
        const char *p1, *w1, *p2, *w2, *d, *message;
    } cases[] = {
        {"", "0 - Zero order", "600", "5000", "9.5",
         "Please define two calibration points or a zero-order point with a dispersion!"},
        {"100", "4861", "", "", "9.5",
         "Please define two calibration points or a zero-order point with a dispersion!"},
        {"100", "0", "", "", "",
         "Please define two calibration points or a zero-order point with a dispersion!"},
        {"100", "4861", "100", "6563", "", "Invalid calibration parameters."},
        {"100", "5000", "300", "5000", "", "Invalid calibration parameters."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Fill(c.p1, c.w1, c.p2, c.w2, c.d);
        // wxTEST_DIALOG expects exactly this message box while the click runs and answers it. A
        // different or missing dialog fails the case.
        wxTEST_DIALOG(ClickCalibrate(), ExpectMessage(c.message));
        EXPECT_FALSE(Profile().IsCalibrated());
        EXPECT_EQ(frame->GetDispersionBox()->GetValue(), c.d);
        EXPECT_TRUE(BandControlsEnabled());
    }
}

// The shift query is replaced by a lambda that reports the key as held. The same click then opens
// the polynomial dialog, and the two-point calibration is not applied.
TEST_F(Calibration, ShiftOpensThePolynomialDialogInstead) {
    Fill("100", "0 - Zero order", "600", "5000", "");
    frame->SetShiftQuery([] { return true; });
    ClickCalibrate();
    EXPECT_FALSE(Profile().IsCalibrated());
    EXPECT_TRUE(frame->IsPolynomialCalibrationOpen());
}

// Reset clears the calibration: zero order -1 and dispersion 0. It leaves every box as it was,
// including the computed "10.00", which is why a second click reproduces the same calibration.
TEST_F(Calibration, ResetKeepsTheBoxesAndEnablesTheBand) {
    Fill("100", "0 - Zero order", "600", "5000", "");
    ClickCalibrate();
    ASSERT_TRUE(BandControlsDisabled());
    ClickReset();
    EXPECT_FALSE(Profile().IsCalibrated());
    EXPECT_EQ(Profile().ZeroOrderPixel(), -1);
    EXPECT_EQ(Profile().Dispersion(), 0.0f);
    EXPECT_TRUE(BandControlsEnabled());
    EXPECT_EQ(frame->GetPixelBox(1)->GetValue(), "100");
    EXPECT_EQ(frame->GetPixelBox(2)->GetValue(), "600");
    EXPECT_EQ(frame->GetWavelengthBox(2)->GetValue(), "5000");
    EXPECT_EQ(frame->GetDispersionBox()->GetValue(), "10.00");
    // The same calibration again with one click.
    ClickCalibrate();
    EXPECT_TRUE(Profile().IsCalibrated());
}

// Loading a new picture clears the calibration and re-enables the band group, as Reset does.
TEST_F(Calibration, NewPictureResetsTheCalibration) {
    Fill("100", "0 - Zero order", "600", "5000", "");
    ClickCalibrate();
    frame->NewPictureLoaded();
    EXPECT_FALSE(Profile().IsCalibrated());
    EXPECT_TRUE(BandControlsEnabled());
}

// Worked: at pixel 100 the coefficients give 4000 + 2 x 100 + 0.001 x 100 x 100 = 4210. A
// non-linear calibration has no single dispersion, so the box shows "NL" and the setting is 0.
TEST_F(Calibration, PolynomialShowsNLAndClearsTheSetting) {
    frame->ApplyPolynomialCalibration({4000.0, 2.0, 0.001});
    ASSERT_TRUE(Profile().IsCalibrated());
    EXPECT_FLOAT_EQ(Profile().Samples()[100].wavelength, 4000.0f + 200.0f + 10.0f);
    EXPECT_EQ(frame->GetDispersionBox()->GetValue(), "NL");
    EXPECT_EQ(session->GetSettings().dispersion, 0.0f);
    EXPECT_TRUE(BandControlsDisabled());
}

// The Doppler command goes to the frame itself, not to a button, and after a calibration it opens
// the dialog.
TEST_F(Calibration, DopplerOpensAfterCalibration) {
    Fill("100", "0 - Zero order", "600", "5000", "");
    ClickCalibrate();
    guitest::SendCommand(frame, MainFrame::ID_DOPPLER);
    EXPECT_TRUE(frame->IsDopplerDialogOpen());
}

} // namespace
