// The main window's controls reaching the graph and the image viewer.
#include "gui/AppFixture.h"

#include "views/GraphViewer.h"
#include "views/ImageViewer.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include "controls/wxDateEditCtrl.h"

#include <wx/dcmemory.h>

#include <filesystem>

namespace {

const std::string kSourceDir = STARLUME_SOURCE_DIR;

class Wiring : public MainFrameFixture {
protected:
    void SetUp() override {
        install.WriteButtonPictures();
        install.WriteResource("Gear.xml", "<gear><optics><o name=\"SA100\"/><o name=\"SA200\"/>"
                                          "</optics><cameras><c name=\"ASI\"/></cameras>"
                                          "<scopes><s name=\"80ED\"/></scopes></gear>");
        StartWindow();
    }
    // A 300 x 60 picture with a bright streak on rows 28 ... 32.
    std::string WritePicture() {
        wxImage image(300, 60);
        image.SetRGB(wxRect(0, 0, 300, 60), 10, 10, 10);
        image.SetRGB(wxRect(0, 28, 300, 5), 200, 200, 200);
        const std::string path = install.WorkFolder() + "/streak.png";
        image.SaveFile(path, wxBITMAP_TYPE_PNG);
        return path;
    }
    void Click(wxWindow* control) {
        const wxEventType type = dynamic_cast<wxCheckBox*>(control) ? wxEVT_CHECKBOX : wxEVT_BUTTON;
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        if (auto* check = dynamic_cast<wxCheckBox*>(control))
            event.SetInt(check->GetValue());
        control->GetEventHandler()->ProcessEvent(event);
    }
    wxButton* Band(const char* label) {
        for (wxButton* b : frame->GetBandButtons())
            if (b->GetLabel() == label)
                return b;
        return nullptr;
    }
};

TEST_F(Wiring, StudyFieldsReachTheGraphHeader) {
    GraphViewer* graph = frame->GetGraph();
    EXPECT_NE(graph->GetHeaderTexts().subtitle.find("SA100"), std::string::npos);
    frame->GetObjectBox()->SetValue("Vega");
    EXPECT_NE(graph->GetHeaderTexts().title.find("Vega"), std::string::npos);
    frame->GetNotesBox()->SetValue("thin\ncloud\r\nlow");
    EXPECT_EQ(graph->GetHeaderTexts().notes.find('\n'), std::string::npos);
    EXPECT_NE(graph->GetHeaderTexts().notes.find("thin cloud  low"), std::string::npos);
    frame->GetOpticsBox()->SetSelection(1);
    guitest::SendCommand(frame->GetOpticsBox(), frame->GetOpticsBox()->GetId(), wxEVT_COMBOBOX);
    EXPECT_NE(graph->GetHeaderTexts().subtitle.find("SA200"), std::string::npos);
    EXPECT_STREQ(session->GetSettings().defaultOptics, "SA200");
    frame->GetDateBox()->SetValue("2023/12/25");
    EXPECT_NE(graph->GetHeaderTexts().date.find("2023"), std::string::npos);
}

TEST_F(Wiring, OpeningAPictureFillsTheGraphAndTheDate) {
    frame->OpenFile(WritePicture());
    ASSERT_TRUE(guitest::WaitFor([&] { return frame->GetGraph()->HasRawSpectrum(); }));
    EXPECT_EQ(session->GetProfile().Count(), 300);
    EXPECT_EQ(frame->GetDateBox()->GetValue(), wxDateTime::Today().Format("%Y-%m-%d"));
    EXPECT_FALSE(frame->GetPrevButton()->IsEnabled());
}

TEST_F(Wiring, CalibrationPointPickedOnTheGraph) {
    frame->OpenFile(WritePicture());
    GraphViewer* graph = frame->GetGraph();
    ASSERT_TRUE(guitest::WaitFor([&] { return graph->HasRawSpectrum(); }));
    wxBitmap canvas(graph->GetClientSize());
    {
        wxMemoryDC dc(canvas);
        graph->Draw(dc); // lays out the plot rectangle
    }
    const PlotRect plot = graph->GetPlotRect();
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
    EXPECT_EQ(image->GetBand().top, start.top + 1);
    frame->SetShiftQuery([] { return true; });
    Click(Band("Up"));
    EXPECT_EQ(image->GetBand().top, start.top + 1 - 10);
    Click(Band("Spread"));
    EXPECT_EQ(image->GetBand().bottom - image->GetBand().top, start.bottom - start.top + 20);
    // Up with Shift near the top edge stops at row 0.
    for (int i = 0; i < 3; ++i)
        Click(Band("Up"));
    EXPECT_EQ(image->GetBand().top, 0);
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
    if (!std::filesystem::exists(ser))
        GTEST_SKIP() << "no bundled SER sample";
    frame->OpenFile(ser);
    ASSERT_TRUE(guitest::WaitFor([&] { return frame->GetImage()->HasPicture(); }));
    EXPECT_TRUE(frame->GetPrevButton()->IsEnabled());
    EXPECT_TRUE(frame->GetNextButton()->IsEnabled());
    const int first = frame->GetImage()->GetDisplayedFrame();
    Click(frame->GetNextButton());
    EXPECT_EQ(frame->GetImage()->GetDisplayedFrame(), first + 1);
    Click(frame->GetPrevButton());
    EXPECT_EQ(frame->GetImage()->GetDisplayedFrame(), first);
}

} // namespace
