// "Auto calibrate" and "Calibrate from lamp frame" on the main window, with synthetic neon lamp
// pictures whose pixel-to-wavelength relation the test knows.
#include "gui/AppFixture.h"
#include "gui/Expectations.h"

#include "app/CalibrationCommands.h"
#include "core/calibration/AutoCalibration.h"
#include "core/calibration/AutoCalibrationGrid.h"
#include "core/catalogs/Catalogs.h"
#include "dialogs/NonLinearCalibrationDialog.h"
#include "pictures/ProfilePipeline.h"
#include "support/FitsFixture.h"
#include "support/ShippedLineLists.h"
#include "support/SyntheticSpectra.h"
#include "views/ImageViewer.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The synthetic pictures are 2000 columns by 40 rows. kTruth is the dispersion used both to draw
// the lamp and to check each identified pair.
constexpr long kWidth = 2000;
constexpr long kHeight = 40;
const synthetic::Dispersion kTruth{5800.0, 1.0, 1e-5};

// Reads a resource straight from the source tree, so the window gets the shipped catalogs.
std::string ShippedText(const char* name) {
    return TempDir::read(std::string(STARLUME_SOURCE_DIR) + "/Resources/" + name);
}

std::vector<ReferenceLine> NeonList() {
    return ShippedCalibrationList(CalibrationListKind::Neon);
}

// Samples 1000 ... 61000 of the neon lamp at each column.
std::vector<double> LampLevels() {
    // The strongest column maps to 61000, and any zero or negative value maps to 1000, which keeps
    // every level inside the unsigned 16-bit range.
    const std::vector<float> lamp =
        synthetic::Lamp(ListWavelengths(NeonList()), {6111.0}, kTruth, kWidth, 0.004, 8);
    const float peak = *std::max_element(lamp.begin(), lamp.end());
    std::vector<double> levels;
    for (float v : lamp)
        levels.push_back(1000.0 + 60000.0 * std::max(0.0f, v) / peak);
    return levels;
}

class AutoCalibrationWindow : public MainFrameFixture {
protected:
    // The shipped catalogs are copied before the window starts. Because the window starts here,
    // the tests themselves never call StartWindow.
    void SetUp() override {
        install.WriteButtonPictures();
        for (const char* name : {"Gear.xml", "Wavelengths.xml", "SpectralTypes.xml"})
            install.WriteResource(name, ShippedText(name));
        StartWindow();
    }

    // A picture whose rows `top` ... `bottom` hold `levels`, the others a dark 200.
    std::string WritePicture(const char* name, const std::vector<double>& levels, long top = 0,
                             long bottom = kHeight - 1) {
        // Rows outside top to bottom get 200; the default range covers all 40 rows. The written
        // file's path is returned for Open.
        return FitsFixture::Unsigned16Pattern(kWidth, kHeight,
                                              [&](long x, long y) {
                                                  return y >= top && y <= bottom
                                                             ? levels[static_cast<size_t>(x)]
                                                             : 200.0;
                                              })
            .Write(install.dir.file(name));
    }
    void Open(const std::string& path) {
        frame->OpenFile(path);
        // Opening finishes later, so the test polls until the profile has one sample per column.
        ASSERT_TRUE(guitest::WaitFor([&] { return session->GetProfile().Count() == kWidth; }));
    }
    std::vector<float> ProfileValues() const {
        std::vector<float> values;
        for (const ProfileSample& s : session->GetProfile().Samples())
            values.push_back(s.value);
        return values;
    }
    // Entry 1 of the line-list box is taken as the neon list; entry 0, the one chosen at start, is
    // the stellar list.
    void ChooseNeon() { frame->GetLineListBox()->SetSelection(1); }
    static void Click(wxButton* button) {
        guitest::SendCommand(button, button->GetId(), wxEVT_BUTTON);
    }
    // Null until the window opens the polynomial dialog, which the tests check before the first
    // auto calibration.
    NonLinearCalibrationDialog* Dialog() const {
        return frame->GetCalibrationCommands().GetPolynomialDialog();
    }
    std::string Cell(int row, int column) const {
        return Dialog()->GetGrid()->GetCellValue(row, column).utf8_string();
    }
    // The dialog's grid against what the core finds on `profile`, and each pair against truth.
    void ExpectGridOf(const std::vector<float>& profile, ZeroOrderUse zeroOrder) {
        AutoCalibrationOptions options;
        options.lineKind = LineKind::Bright; // the neon list, as the program reads it
        options.zeroOrder = zeroOrder;
        // The same core call the window makes, so the window's grid can be compared with its
        // output cell by cell.
        const AutoCalibration result = AutoCalibrate(profile, NeonList(), options);
        ASSERT_TRUE(result.ok) << result.message;
        const AutoCalibrationGrid expected = MakeAutoCalibrationGrid(result);
        ASSERT_NE(Dialog(), nullptr);
        for (int row = 0; row < kCalibrationRows; ++row) {
            SCOPED_TRACE(row);
            // Every row must be ticked, and each pixel must lie within 0.2 px of where the known
            // dispersion puts that wavelength.
            EXPECT_EQ(Cell(row, NonLinearCalibrationDialog::COL_USE), "1");
            EXPECT_EQ(Cell(row, NonLinearCalibrationDialog::COL_PIXEL), expected.rows[row].pixel);
            EXPECT_EQ(Cell(row, NonLinearCalibrationDialog::COL_WAVELENGTH),
                      expected.rows[row].wavelength);
            EXPECT_EQ(Cell(row, NonLinearCalibrationDialog::COL_RESIDUAL), expected.residuals[row]);
            const double pixel =
                std::atof(Cell(row, NonLinearCalibrationDialog::COL_PIXEL).c_str());
            const double wavelength =
                std::atof(Cell(row, NonLinearCalibrationDialog::COL_WAVELENGTH).c_str());
            EXPECT_NEAR(pixel, kTruth.PixelOf(wavelength), 0.2);
        }
        // Wrapped to the dialog's narrow column, and shown whole.
        std::string summary = Dialog()->GetSummaryText()->GetLabel().utf8_string();
        std::replace(summary.begin(), summary.end(), '\n', ' ');
        EXPECT_EQ(summary, expected.summary);
        EXPECT_LE(Dialog()->GetSummaryText()->GetRect().GetRight(), Dialog()->GetClientSize().x);
        EXPECT_EQ(Dialog()->GetCoefficientText()->GetValue().utf8_string(),
                  expected.coefficientText);
    }
};

