// The main window's controls reaching the graph and the image viewer.
#include "gui/AppFixture.h"

#include "views/GraphViewer.h"
#include "views/ImageViewer.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include "controls/wxDateEditCtrl.h"
#include "core/calibration/SampleProfile.h"
#include "core/settings/AppSettings.h"
#include "core/spectrum/Spectrum.h"
#include "support/SerWriter.h"

#include <wx/filename.h>

#include <wx/dcmemory.h>

#include <filesystem>

namespace {

// Root of the source tree, given at build time; only the SER sample test uses it, to find a
// bundled video.
const std::string kSourceDir = STARLUME_SOURCE_DIR;

// Fixture for tests that drive the main window's controls and read the result back from the graph,
// the image viewer and the session. Each test starts from a fresh window with the same button
// pictures and gear list.
class Wiring : public MainFrameFixture {
protected:
    void SetUp() override {
        install.WriteButtonPictures();
        // Written before StartWindow, so the gear boxes start filled from it: two optics, one
        // camera and two scopes. Selection 1 is SA200 in the optics box and C8 in the scope box,
        // which the tests below rely on.
        install.WriteResource("Gear.xml", "<gear><optics><o name=\"SA100\"/><o name=\"SA200\"/>"
                                          "</optics><cameras><c name=\"ASI\"/></cameras>"
                                          "<scopes><s name=\"80ED\"/><s name=\"C8\"/>"
                                          "</scopes></gear>");
        // Only at this point does the window come up and read the resources written above.
        StartWindow();
    }
    // A 300 x 60 picture with a bright streak on rows 28 ... 32.
    std::string WritePicture() {
        wxImage image(300, 60);
        // The whole picture is dark grey (10, 10, 10), and then rows 28 to 32 are painted bright
        // (200) across its full 300-pixel width.
        image.SetRGB(wxRect(0, 0, 300, 60), 10, 10, 10);
        image.SetRGB(wxRect(0, 28, 300, 5), 200, 200, 200);
        // Kept in the install's work folder, so each test writes its own copy there.
        const std::string path = install.WorkFolder() + "/streak.png";
        image.SaveFile(path, wxBITMAP_TYPE_PNG);
        return path;
    }
    // Sets the file's access and modification times to noon of the given day.
    static void Date(const std::string& path, int year, wxDateTime::Month month, int day) {
        wxDateTime when;
        // Hour 12 keeps the day the same in any time zone near UTC when the window turns the file
        // time back into a date.
        when.Set(static_cast<wxDateTime::wxDateTime_t>(day), month, year, 12, 0, 0);
        // Sets the access and modification times and leaves the creation time alone. An ASSERT
        // inside this void helper only returns from Date, so the calling test goes on.
        ASSERT_TRUE(wxFileName(wxString::FromUTF8(path.c_str())).SetTimes(&when, &when, nullptr));
    }
    // Fills both calibration pairs and clicks "Calibrate". For example, ("10", zero order, "110",
    // "5000") puts the zero order at pixel 10 and 5000 at pixel 110, so sample 110 reads 5000.
    void Calibrate(const char* p1, const char* w1, const char* p2, const char* w2) {
        frame->GetPixelBox(1)->SetValue(p1);
        frame->GetWavelengthBox(1)->SetValue(w1);
        frame->GetPixelBox(2)->SetValue(p2);
        frame->GetWavelengthBox(2)->SetValue(w2);
        Click(frame->GetCalibrateButton());
    }
    // True only when the background check and every band button are enabled; a single disabled one
    // makes it false.
    bool BandButtonsEnabled() const {
        bool all = frame->GetBackgroundCheck()->IsEnabled();
        for (wxButton* b : frame->GetBandButtons())
            all = all && b->IsEnabled();
        return all;
    }
    // Sends the event the control itself would send and handles it at once. Any control that is
    // not a check box is treated as a button.
    void Click(wxWindow* control) {
        const wxEventType type = dynamic_cast<wxCheckBox*>(control) ? wxEVT_CHECKBOX : wxEVT_BUTTON;
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        // The event carries the box's current value, so callers call SetValue first, as a user's
        // click would already have done.
        if (auto* check = dynamic_cast<wxCheckBox*>(control))
            event.SetInt(check->GetValue());
        control->GetEventHandler()->ProcessEvent(event);
    }
    // Looks a button up among the band buttons by its label; the rotation buttons CW and CCW are
    // found here too. Callers click the result unchecked, so an unknown label gives a null
    // pointer.
    wxButton* Band(const char* label) {
        for (wxButton* b : frame->GetBandButtons())
            if (b->GetLabel() == label)
                return b;
        return nullptr;
    }
};

TEST_F(Wiring, StudyFieldsReachTheGraphHeader) {
    GraphViewer* graph = frame->GetGraph();
    // With nothing picked yet, SA100, the first optic in Gear.xml, already shows in the subtitle.
    EXPECT_NE(graph->GetHeaderTexts().subtitle.find("SA100"), std::string::npos);
    frame->GetObjectBox()->SetValue("Vega");
    EXPECT_NE(graph->GetHeaderTexts().title.find("Vega"), std::string::npos);
    frame->GetNotesBox()->SetValue("thin\ncloud\r\nlow");
    // The notes lose their line breaks. Each break becomes a space: "\n" gives one space and
    // "\r\n" gives two, hence "thin cloud  low".
    EXPECT_EQ(graph->GetHeaderTexts().notes.find('\n'), std::string::npos);
    EXPECT_NE(graph->GetHeaderTexts().notes.find("thin cloud  low"), std::string::npos);
    frame->GetOpticsBox()->SetSelection(1);
    // SetSelection raises no event of its own, so the test sends the combo box event a user's pick
    // would send.
    guitest::SendCommand(frame->GetOpticsBox(), frame->GetOpticsBox()->GetId(), wxEVT_COMBOBOX);
    EXPECT_NE(graph->GetHeaderTexts().subtitle.find("SA200"), std::string::npos);
    // The pick is also kept as the default optics in the settings.
    EXPECT_STREQ(session->GetSettings().defaultOptics, "SA200");
    frame->GetDateBox()->SetValue("2023/12/25");
    EXPECT_NE(graph->GetHeaderTexts().date.find("2023"), std::string::npos);
}

TEST_F(Wiring, OpeningAPictureFillsTheGraphAndTheDate) {
    const std::string picture = WritePicture();
    Date(picture, 2023, wxDateTime::Mar, 5); // not today: the box starts with today's date
    frame->OpenFile(picture);
    // Opening finishes later, so the test waits for the raw curve before checking anything.
    ASSERT_TRUE(guitest::WaitFor([&] { return frame->GetGraph()->HasRawSpectrum(); }));
    // One sample per picture column.
    EXPECT_EQ(session->GetProfile().Count(), 300);
    // The date box shows the file's date as year-month-day, not the date the box started with.
    EXPECT_EQ(frame->GetDateBox()->GetValue(), "2023-03-05");
    EXPECT_NE(frame->GetGraph()->GetHeaderTexts().date.find("2023"), std::string::npos);
    // A single picture has no previous frame, so the button is disabled.
    EXPECT_FALSE(frame->GetPrevButton()->IsEnabled());
}

TEST_F(Wiring, SpectralTypeAndScopeReachTheGraphAndTheSettings) {
    frame->GetObjectBox()->SetValue("Vega");
    frame->GetSpectralTypeBox()->SetValue("A0V"); // typed
    // The title joins the object and the spectral type with " - ".
    EXPECT_EQ(frame->GetGraph()->GetHeaderTexts().title, "Vega - A0V");
    frame->GetScopeBox()->SetSelection(1);
    guitest::SendCommand(frame->GetScopeBox(), frame->GetScopeBox()->GetId(), wxEVT_COMBOBOX);
    EXPECT_STREQ(session->GetSettings().defaultScope, "C8");
    EXPECT_NE(frame->GetGraph()->GetHeaderTexts().subtitle.find("C8"), std::string::npos);
}

// "Calibrate" hands the calibrated profile to the graph; "Reset" takes every calibrated curve
// off it again.
TEST_F(Wiring, CalibrateAndResetReachTheGraphsCurves) {
    frame->OpenFile(WritePicture());
    GraphViewer* graph = frame->GetGraph();
    ASSERT_TRUE(guitest::WaitFor([&] { return graph->HasRawSpectrum(); }));
    Calibrate("10", "0 - Zero order", "110", "5000");
    ASSERT_TRUE(session->GetProfile().IsCalibrated());
    const Spectrum* calibrated = graph->GetSeries(SLOT_CALIBRATED);
    // 300 samples, one for each column of the picture.
    ASSERT_EQ(calibrated->count(), 300);
    float x = 0.f;
    float y = 0.f;
    calibrated->GetPoint(110, x, y);
    EXPECT_FLOAT_EQ(x, 5000.f);
    EXPECT_TRUE(graph->IsWavelengthMode());
    // Puts a corrected curve on the graph directly, so that Reset has more than the calibrated
    // curve to clear.
    graph->SetCorrectedSpectrum(*calibrated);

    Click(frame->GetResetButton());
    // Every slot from the calibrated one up to the last must be empty; the raw spectrum below them
    // stays.
    for (unsigned slot = SLOT_CALIBRATED; slot < SERIES_SLOT_COUNT; ++slot)
        EXPECT_FALSE(graph->GetSeries(slot)->HasData()) << slot;
    EXPECT_TRUE(graph->HasRawSpectrum());
    EXPECT_FALSE(graph->IsWavelengthMode());
}

// The two switches hide their own curve: red for the calibrated spectrum, blue for the corrected
// one, counted inside the plot.
TEST_F(Wiring, ShowCalibratedAndShowCorrectedHideTheirOwnCurves) {
    AppSettings& settings = session->GetSettings();
    // Pure red and pure blue, so each curve can be told apart from the other by its channels
    // alone.
    settings.calibratedSpectrumColor = ColourBytes{255, 0, 0, 255};
    settings.correctedSpectrumColor = ColourBytes{0, 0, 255, 255};
    frame->OpenFile(WritePicture());
    GraphViewer* graph = frame->GetGraph();
    ASSERT_TRUE(guitest::WaitFor([&] { return graph->HasRawSpectrum(); }));
    Calibrate("10", "0 - Zero order", "110", "5000");
    // The corrected curve: the calibrated one at half its height.
    Spectrum corrected = *graph->GetSeries(SLOT_CALIBRATED);
    for (int i = 0; i < corrected.count(); ++i)
        corrected.points()[i].y *= 0.5f;
    graph->SetCorrectedSpectrum(corrected);
    frame->GetShowLegendCheck()->SetValue(false); // its colour samples would count too
    Click(frame->GetShowLegendCheck());

    // Counts pixels inside the plot rectangle whose wanted channel is above 200 while the other
    // two stay below 60. It paints a fresh picture of the graph on each call, so it sees the
    // switches' latest state.
    const auto count = [&](bool red) {
        const wxImage shot = guitest::RenderView(*graph);
        const PlotRect r = graph->GetPlotRect();
        int n = 0;
        for (int px = r.x; px < r.x + r.width; ++px)
            for (int py = r.y; py < r.y + r.height; ++py) {
                const int a = red ? shot.GetRed(px, py) : shot.GetBlue(px, py);
                const int b = red ? shot.GetBlue(px, py) : shot.GetRed(px, py);
                n += a > 200 && b < 60 && shot.GetGreen(px, py) < 60;
            }
        return n;
    };
    // Both curves must be visible first, or the zero counts below would prove nothing.
    ASSERT_GT(count(true), 50);
    ASSERT_GT(count(false), 50);
    frame->GetShowCalibratedCheck()->SetValue(false);
    Click(frame->GetShowCalibratedCheck());
    EXPECT_EQ(count(true), 0);
    EXPECT_GT(count(false), 50);
    frame->GetShowCalibratedCheck()->SetValue(true);
    Click(frame->GetShowCalibratedCheck());
    frame->GetShowCorrectedCheck()->SetValue(false);
    Click(frame->GetShowCorrectedCheck());
    EXPECT_GT(count(true), 50);
    EXPECT_EQ(count(false), 0);
}

// A band step rebuilds the profile, hands it to the graph and repaints the graph.
TEST_F(Wiring, ABandStepReplotsAndRepaintsTheGraph) {
    frame->OpenFile(WritePicture());
    GraphViewer* graph = frame->GetGraph();
    ASSERT_TRUE(guitest::WaitFor([&] { return graph->HasRawSpectrum(); }));
    int paints = 0;
    graph->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++paints;
        // Skip lets the graph's own painting run as well.
        event.Skip();
    });
    // Lets the paints already pending settle before the counter is reset.
    guitest::Pump(std::chrono::milliseconds(100));
    float x = 0.f;
    float before = 0.f;
    graph->GetSeries(SLOT_RAW)->GetPoint(5, x, before);
    paints = 0;
    // Band 25 ... 35 over the streak on rows 28 ... 32; ten rows down it holds 35 ... 45.
    frame->SetShiftQuery([] { return true; });
    Click(Band("Down"));
    EXPECT_TRUE(guitest::WaitFor([&] { return paints > 0; }, std::chrono::milliseconds(2000)));
    float after = 0.f;
    graph->GetSeries(SLOT_RAW)->GetPoint(5, x, after);
    EXPECT_EQ(after, static_cast<float>(session->GetProfile().Samples()[5].intensity));
    // The eleven rows 35 to 45 all lie in the dark part of the picture, so sample 5 is 11 rows at
    // 30 each, no longer lit by the streak.
    EXPECT_EQ(after, 11 * 30.f);
    EXPECT_NE(after, before);
}

