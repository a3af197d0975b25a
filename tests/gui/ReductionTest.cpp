// The left column's Reduction section driven as a user drives it: "Calibration frames..." (menu
// and button) choosing bias, dark and flat files that the settings keep over a restart; "Reduce
// with calibration frames" taking a dark off the picture and the profile, and refusing frames of
// another size; "Clean cosmic rays"; the extraction switches.
#include "gui/AppFixture.h"
#include "gui/Expectations.h"

#include "app/ReductionCommands.h"
#include "app/ScienceCommands.h"
#include "core/calibration/SampleProfile.h"
#include "core/frames/CalibrationFrames.h"
#include "core/settings/AppSettings.h"
#include "dialogs/CalibrationFramesDialog.h"
#include "sources/FitsImage.h"
#include "sources/FitsSpectrum.h"
#include "support/FitsFixture.h"
#include "views/GraphViewer.h"
#include "views/ImageViewer.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 60;
constexpr int kHeight = 40;

// A light frame: sky rising to the right, a 5-row streak across the middle (rows 18 ... 22).
double Light(long x, long y) {
    return 1000.0 + 10.0 * x + (std::labs(y - 20) <= 2 ? 20000.0 : 0.0);
}
// Its dark: a pattern along rows and columns, and one hot pixel in the band.
double Dark(long x, long y) {
    return 100.0 + 7.0 * (x % 5) + 3.0 * y + (x == 30 && y == 20 ? 4000.0 : 0.0);
}

// The chooser of several files answered with OK for `path`.
ExpectDialog<wxFileDialog> ChooseFile(const std::string& path) {
    return ExpectDialog<wxFileDialog>([path](wxFileDialog& dialog) {
        EXPECT_TRUE(dialog.HasFlag(wxFD_MULTIPLE));
        dialog.SetPath(wxString::FromUTF8(path));
        // The toolkit's chooser takes the path over asynchronously.
        EXPECT_TRUE(guitest::WaitFor([&] {
            wxArrayString paths;
            dialog.GetPaths(paths);
            return paths.size() == 1 && paths[0].utf8_string() == path;
        }));
        return wxID_OK;
    });
}

std::vector<std::string> Entries(wxListBox* list) {
    std::vector<std::string> entries;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        entries.push_back(list->GetString(i).utf8_string());
    return entries;
}

class Reduction : public MainFrameFixture {
protected:
    void SetUp() override {
        install.WriteButtonPictures();
        light = FitsFixture::Unsigned16Pattern(kWidth, kHeight, Light)
                    .Write(install.dir.file("light.fits"));
        dark = FitsFixture::Unsigned16Pattern(kWidth, kHeight, Dark)
                   .Write(install.dir.file("dark.fits"));
    }
    // Starts the window with `dark` as the dark frames' list.
    void StartWithDark(const std::string& darkPath) {
        install.WriteSettings("[CALIBRATION_FRAMES]\r\ndark1=" + darkPath + "\r\n");
        StartWindow();
        commands = frame->GetReduction();
    }
    void Open(const std::string& path) {
        frame->OpenFile(path);
        ASSERT_TRUE(guitest::WaitFor([&] { return frame->GetGraph()->HasRawSpectrum(); }));
        frame->GetImage()->GetPicture(); // the whole picture, not only its screen rows
    }
    void Toggle(wxCheckBox* box) {
        box->SetValue(!box->GetValue());
        guitest::SendCommand(box, box->GetId(), wxEVT_CHECKBOX);
    }
    static void Click(wxButton* button) {
        guitest::SendCommand(button, button->GetId(), wxEVT_BUTTON);
    }
    std::vector<float> Values() const {
        std::vector<float> v;
        for (const ProfileSample& s : session->GetProfile().Samples())
            v.push_back(s.value);
        return v;
    }
    // The band sum of light - dark per column, as the profile sums the reduced samples.
    std::vector<float> ReducedSums() const {
        const SampleBand band = frame->GetImage()->GetBand();
        std::vector<float> sums;
        for (long x = 0; x < kWidth; ++x) {
            double sum = 0.0;
            for (long y = band.top; y <= band.bottom; ++y)
                sum += static_cast<double>(static_cast<float>(Light(x, y) - Dark(x, y)));
            sums.push_back(static_cast<float>(sum));
        }
        return sums;
    }
    std::string Status() const { return frame->GetStatusBar()->GetStatusText(0).utf8_string(); }