TEST_F(AutoCalibrationWindow, FillsThePolynomialGridWithTheIdentifiedPairs) {
    Open(WritePicture("lamp.fits", LampLevels()));
    ChooseNeon();
    ASSERT_EQ(Dialog(), nullptr);
    Click(frame->GetAutoCalibrateButton());
    ExpectGridOf(ProfileValues(), ZeroOrderUse::Auto);

    // Calibrate applies the fit of every identified line.
    Click(Dialog()->GetCalibrateButton());
    ASSERT_TRUE(session->GetProfile().IsCalibrated());
    // Checks every 150th column from 100 to 1900 against the known dispersion, within 0.2.
    for (long p = 100; p < kWidth - 100; p += 150)
        EXPECT_NEAR(session->GetProfile().Samples()[p].wavelength, kTruth.At(p), 0.2);
    EXPECT_EQ(frame->GetDispersionBox()->GetValue(), "NL");
}

// The stellar list (the list chosen at start) is matched to the profile's dark lines: on this
// G star the result differs from reading the same lines as either kind.
TEST_F(AutoCalibrationWindow, TheStellarListIsMatchedToDarkLines) {
    // A G-star template is spread over 4000 columns and scaled to 1000..61000, like the lamp.
    constexpr long kStarWidth = 4000;
    const synthetic::Template star = synthetic::ReadTemplate(
        std::string(STARLUME_SOURCE_DIR) + "/Resources/ReferenceSpectra/ukg0v.dat");
    const std::vector<float> profile = synthetic::SlitlessStar(
        star, synthetic::Slitless(280.0, 10.0, 0.06), 280.0, kStarWidth, 0.005, 21);
    const float peak = *std::max_element(profile.begin(), profile.end());
    const std::string path = FitsFixture::Unsigned16Pattern(kStarWidth, kHeight, [&](long x, long) {
                                 return 1000.0 + 60000.0 * std::max(0.0f, profile[x]) / peak;
                             }).Write(install.dir.file("star.fits"));
    frame->OpenFile(path);
    ASSERT_TRUE(guitest::WaitFor([&] { return session->GetProfile().Count() == kStarWidth; }));
    // No list is chosen, so the stellar list picked at start stays selected.
    ASSERT_EQ(frame->GetLineListBox()->GetSelection(), 0);

    const std::vector<ReferenceLine> stellar = ShippedCalibrationList(CalibrationListKind::Stellar);
    AutoCalibrationOptions options;
    options.lineKind = LineKind::Dark;
    const AutoCalibration dark = AutoCalibrate(ProfileValues(), stellar, options);
    options.lineKind = LineKind::Any;
    const AutoCalibration any = AutoCalibrate(ProfileValues(), stellar, options);
    // Reading the stellar list as dark lines must change the outcome; otherwise this test could
    // not tell which kind the window used.
    ASSERT_NE(AutoCalibrationText(dark) + dark.message, AutoCalibrationText(any) + any.message);

    // When the dark reading fails, the window must show that exact sentence and open no dialog.
    if (!dark.ok) {
        wxTEST_DIALOG(Click(frame->GetAutoCalibrateButton()),
                      ExpectMessage(wxString::FromUTF8(dark.message)));
        EXPECT_EQ(Dialog(), nullptr);
        return;
    }
    Click(frame->GetAutoCalibrateButton());
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->GetCoefficientText()->GetValue().utf8_string(),
              MakeAutoCalibrationGrid(dark).coefficientText);
}