TEST_F(Wiring, CalibrationPointPickedOnTheGraph) {
    frame->OpenFile(WritePicture());
    GraphViewer* graph = frame->GetGraph();
    ASSERT_TRUE(guitest::WaitFor([&] { return graph->HasRawSpectrum(); }));
    // Draws once onto a scratch bitmap, since the plot rectangle is only known after a draw.
    wxBitmap canvas(graph->GetClientSize());
    {
        wxMemoryDC dc(canvas);
        graph->Draw(dc); // lays out the plot rectangle
    }
    const PlotRect plot = graph->GetPlotRect();
    // Right-clicks the plot's left edge at half its height, where the raw curve's first pixel
    // lies; picking point 1 there writes "0" into the first pixel box.
    ASSERT_TRUE(graph->BeginContextMenu(wxPoint(plot.x, plot.y + plot.height / 2)));
    wxCommandEvent pick(wxEVT_MENU, ID_GRAPH_CALIBRATION_POINT_1);
    pick.SetEventObject(graph);
    graph->GetEventHandler()->ProcessEvent(pick);
    EXPECT_EQ(frame->GetPixelBox(1)->GetValue(), "0");
}

TEST_F(Wiring, BandButtonsStepOneOrTenRows) {
    frame->OpenFile(WritePicture());
    ASSERT_TRUE(guitest::WaitFor([&] { return frame->GetImage()->HasPicture(); }));
    ImageViewer* image = frame->GetImage();
    const SampleBand start = image->GetBand();
    Click(Band("Down"));
    // Without Shift every step is one row.
    EXPECT_EQ(image->GetBand().top, start.top + 1);
    Click(Band("Squeeze"));
    // After Down the band is top+1 to bottom+1. Squeeze pulls both edges in by one row, giving
    // top+2 to bottom.
    EXPECT_EQ(image->GetBand(), (SampleBand{start.top + 2, start.bottom}));
    Click(Band("Spread"));
    // Spread pushes both edges out by one row again, giving top+1 to bottom+1.
    EXPECT_EQ(image->GetBand(), (SampleBand{start.top + 1, start.bottom + 1}));
    frame->SetShiftQuery([] { return true; });
    Click(Band("Up"));
    EXPECT_EQ(image->GetBand().top, start.top + 1 - 10);
    Click(Band("Spread"));
    // The height is back to where it started, and a Shift spread adds ten rows on each side: 20 in
    // all.
    EXPECT_EQ(image->GetBand().bottom - image->GetBand().top, start.bottom - start.top + 20);
    // Up with Shift near the top edge stops at row 0.
    for (int i = 0; i < 3; ++i)
        Click(Band("Up"));
    EXPECT_EQ(image->GetBand().top, 0);
}

