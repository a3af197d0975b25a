// The image panel's "Full depth", "Stretch", "Straighten" and "Stack" on the bundled samples,
// driven through their controls as a user does.
#include "gui/AppFixture.h"
#include "gui/Expectations.h"

#include "app/ScienceCommands.h"
#include "core/calibration/LineCentre.h"
#include "core/calibration/SampleProfile.h"
#include "core/frames/SampleFrame.h"
#include "core/settings/AppSettings.h"
#include "sources/FitsImage.h"
#include "views/GraphViewer.h"
#include "views/ImageViewer.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/statusbr.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

const std::string kSourceDir = STARLUME_SOURCE_DIR;
const std::string kFits = kSourceDir + "/Resources/Samples/sample_a0v.fits";
const std::string kSer = kSourceDir + "/Resources/Samples/sample_a0v.ser";

class ScienceControls : public MainFrameFixture {
protected:
    void SetUp() override {
        if (!std::ifstream(kFits) || !std::ifstream(kSer))
            GTEST_SKIP() << "no bundled samples";
    }
    void Start(const std::string& settings = "") {
        if (!settings.empty())
            install.WriteSettings(settings);
        session = std::make_unique<StarlumeSession>();
        const std::filesystem::path app = install.dir.path() / "installed";
        std::filesystem::create_directories(app);
        std::filesystem::create_directory_symlink(kSourceDir + "/Resources", app / "Resources");
        ASSERT_TRUE(session->Start(install.WorkFolder(), (app / "starlume").string()));
        frame = new MainFrame(session.get());
        frame->Show();
        science = frame->GetScience();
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
    void Click(wxButton* button) { guitest::SendCommand(button, button->GetId(), wxEVT_BUTTON); }
    std::vector<float> Values() const {
        std::vector<float> v;
        for (const ProfileSample& s : session->GetProfile().Samples())
            v.push_back(s.value);
        return v;
    }
    // What the window said last: the status bar's text, also the log's last line.
    std::string Said() const {
        const std::string status = frame->GetStatusBar()->GetStatusText(0).utf8_string();
        const std::string log = install.LogText();
        EXPECT_NE(log.find(status + "\r\n"), std::string::npos) << status << " not in the log";
        return status;
    }
    ScienceCommands* science = nullptr;
};

// Two decimals, "0.00" for anything that rounds to zero.
std::string Fixed2(double value) {
    char text[32];
    if (std::fabs(value) < 0.005)
        value = 0.0;
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

SampleFrame FitsSamples() {
    FitsImage fits;
    fits.Init(kFits);
    SampleFrame f;
    EXPECT_EQ(fits.ReadHeader(), 0);
    EXPECT_EQ(fits.ReadSamples(f.values), 0);
    f.width = fits.width;
    f.height = fits.height;
    return f;
}

} // namespace

// Full depth sums the samples of the band; switched off, the profile is the 8-bit one again,
// value for value. The switch is remembered in the settings.
TEST_F(ScienceControls, FullDepthSumsTheSamplesAndSwitchesBack) {
    Start();
    Open(kFits);
    const std::vector<float> eightBit = Values();
    const SampleBand band = frame->GetImage()->GetBand();
    Toggle(science->GetFullDepthCheck());
    EXPECT_TRUE(session->GetProfile().IsFullDepth());
    EXPECT_TRUE(session->GetSettings().fullDepth);
    const SampleFrame samples = FitsSamples();
    for (const int column : {0, 150, 758, 1599}) {
        double sum = 0;
        for (int row = band.top; row <= band.bottom; ++row)
            sum += samples.At(column, row);
        EXPECT_FLOAT_EQ(Values()[column], static_cast<float>(sum)) << column;
    }
    Toggle(science->GetFullDepthCheck());
    EXPECT_FALSE(session->GetProfile().IsFullDepth());
    EXPECT_FALSE(session->GetSettings().fullDepth);
    EXPECT_EQ(Values(), eightBit);
}

// A saved switch is on at the next start, and a loaded FITS image is summed at full depth.
TEST_F(ScienceControls, SwitchesAreRememberedAtStart) {
    Start("[GENERAL]\r\nfullDepth=1\r\nstretchPicture=1\r\n");
    EXPECT_TRUE(science->GetFullDepthCheck()->GetValue());
    EXPECT_TRUE(science->GetStretchCheck()->GetValue());
    Open(kFits);
    EXPECT_TRUE(session->GetProfile().IsFullDepth());
    EXPECT_TRUE(frame->GetImage()->GetStretch());
}

// Stretch changes what is shown, never the profile: the sky (1200 ADU, grey 4 as the high byte)
// is lifted to where its noise shows, the streak stays far brighter than the sky.
TEST_F(ScienceControls, StretchShowsTheFaintPictureAndKeepsTheProfile) {
    Start();
    Open(kFits);
    const std::vector<float> before = Values();
    ImageViewer* image = frame->GetImage();
    EXPECT_EQ(image->GetShownPicture().GetRed(800, 50), image->GetPicture().GetRed(800, 50));
    Toggle(science->GetStretchCheck());
    EXPECT_TRUE(session->GetSettings().stretchPicture);
    const wxImage& shown = image->GetShownPicture();
    const int sky = shown.GetRed(800, 50);
    const int streak = shown.GetRed(800, 203);
    EXPECT_LE(image->GetPicture().GetRed(800, 50), 5);
    EXPECT_GE(sky, 10);
    EXPECT_GT(streak, sky + 100);
    EXPECT_EQ(Values(), before);
    // What is painted is the stretched picture.
    const wxImage painted = guitest::RenderView(*image);
    const ViewPlacement& p = image->GetPlacement();
    const int y = p.offsetY + static_cast<int>(185 * p.zoom); // sky just above the streak
    ASSERT_GE(y, 0);
    ASSERT_LT(y, painted.GetHeight());
    EXPECT_GE(painted.GetRed(p.offsetX + static_cast<int>(800 * p.zoom), y), 8);
}

// Straighten levels the 0.25-degree streak, lays the band over it, and with full depth and line
// centres the truth's zero order and dispersion place H-alpha and H-beta within an angstrom.
TEST_F(ScienceControls, StraightenLevelsTheStreakAndCalibratesTheBalmerLines) {
    Start();
    Open(kFits);
    Toggle(science->GetFullDepthCheck());
    Click(science->GetStraightenButton());
    ImageViewer* image = frame->GetImage();
    EXPECT_NEAR(image->GetRotation(), 0.25, 0.03);
    const SampleBand band = image->GetBand();
    EXPECT_LE(band.bottom - band.top, 12);
    // The window says the angle and the band it chose.
    EXPECT_EQ(Said(), "Straightened by " + Fixed2(image->GetRotation()) + " degrees, band " +
                          std::to_string(band.top) + ":" + std::to_string(band.bottom));
    EXPECT_EQ(Said().substr(0, 19), "Straightened by 0.2");
    FrameTurn turn = TurnGeometry(1600, 400, image->GetRotation());
    double zx = 0, zy = 0;
    turn.Forward(150, 200, zx, zy);
    EXPECT_GT(zy, band.top + 2);
    EXPECT_LT(zy, band.bottom - 2);
    for (const double line : {6562.8, 4861.3}) {
        const LineCentre c = FindLineCentre(Values(), zx + line / 8.0);
        ASSERT_TRUE(c.found) << line;
        EXPECT_NEAR((c.column - zx) * 8.0, line, 1.0) << line;
    }
    // Another file: the text about the last picture goes.
    Open(kSer);
    EXPECT_EQ(Said(), "");
}

TEST_F(ScienceControls, StackAlignsTheVideoAndShowsItLikeAFitsImage) {
    Start();
    Open(kSer);
    Click(science->GetStackButton());
    ImageViewer* image = frame->GetImage();
    const std::vector<FrameShift>& shifts = image->GetStackShifts();
    ASSERT_EQ(shifts.size(), 5u);
    const double truth[5][2] = {{0, 0}, {0.6, -0.4}, {-0.5, 0.7}, {1, 0.3}, {-0.3, -0.8}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(shifts[k].dx, -truth[k][0], 0.15) << k;
        EXPECT_NEAR(shifts[k].dy, -truth[k][1], 0.15) << k;
    }
    std::string said = "Stacked 5 frames; shifts in pixels (x, y): ";
    for (int k = 0; k < 5; ++k)
        said += std::string(k > 0 ? ", " : "") + std::to_string(k + 1) + " (" +
                Fixed2(shifts[k].dx) + ", " + Fixed2(shifts[k].dy) + ")";
    EXPECT_EQ(Said(), said);
    EXPECT_EQ(said.substr(0, 59), "Stacked 5 frames; shifts in pixels (x, y): 1 (0.00, 0.00), ");
    EXPECT_FALSE(image->IsShowingSerFrame());
    EXPECT_FALSE(frame->GetPrevButton()->IsEnabled());
    EXPECT_EQ(image->GetPicture().GetWidth(), 1600);
    // The stack keeps the frames' own samples: full depth sums them, H-beta within an angstrom.
    Toggle(science->GetFullDepthCheck());
    const LineCentre c = FindLineCentre(Values(), 150 + 4861.3 / 8.0);
    ASSERT_TRUE(c.found);
    EXPECT_NEAR((c.column - 150) * 8.0, 4861.3, 1.0);

    // A FITS image is no video.
    Open(kFits);
    wxTEST_DIALOG(Click(science->GetStackButton()),
                  ExpectMessage("Only a SER video can be stacked: please load one first."));
}

// A calibration disables the controls that rebuild the profile, as the band controls.
TEST_F(ScienceControls, CalibrationDisablesTheProfileControls) {
    Start();
    Open(kFits);
    frame->EnableBandControls(false);
    EXPECT_FALSE(science->GetFullDepthCheck()->IsEnabled());
    EXPECT_FALSE(science->GetStraightenButton()->IsEnabled());
    EXPECT_FALSE(science->GetStackButton()->IsEnabled());
    EXPECT_TRUE(science->GetStretchCheck()->IsEnabled());
    frame->EnableBandControls(true);
    EXPECT_TRUE(science->GetStraightenButton()->IsEnabled());
}