    std::string light;
    std::string dark;
    ReductionCommands* commands = nullptr;
};

} // namespace

// The dialog adds files to each kind's list with "Add..." and takes the selected ones off with
// "Remove"; OK keeps the lists in the settings, which the next start reads back; Cancel drops
// what was changed.
TEST_F(Reduction, ChosenFramesSurviveARestart) {
    const std::string darkB =
        FitsFixture::Filled(kWidth, kHeight, 100).Write(install.dir.file("dark B.fits"));
    const std::string bias =
        FitsFixture::Filled(kWidth, kHeight, 90).Write(install.dir.file("bias.fits"));
    StartWindow();
    ASSERT_TRUE(session->GetSettings().calibrationFrames.IsEmpty());
    wxTEST_DIALOG(
        guitest::SendCommand(frame, MainFrame::ID_CALIBRATION_FRAMES),
        ExpectDialog<CalibrationFramesDialog>([&](CalibrationFramesDialog& d) {
            EXPECT_EQ(d.GetTitle(), "Calibration frames");
            EXPECT_FALSE(d.GetRemoveButton(FrameKind::Dark)->IsEnabled());
            Click(d.GetAddButton(FrameKind::Dark));
            Click(d.GetAddButton(FrameKind::Dark));
            Click(d.GetAddButton(FrameKind::Dark)); // the same file again: one entry
            Click(d.GetAddButton(FrameKind::Bias));
            EXPECT_EQ(Entries(d.GetList(FrameKind::Dark)), (std::vector<std::string>{dark, darkB}));
            d.GetList(FrameKind::Dark)->SetSelection(0);
            Click(d.GetRemoveButton(FrameKind::Dark));
            EXPECT_EQ(Entries(d.GetList(FrameKind::Dark)), (std::vector<std::string>{darkB}));
            EXPECT_EQ(Entries(d.GetList(FrameKind::Bias)), (std::vector<std::string>{bias}));
            EXPECT_TRUE(Entries(d.GetList(FrameKind::Flat)).empty());
            return wxID_OK;
        }),
        ChooseFile(dark), ChooseFile(darkB), ChooseFile(darkB), ChooseFile(bias));
    const CalibrationFrameLists& lists = session->GetSettings().calibrationFrames;
    EXPECT_EQ(lists.dark, (std::vector<std::string>{darkB}));
    EXPECT_EQ(lists.bias, (std::vector<std::string>{bias}));
    EXPECT_TRUE(lists.flat.empty());

    // A restart reads them back from the settings file.
    CloseWindow();
    session.reset();
    const std::string saved = install.SettingsText();
    EXPECT_NE(saved.find("[CALIBRATION_FRAMES]\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("dark1=" + darkB + "\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("bias1=" + bias + "\r\n"), std::string::npos) << saved;
    StartWindow();
    EXPECT_EQ(session->GetSettings().calibrationFrames.dark, (std::vector<std::string>{darkB}));
    EXPECT_EQ(session->GetSettings().calibrationFrames.bias, (std::vector<std::string>{bias}));
    // The column's button opens the same dialog with the lists; Cancel keeps them as they were.
    wxTEST_DIALOG(Click(frame->GetReduction()->Controls().frames),
                  ExpectDialog<CalibrationFramesDialog>([&](CalibrationFramesDialog& d) {
                      EXPECT_EQ(Entries(d.GetList(FrameKind::Dark)),
                                (std::vector<std::string>{darkB}));
                      d.GetList(FrameKind::Bias)->SetSelection(0);
                      Click(d.GetRemoveButton(FrameKind::Bias));
                      EXPECT_TRUE(Entries(d.GetList(FrameKind::Bias)).empty());
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(session->GetSettings().calibrationFrames.bias, (std::vector<std::string>{bias}));
}

// The switch takes the dark off the samples: the profile is the band sum of light - dark, the
// picture is made from the reduced samples; switched off, picture and profile are as before.
TEST_F(Reduction, TheSwitchTakesTheDarkOffPictureAndProfile) {
    StartWithDark(dark);
    Open(light);
    const std::vector<float> before = Values();
    ImageViewer* image = frame->GetImage();
    const unsigned char hotBefore = image->GetPicture().GetRed(30, 20);
    EXPECT_EQ(hotBefore, FitsImage::GreyFromPhysical(static_cast<float>(Light(30, 20))));

    Toggle(commands->Controls().reduce);
    ASSERT_TRUE(image->IsReducing());
    EXPECT_TRUE(commands->Controls().reduce->GetValue());
    EXPECT_EQ(Status(), "Reducing with 0 bias, 1 dark and 0 flat frames.");
    EXPECT_EQ(Values(), ReducedSums());
    EXPECT_EQ(image->GetPicture().GetRed(30, 20),
              FitsImage::GreyFromPhysical(static_cast<float>(Light(30, 20) - Dark(30, 20))));

    // A band elsewhere is still reduced.
    image->MoveBand(-3);
    EXPECT_EQ(Values(), ReducedSums());

    Toggle(commands->Controls().reduce);
    EXPECT_FALSE(image->IsReducing());
    EXPECT_EQ(image->GetPicture().GetRed(30, 20), hotBefore);
    image->MoveBand(3);
    EXPECT_EQ(Values(), before);
}

// Frames of another size are refused with the sentence naming both files, once, and the switch
// goes off; so is a light of another size opened while reducing.
TEST_F(Reduction, FramesThatDoNotFitAreRefused) {
    const std::string small =
        FitsFixture::Unsigned16Pattern(30, 20, Dark).Write(install.dir.file("small dark.fits"));
    StartWithDark(small);
    Open(light);
    const std::vector<float> before = Values();
    const std::string refusal = FrameMismatchMessage("dark", small, FrameFormat{30, 20, 16}, light,
                                                     FrameFormat{kWidth, kHeight, 16});
    EXPECT_NE(refusal.find("small dark.fits"), std::string::npos);
    wxTEST_DIALOG(Toggle(commands->Controls().reduce), ExpectMessage(refusal));
    EXPECT_FALSE(commands->Controls().reduce->GetValue());
    EXPECT_FALSE(frame->GetImage()->IsReducing());
    EXPECT_EQ(Values(), before);

    // Reducing with frames that fit, a wider light is shown unreduced after one message.
    session->GetSettings().calibrationFrames.dark = {dark};
    Toggle(commands->Controls().reduce);
    ASSERT_TRUE(frame->GetImage()->IsReducing());
    const std::string wide =
        FitsFixture::Unsigned16Pattern(80, kHeight, Light).Write(install.dir.file("wide.fits"));
    wxTEST_DIALOG(frame->OpenFile(wide),
                  ExpectMessage(FrameMismatchMessage("dark", dark, FrameFormat{kWidth, kHeight, 16},
                                                     wide, FrameFormat{80, kHeight, 16})));
    EXPECT_FALSE(commands->Controls().reduce->GetValue());
    EXPECT_FALSE(frame->GetImage()->IsReducing());
    EXPECT_EQ(frame->GetImage()->GetPicture().GetWidth(), 80);
    EXPECT_EQ(frame->GetImage()->GetPicture().GetRed(30, 20),
              FitsImage::GreyFromPhysical(static_cast<float>(Light(30, 20))));
}

// With no frames listed the switch opens the dialog first; chosen none, it stays off.
TEST_F(Reduction, TheSwitchAsksForFramesWhenNoneAreListed) {
    StartWindow();
    commands = frame->GetReduction();
    Open(light);
    wxTEST_DIALOG(Toggle(commands->Controls().reduce),
                  ExpectDialog<CalibrationFramesDialog>(
                      [](CalibrationFramesDialog&) { return wxID_CANCEL; }));
    EXPECT_FALSE(commands->Controls().reduce->GetValue());
    wxTEST_DIALOG(Toggle(commands->Controls().reduce),
                  ExpectDialog<CalibrationFramesDialog>([&](CalibrationFramesDialog& d) {
                      Click(d.GetAddButton(FrameKind::Dark));
                      return wxID_OK;
                  }),
                  ChooseFile(dark));
    EXPECT_TRUE(commands->Controls().reduce->GetValue());
    EXPECT_EQ(Values(), ReducedSums());
}

// "Clean cosmic rays" replaces the hot pixel of a single frame by its neighbours' median, and
// says how many it replaced; the switch is remembered.
TEST_F(Reduction, CleaningRemovesTheHotPixel) {
    const std::string hot = FitsFixture::Unsigned16Pattern(kWidth, kHeight, [](long x, long y) {
                                return Light(x, y) + (x == 30 && y == 20 ? 30000.0 : 0.0);
                            }).Write(install.dir.file("hot.fits"));
    StartWindow();
    commands = frame->GetReduction();
    Open(hot);
    Toggle(frame->GetScience()->GetFullDepthCheck());
    const std::vector<float> raw = Values();
    EXPECT_GT(raw[30] - raw[29], 25000.0f);
    Toggle(commands->Controls().cleanCosmics);
    EXPECT_TRUE(session->GetSettings().cleanCosmicPixels);
    EXPECT_EQ(Status(), "Cleaned 1 hot or cosmic-ray pixel.");
    const std::vector<float> clean = Values();
    EXPECT_LT(std::fabs(clean[30] - (clean[29] + clean[31]) / 2), 100.0f);
    for (const int x : {5, 29, 31, 50})
        EXPECT_EQ(clean[x], raw[x]) << x;
    Toggle(commands->Controls().cleanCosmics);
    EXPECT_EQ(Values(), raw);
}

// Optimal extraction and the two-sided sky change the profile, are remembered, and switched off
// give the plain sum back; while calibrated they are greyed with the band controls.
TEST_F(Reduction, ExtractionSwitches) {
    StartWindow();
    commands = frame->GetReduction();
    Open(light);
    const std::vector<float> plain = Values();
    Toggle(commands->Controls().twoSidedSky);
    EXPECT_TRUE(session->GetSettings().twoSidedSky);
    EXPECT_TRUE(session->GetProfile().HasVariance());
    // The sky (1000 + 10 x) is gone: what is left is the streak's 5 rows of 20000.
    EXPECT_NEAR(Values()[10], 5 * 20000.0f, 1.0f);
    Toggle(commands->Controls().optimal);
    EXPECT_TRUE(session->GetSettings().optimalExtraction);
    EXPECT_NEAR(Values()[10], 5 * 20000.0f, 50.0f);
    Toggle(commands->Controls().optimal);
    Toggle(commands->Controls().twoSidedSky);
    EXPECT_EQ(Values(), plain);
    frame->EnableBandControls(false);
    for (wxWindow* w : commands->ProfileControls())
        EXPECT_FALSE(w->IsEnabled()) << w->GetLabel();
    EXPECT_TRUE(commands->Controls().frames->IsEnabled());
    frame->EnableBandControls(true);
}

// With the sky from both sides the profile carries its noise: the calibrated spectrum exported
// as FITS keeps its uncertainties in an 'ERROR' extension, read back with the spectrum.
TEST_F(Reduction, ExportedSpectrumCarriesItsUncertainties) {
    StartWindow();
    commands = frame->GetReduction();
    Open(light);
    Toggle(commands->Controls().twoSidedSky);
    frame->GetPixelBox(1)->SetValue("10");
    frame->GetWavelengthBox(1)->SetValue("0 - Zero order");
    frame->GetPixelBox(2)->SetValue("50");
    frame->GetWavelengthBox(2)->SetValue("4000");
    Click(frame->GetCalibrateButton());
    ASSERT_TRUE(session->GetProfile().IsCalibrated());
    const Spectrum& shown = *frame->GetGraph()->GetSeries(SLOT_CALIBRATED);
    ASSERT_TRUE(shown.HasErrors());

    frame->GetObjectBox()->SetValue("Vega");
    const std::string path = install.dir.file("errors.fits");
    wxTEST_DIALOG(guitest::SendCommand(frame, MainFrame::ID_EXPORT_FITS),
                  ExpectDialog<wxFileDialog>([&](wxFileDialog& dialog) {
                      dialog.SetPath(wxString::FromUTF8(path));
                      EXPECT_TRUE(
                          guitest::WaitFor([&] { return dialog.GetPath().utf8_string() == path; }));
                      return wxID_OK;
                  }),
                  ExpectMessage("Your spectrum was exported successfully", wxICON_INFORMATION));
    Spectrum back;
    std::string error;
    ASSERT_EQ(ReadFitsSpectrum(path, back, error), 0) << error;
    ASSERT_TRUE(back.HasErrors());
    const int first = 11; // the columns right of the zero order
    ASSERT_EQ(back.count(), shown.count() - first);
    for (int i = 0; i < back.count(); ++i) {
        EXPECT_GT(back.errors()[i], 0.0f) << i;
        EXPECT_FLOAT_EQ(back.errors()[i], shown.errors()[first + i]) << i;
    }
}