// CCW turns counter-clockwise (positive), CW clockwise; one degree, ten with Shift, a tenth with
// Ctrl; turns that cancel give the loaded picture back.
TEST_F(Wiring, RotationButtonsTurnByTheirStep) {
    frame->OpenFile(WritePicture());
    ASSERT_TRUE(guitest::WaitFor([&] { return frame->GetImage()->HasPicture(); }));
    ImageViewer* image = frame->GetImage();
    const wxSize loaded = image->GetPicture().GetSize();
    bool shift = false;
    bool control = false;
    frame->SetShiftQuery([&] { return shift; });
    frame->SetControlQuery([&] { return control; });
    const struct {
        const char* button;
        bool shift, control;
        double total;
    } clicks[] = {
        {"CCW", false, false, 1.0}, {"CCW", false, true, 1.1}, {"CW", false, true, 1.0},
        {"CW", true, false, -9.0},  {"CCW", true, true, 1.0},  {"CW", false, false, 0.0},
    };
    // Trace: CCW +1 gives 1.0, Ctrl CCW +0.1 gives 1.1, Ctrl CW −0.1 gives 1.0, Shift CW −10 gives
    // −9.0, Shift+Ctrl CCW +10 gives 1.0 (Shift wins over Ctrl), and CW −1 gives 0.0.
    for (const auto& c : clicks) {
        shift = c.shift;
        control = c.control;
        Click(Band(c.button));
        EXPECT_DOUBLE_EQ(image->GetRotation(), c.total) << c.button << c.shift << c.control;
    }
    // The net turn is zero, so the picture has the loaded size again and no canvas grown by the
    // turns.
    EXPECT_EQ(image->GetPicture().GetSize(), loaded);
    EXPECT_NE(Band("CW")->GetToolTipText().Find("0.1 degree if the CTRL key"), wxNOT_FOUND);
    EXPECT_NE(Band("CCW")->GetToolTipText().Find("0.1 degree if the CTRL key"), wxNOT_FOUND);
}