TEST_F(AutoCalibrationWindow, RefusalShowsTheSentenceAndLeavesTheGridAsItWas) {
    // A flat profile has no lines, so the core must refuse.
    Open(WritePicture("flat.fits", std::vector<double>(kWidth, 30000.0)));
    ChooseNeon();
    AutoCalibrationOptions options;
    options.lineKind = LineKind::Bright; // the neon list, as the program reads it
    const AutoCalibration refused = AutoCalibrate(ProfileValues(), NeonList(), options);
    ASSERT_FALSE(refused.ok);

    // Without the dialog: the sentence, and no dialog.
    wxTEST_DIALOG(Click(frame->GetAutoCalibrateButton()),
                  ExpectMessage(wxString::FromUTF8(refused.message)));
    EXPECT_EQ(Dialog(), nullptr);

    // With the user's rows in the dialog: they stay.
    frame->SetShiftQuery([] { return true; });
    Click(frame->GetCalibrateButton());
    frame->SetShiftQuery([] { return false; });
    ASSERT_NE(Dialog(), nullptr);
    Dialog()->GetGrid()->SetCellValue(0, NonLinearCalibrationDialog::COL_PIXEL, "123");
    Dialog()->GetGrid()->SetCellValue(0, NonLinearCalibrationDialog::COL_WAVELENGTH, "6402.2");
    wxTEST_DIALOG(Click(frame->GetAutoCalibrateButton()),
                  ExpectMessage(wxString::FromUTF8(refused.message)));
    EXPECT_EQ(Cell(0, NonLinearCalibrationDialog::COL_PIXEL), "123");
    EXPECT_EQ(Cell(0, NonLinearCalibrationDialog::COL_WAVELENGTH), "6402.2");
    EXPECT_EQ(Cell(1, NonLinearCalibrationDialog::COL_PIXEL), "");
    EXPECT_EQ(Dialog()->GetSummaryText()->GetLabel(), "");
    EXPECT_FALSE(session->GetProfile().IsCalibrated());
}

TEST_F(AutoCalibrationWindow, LampFrameAtTheBandRowsFillsTheGrid) {
    // A star without neon lines; the lamp lit only the rows of the star's band.
    std::vector<double> star;
    // Values swing between 5000 and 35000, smoothly and with no sharp lines.
    for (long x = 0; x < kWidth; ++x)
        star.push_back(20000.0 + 15000.0 * std::sin(static_cast<double>(x) / 700.0));
    Open(WritePicture("star.fits", star));
    const SampleBand band = frame->GetImage()->GetBand();
    // The lamp is lit only on the band's rows; the rest of the picture is dark at 200.
    const std::string lamp = WritePicture("lamp.fits", LampLevels(), band.top, band.bottom);
    ChooseNeon();
    // The file dialog is answered inside wxTEST_DIALOG: its title is checked and the lamp's path
    // is set before OK is returned.
    wxTEST_DIALOG(
        guitest::SendCommand(
            frame, frame->GetMenuBar()->FindMenuItem("Tools", "Calibrate from lamp frame")),
        ExpectDialog<wxFileDialog>([&](wxFileDialog& dialog) {
            EXPECT_EQ(dialog.GetMessage(), "Lamp frame");
            dialog.SetPath(wxString::FromUTF8(lamp));
            EXPECT_TRUE(guitest::WaitFor([&] { return dialog.GetPath().utf8_string() == lamp; }));
            return wxID_OK;
        }));

    // The lamp's own profile at the band, read as the window reads a picture.
    Picture picture;
    std::string error;
    // The lamp is reloaded and its profile extracted at the same band, with the default background
    // fraction; 0 means success for both calls.
    ASSERT_EQ(LoadPictureFile(lamp, 0, picture, error), 0) << error;
    SampleProfile lampProfile;
    ASSERT_EQ(ExtractProfile(picture, band, false, SampleProfile::kDefaultBackgroundFraction,
                             lampProfile),
              0);
    std::vector<float> values;
    for (const ProfileSample& s : lampProfile.Samples())
        values.push_back(s.value);
    // The lamp frame is matched with no zero order.
    ExpectGridOf(values, ZeroOrderUse::None);
    // Filling the grid does not calibrate.
    EXPECT_FALSE(session->GetProfile().IsCalibrated()); // until the user presses Calibrate
}

} // namespace