// Stepping through a video keeps the date the user typed and the calibration; only a new file
// sets the date and resets the calibration.
TEST_F(Wiring, FrameStepsKeepTheTypedDateAndTheCalibration) {
    SerWriter ser = SerWriter::Mono(8, 60, 20, 3);
    // In every frame, row 10 (index row × 60 + column) gets a ramp from 100 to 159 across the 60
    // columns.
    for (auto& frameSamples : ser.frames)
        for (int x = 0; x < 60; ++x)
            frameSamples[10 * 60 + x] = static_cast<std::uint16_t>(100 + x);
    const std::string video = install.WorkFolder() + "/video.ser";
    ser.Write(video);
    Date(video, 2022, wxDateTime::Jan, 2);
    frame->OpenFile(video);
    GraphViewer* graph = frame->GetGraph();
    ASSERT_TRUE(guitest::WaitFor([&] { return graph->HasRawSpectrum(); }));
    EXPECT_EQ(frame->GetDateBox()->GetValue(), "2022-01-02");
    frame->GetDateBox()->SetValue("2024-06-07");
    // Pixel 5 is the zero order and pixel 45 is 4000, which the check after the frame step reads
    // back.
    Calibrate("5", "0 - Zero order", "45", "4000");
    ASSERT_TRUE(session->GetProfile().IsCalibrated());

    Click(frame->GetNextButton());
    EXPECT_EQ(frame->GetImage()->GetDisplayedFrame(), 1);
    EXPECT_EQ(frame->GetDateBox()->GetValue(), "2024-06-07");
    ASSERT_TRUE(session->GetProfile().IsCalibrated());
    EXPECT_FLOAT_EQ(session->GetProfile().Samples()[45].wavelength, 4000.f);
    EXPECT_EQ(graph->GetSeries(SLOT_CALIBRATED)->count(), 60);
    EXPECT_TRUE(graph->IsWavelengthMode());
    // While a video is stepped with a calibration, at least one band control is disabled.
    EXPECT_FALSE(BandButtonsEnabled());
    Click(frame->GetPrevButton());
    EXPECT_EQ(frame->GetImage()->GetDisplayedFrame(), 0);
    EXPECT_EQ(frame->GetDateBox()->GetValue(), "2024-06-07");
    EXPECT_TRUE(session->GetProfile().IsCalibrated());

    // A new file replaces the typed date with the file's own date, drops the calibration, and
    // enables the band controls again.
    const std::string picture = WritePicture();
    Date(picture, 2023, wxDateTime::Mar, 5);
    frame->OpenFile(picture);
    EXPECT_EQ(frame->GetDateBox()->GetValue(), "2023-03-05");
    EXPECT_FALSE(session->GetProfile().IsCalibrated());
    EXPECT_TRUE(BandButtonsEnabled());
}

TEST_F(Wiring, CheckBoxesReachTheViewers) {
    frame->GetShowSampleLinesCheck()->SetValue(false);
    Click(frame->GetShowSampleLinesCheck());
    EXPECT_FALSE(frame->GetImage()->GetShowBandLines());
    frame->GetShowSampleLinesCheck()->SetValue(true);
    Click(frame->GetShowSampleLinesCheck());
    EXPECT_TRUE(frame->GetImage()->GetShowBandLines());
    frame->GetBackgroundCheck()->SetValue(true);
    Click(frame->GetBackgroundCheck());
    EXPECT_TRUE(frame->GetImage()->GetSubtractBackground());
}

TEST_F(Wiring, SerVideoEnablesFrameButtons) {
    const std::string ser = kSourceDir + "/Resources/Samples/sample_a0v.ser";
    // Skipped rather than failed when the sample video is not in the source tree.
    if (!std::filesystem::exists(ser))
        GTEST_SKIP() << "no bundled SER sample";
    frame->OpenFile(ser);
    ASSERT_TRUE(guitest::WaitFor([&] { return frame->GetImage()->HasPicture(); }));
    EXPECT_TRUE(frame->GetPrevButton()->IsEnabled());
    EXPECT_TRUE(frame->GetNextButton()->IsEnabled());
    // The test compares frame numbers against the first frame shown, so it does not depend on
    // which frame that is.
    const int first = frame->GetImage()->GetDisplayedFrame();
    Click(frame->GetNextButton());
    EXPECT_EQ(frame->GetImage()->GetDisplayedFrame(), first + 1);
    Click(frame->GetPrevButton());
    EXPECT_EQ(frame->GetImage()->GetDisplayedFrame(), first);
}

} // namespace
