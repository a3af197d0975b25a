// The spectrum commands of the main window: Save, Smooth curve, Flatten curves, the
// instrument-response curves (Load with its chooser, Create with its dialog), Screen capture,
// the user's manual and the online reference.
#include "gui/AppFixture.h"
#include "gui/Expectations.h"

#include "app/SpectrumCommands.h"
#include "core/base/FileNames.h"
#include "core/base/TextFiles.h"
#include "core/graph/GraphGeometry.h"
#include "core/spectrum/InstrumentResponse.h"
#include "dialogs/CreateInstrumentResponseDialog.h"
#include "dialogs/FileListDialog.h"
#include "views/GraphViewer.h"
#include "views/ImageViewer.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dirdlg.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Create IR curve gives this refusal both with no spectrum and with a calibrated one lacking a
// reference.
const char kNeedsBoth[] = "You must have a calibrated spectrum AND a reference spectrum displayed.";

// Only the y values, so series are compared by their values alone.
std::vector<float> Ys(const Spectrum& s) {
    std::vector<float> ys;
    for (int i = 0; i < s.count(); ++i)
        ys.push_back(s.points()[i].y);
    return ys;
}

// The folder chooser of Save, cancelled (on GTK the chosen folder only reaches GetPath()
// through the native dialog's own answer, so the tests choose through the replaceable chooser).
class ExpectFolderChooser : public wxExpectModalBase<wxDirDialog, ExpectFolderChooser> {
protected:
    // Only the chooser's message is checked. Cancelling ends Save at the chooser.
    int OnInvoked(wxDirDialog* dialog) const override {
        EXPECT_EQ(dialog->GetMessage().utf8_string(), "Choose a folder to store your data");
        return wxID_CANCEL;
    }
};

class SpectrumCommandsTest : public MainFrameFixture {
protected:
    // Each test starts a window with these settings and a fake launcher, and builds its own
    // spectrum.
    void SetUp() override {
        install.WriteButtonPictures();
        // The scale factor 1000 shows a curve value of 4 as 4000. Smoothing window 2 and
        // flattening window 3 match the Smooth(-1, -1, 2) and Flatten(-1, -1, 3) the tests use for
        // their expected curves. ReferenceURL is the address the online reference opens.
        install.WriteSettings("[GENERAL]\r\nIRCurveScaleFactor=1000\r\nsmoothingWindowSize=2\r\n"
                              "flatteningWindowSize=3\r\nreferenceSpectrumLowerCutoff=3500\r\n"
                              "referenceSpectrumUpperCutoff=10000\r\n"
                              "ReferenceURL=http://www.astrosurf.com/aras/\r\n");
        // The installed curve folder exists and is empty at start. That lets the create tests
        // check that nothing is ever written into it.
        fs::create_directories(CurveFolder());
        StartWindow();
        commands = &frame->GetSpectrumCommands();
        // Every address the commands would open is recorded instead. The answer is launcherWorks,
        // so a failed launch can be shown without starting any program.
        commands->SetLauncher([this](const std::string& address) {
            launched.push_back(address);
            return launcherWorks;
        });
    }

    // Tests write shipped curves through install.dir at app/Resources/InstrumentResponse, and the
    // chooser lists this folder.
    std::string CurveFolder() const { return install.Resources() + "/InstrumentResponse"; }
    // Where the user's curves go: the user's data folder.
    std::string SavedCurveFolder() const { return install.UserData("InstrumentResponse"); }

    // An 800 x 20 picture whose columns vary in brightness, as the image viewer would extract.
    void LoadProfile() {
        // Each column is 50 + (37 x mod 150), between 50 and 199 and changing from column to
        // column: x = 0 gives 50, x = 1 gives 87, x = 4 gives 198, and x = 5 gives 85. Smoothing
        // and flattening therefore have something to change.
        std::vector<unsigned char> rgb(800 * 20 * 3);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 800; ++x)
                for (int c = 0; c < 3; ++c)
                    rgb[(y * 800 + x) * 3 + c] = static_cast<unsigned char>(50 + (x * 37) % 150);
        ASSERT_EQ(session->GetProfile().Extract(rgb.data(), 800, 20, 5, 15, false), 0);
        frame->ProfileChanged();
    }
    // Zero order at column 100, 10 A per pixel: columns 0 ... 799 cover -1000 ... 6990 A.
    void Calibrate() {
        // The dispersion is (5000 - 0) / (600 - 100) = 10 A per column.
        frame->GetPixelBox(1)->SetValue("100");
        frame->GetWavelengthBox(1)->SetValue("0 - Zero order");
        frame->GetPixelBox(2)->SetValue("600");
        frame->GetWavelengthBox(2)->SetValue("5000");
        guitest::SendCommand(frame->GetCalibrateButton(), frame->GetCalibrateButton()->GetId(),
                             wxEVT_BUTTON);
        ASSERT_TRUE(session->GetProfile().IsCalibrated());
    }
    // A reference from 3500 to 9000 A, read by the graph as an overlay is.
    void ShowReference() {
        // After three comment lines come 1101 points, 3500 to 9000 A in steps of 5, with values 1
        // + x/9000 rising from about 1.39 to 2.
        std::string text = "# reference\r\n# made by the test\r\n# flat with a slope\r\n";
        for (int x = 3500; x <= 9000; x += 5)
            text += std::to_string(x) + " " + std::to_string(1.0 + x / 9000.0) + "\r\n";
        ASSERT_EQ(Graph()->LoadReferenceSpectrum(install.dir.write("ref.dat", text)), 0);
        ASSERT_TRUE(Graph()->GetSeries(SLOT_REFERENCE)->HasData());
    }
    GraphViewer* Graph() const { return frame->GetGraph(); }
    // A copy, so a snapshot taken before a command keeps its values after the graph changes.
    Spectrum Series(unsigned slot) const { return *Graph()->GetSeries(slot); }
    void Menu(int id) { guitest::SendCommand(frame, id); }

    // Right click at a wavelength on the graph and choose an item of the menu.
    float PickOnGraph(float wavelength, int item) {
        const wxSize size = Graph()->GetClientSize();
        wxBitmap canvas(size.x, size.y);
        {
            wxMemoryDC dc(canvas);
            Graph()->Draw(dc);
        }
        const PlotRect plot = Graph()->GetPlotRect();
        const AxisScale& scale = Graph()->GetAxisScale(AXIS_WAVELENGTH);
        const int x = MapX(scale, GraphView{}, plot, wavelength);
        EXPECT_TRUE(Graph()->BeginContextMenu(wxPoint(x, plot.y + plot.height / 2)));
        guitest::SendCommand(Graph(), item);
        return (x - plot.x) * scale.xSpan / plot.width + scale.xMin;
    }

    // The window's own spectrum commands, whose launcher and folder chooser the tests replace.
    SpectrumCommands* commands = nullptr;
    // Every address handed to the fake launcher, in order.
    std::vector<std::string> launched;
    // What the fake launcher answers; tests set it false to act out a failed launch.
    bool launcherWorks = true;
};

TEST_F(SpectrumCommandsTest, RefusalsWithoutASpectrum) {
    const struct {
        int id;
        const char* message;
    } cases[] = {
        {MainFrame::ID_SAVE, "No spectrum loaded."},
        {MainFrame::ID_SMOOTH, "No spectrum loaded!"},
        {MainFrame::ID_FLATTEN, "You must load and calibrate your spectrum first."},
        {MainFrame::ID_IR_LOAD, "You must first load and calibrate a raw spectrum!"},
        {MainFrame::ID_IR_CREATE, kNeedsBoth},
    };
    // SCOPED_TRACE names the message in any failure, as the loop runs every command against an
    // empty graph.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        wxTEST_DIALOG(Menu(c.id), ExpectMessage(c.message));
    }
    // A raw profile is not enough for the commands that need wavelengths.
    LoadProfile();
    // A raw profile is loaded but has no wavelengths, so Flatten and Load IR curve still refuse.
    wxTEST_DIALOG(Menu(MainFrame::ID_FLATTEN),
                  ExpectMessage("You must load and calibrate your spectrum first."));
    wxTEST_DIALOG(Menu(MainFrame::ID_IR_LOAD),
                  ExpectMessage("You must first load and calibrate a raw spectrum!"));
    Calibrate();
    // Once calibrated, Create still needs a reference shown. No dialog is left open by the
    // refusal.
    wxTEST_DIALOG(Menu(MainFrame::ID_IR_CREATE), ExpectMessage(kNeedsBoth));
    EXPECT_FALSE(frame->IsIRDialogOpen());
}

TEST_F(SpectrumCommandsTest, SmoothWorksOnTheCurveShownAndAgainAfterARebuild) {
    LoadProfile();
    Spectrum expected = Series(SLOT_RAW);
    Menu(MainFrame::ID_SMOOTH);
    // The expected curve is the same copy smoothed with window 2, the setting, so each menu click
    // must match exactly one more Smooth.
    ASSERT_EQ(expected.Smooth(-1, -1, 2), 0);
    EXPECT_EQ(Ys(Series(SLOT_RAW)), Ys(expected));
    EXPECT_TRUE(Graph()->IsSmoothed());
    Menu(MainFrame::ID_SMOOTH); // each click smooths once more
    ASSERT_EQ(expected.Smooth(-1, -1, 2), 0);
    EXPECT_EQ(Ys(Series(SLOT_RAW)), Ys(expected));

    // Calibrating rebuilds the graph. The raw curve is snapshotted here so the following smooth
    // can be shown to leave it alone.
    Calibrate(); // rebuilds the graph: raw again, calibrated smoothed once
    const Spectrum raw = Series(SLOT_RAW);
    Spectrum once = Series(SLOT_CALIBRATED);
    Menu(MainFrame::ID_SMOOTH);
    ASSERT_EQ(once.Smooth(-1, -1, 2), 0);
    EXPECT_EQ(Ys(Series(SLOT_CALIBRATED)), Ys(once));
    EXPECT_EQ(Ys(Series(SLOT_RAW)), Ys(raw));
    Menu(MainFrame::ID_SMOOTH);
    // After two smooths, the rebuild leaves the calibrated curve equal to the once-smoothed copy,
    // not the twice-smoothed one.
    frame->ProfileChanged(); // a band change or the preferences rebuild the graph
    EXPECT_EQ(Ys(Series(SLOT_CALIBRATED)), Ys(once));
}

TEST_F(SpectrumCommandsTest, FlattenWorksOnTheCalibratedReferenceAndCorrectedCurves) {
    LoadProfile();
    Calibrate();
    ShowReference();
    Spectrum curve;
    curve.Init("IR curve", 2);
    // A flat IR curve of 2 from 3000 to 7000 A gives a corrected series, so Flatten has three
    // curves to work on.
    curve.AddPoint(3000, 2);
    curve.AddPoint(7000, 2);
    commands->ApplyIRCurve(curve);
    std::vector<Spectrum> expected;
    for (unsigned slot : {SLOT_CALIBRATED, SLOT_REFERENCE, SLOT_CORRECTED})
        expected.push_back(Series(slot));
    const Spectrum ir = Series(SLOT_IR_CURVE);
    // Each pass flattens the three copies once more with window 3, and the shown curves must
    // follow them exactly. The IR curve is left out.
    for (int pass = 0; pass < 2; ++pass) { // the second pass flattens the flattened curves
        Menu(MainFrame::ID_FLATTEN);
        int i = 0;
        for (unsigned slot : {SLOT_CALIBRATED, SLOT_REFERENCE, SLOT_CORRECTED}) {
            SCOPED_TRACE(slot);
            ASSERT_EQ(expected[i].Flatten(-1, -1, 3), 0);
            EXPECT_EQ(Ys(Series(slot)), Ys(expected[i++]));
        }
    }
    EXPECT_EQ(Ys(Series(SLOT_IR_CURVE)), Ys(ir));
}

TEST_F(SpectrumCommandsTest, SaveWritesTheFilesNamedAfterTheObject) {
    TempDir out;
    std::string chosen = out.path().string();
    int asked = 0;
    // The fake chooser checks it is asked with the main window as parent and counts its calls. It
    // returns `chosen`, so a test can pick a folder, a missing one, or none.
    commands->SetFolderChooser([&](wxWindow* parent) {
        EXPECT_EQ(parent, frame);
        ++asked;
        return chosen;
    });
    LoadProfile();
    wxTEST_DIALOG(Menu(MainFrame::ID_SAVE), ExpectMessage("Please enter a name for this object!"));
    // A slash or a parent-folder name is refused before any folder is asked for, which the count
    // of 0 below confirms.
    for (const char* bad : {"../M57", "M/57", ".."}) {
        frame->GetObjectBox()->SetValue(bad);
        wxTEST_DIALOG(Menu(MainFrame::ID_SAVE),
                      ExpectMessage("The object name cannot be used to name your files.\n"
                                    "Please enter a name without slashes or special characters."));
    }
    EXPECT_EQ(asked, 0);

    // A space is allowed. With only a raw profile, only the raw file is written.
    frame->GetObjectBox()->SetValue("M 57");
    wxTEST_DIALOG(Menu(MainFrame::ID_SAVE),
                  ExpectMessage("Your data was saved successfully", wxICON_INFORMATION));
    EXPECT_EQ(TempDir::read(out.file("M 57_raw.dat")), Series(SLOT_RAW).DataFileText());
    EXPECT_FALSE(fs::exists(out.file("M 57_calibrated.dat")));

    Calibrate();
    Spectrum curve;
    curve.Init("IR curve", 2);
    curve.AddPoint(4000, 2);
    curve.AddPoint(6000, 2);
    commands->ApplyIRCurve(curve);
    wxTEST_DIALOG(Menu(MainFrame::ID_SAVE),
                  ExpectMessage("Your data was saved successfully", wxICON_INFORMATION));
    EXPECT_EQ(TempDir::read(out.file("M 57_calibrated.dat")),
              Series(SLOT_CALIBRATED).DataFileText());
    EXPECT_EQ(TempDir::read(out.file("M 57_corrected.dat")), Series(SLOT_CORRECTED).DataFileText());
    // Each save asks for the folder once. After calibrating with a curve applied, it writes
    // calibrated and corrected files as well as raw.
    EXPECT_EQ(asked, 2);

    chosen = out.file("missing");
    // A folder that does not exist fails at the raw file. The empty answer after it counts as
    // cancelled and shows nothing, yet both still ask: 4 in all.
    wxTEST_DIALOG(Menu(MainFrame::ID_SAVE), ExpectMessage("Unable to save raw data!"));
    chosen.clear(); // cancelled: nothing is said
    Menu(MainFrame::ID_SAVE);
    EXPECT_EQ(asked, 4);
}

TEST_F(SpectrumCommandsTest, SaveAsksForTheFolderWithTheToolkitsDialog) {
    LoadProfile();
    frame->GetObjectBox()->SetValue("Vega");
    commands->SetFolderChooser(nullptr);
    // A new SpectrumCommands on the same window is built without a replaced chooser, so Save shows
    // the real folder dialog, which ExpectFolderChooser answers.
    SpectrumCommands fresh(frame); // the program's own chooser
    wxTEST_DIALOG(fresh.Save(), ExpectFolderChooser());
}

TEST_F(SpectrumCommandsTest, LoadAppliesTheChosenCurve) {
    LoadProfile();
    Calibrate();
    // Two usable curves, b.DAT separated by tabs; c.txt, which lacks the .dat extension; bad.dat,
    // whose second line has one number; and far.dat, outside the calibrated range.
    install.dir.write("app/Resources/InstrumentResponse/a.dat", "4000 2\r\n6000 2\r\n");
    install.dir.write("app/Resources/InstrumentResponse/b.DAT", "3000\t4\r\n5000\t4\r\n");
    install.dir.write("app/Resources/InstrumentResponse/c.txt", "4000 2\r\n");
    install.dir.write("app/Resources/InstrumentResponse/bad.dat", "4000 2\r\n4500\r\n");
    // Beyond the calibrated spectrum's -1000 ... 6990 A.
    install.dir.write("app/Resources/InstrumentResponse/far.dat", "8000 2\r\n9000 2\r\n");

    std::vector<std::string> listed;
    // Builds one chooser handler for each name. It records the listed names, selects the row
    // matching `name`, and answers OK only when AcceptSelection takes the selection. A name that
    // matches nothing selects no row.
    auto choose = [&](const char* name) {
        return [&listed, name](FileListDialog& chooser) {
            EXPECT_EQ(chooser.GetTitle(), "Choose an IR curve");
            listed.clear();
            wxListCtrl* list = chooser.GetList();
            for (long i = 0; i < list->GetItemCount(); ++i) {
                listed.push_back(list->GetItemText(i).utf8_string());
                if (list->GetItemText(i) == name)
                    list->SetItemState(i, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            }
            return chooser.AcceptSelection() ? wxID_OK : wxID_CANCEL;
        };
    };
    const Spectrum calibrated = Series(SLOT_CALIBRATED);
    wxTEST_DIALOG(Menu(MainFrame::ID_IR_LOAD), ExpectDialog<FileListDialog>(choose("b.DAT")));
    // .dat is matched in either case, c.txt is left out, and the names come sorted.
    EXPECT_EQ(listed, (std::vector<std::string>{"a.dat", "b.DAT", "bad.dat", "far.dat"}));
    // The graph shows the curve times IRCurveScaleFactor ...
    const Spectrum ir = Series(SLOT_IR_CURVE);
    ASSERT_EQ(ir.count(), 2);
    // b.DAT's value 4 is shown at 4 * 1000 = 4000.
    EXPECT_FLOAT_EQ(ir.points()[1].y, 4000.0f);
    // ... and the calibrated spectrum divided by the curve as read, in the curve's range.
    const Spectrum corrected = Series(SLOT_CORRECTED);
    float lo = 0, hi = 0;
    corrected.GetXRange(lo, hi);
    EXPECT_GE(lo, 3000.0f);
    EXPECT_LE(hi, 5000.0f);
    // The corrected curve covers only b.DAT's 3000 to 5000 A. Each point times 4 gives back the
    // calibrated value nearest its wavelength.
    for (int i = 0; i < corrected.count(); ++i)
        ASSERT_FLOAT_EQ(corrected.points()[i].y * 4.0f,
                        Spectrum::NearestY(calibrated, corrected.points()[i].x));

    // Each refusal says why; the graph keeps the curve and the corrected spectrum it showed.
    const std::vector<float> correctedYs = Ys(corrected);
    const struct {
        const char* file;
        std::string message;
    } refusals[] = {
        {"bad.dat", "Unable to load IR curve!\nLine 2 of '" + CurveFolder() +
                        "/bad.dat' holds one number where a wavelength and a value are expected."},
        {"far.dat", "The IR curve shares no wavelength with the spectrum: apply a curve made for "
                    "this spectrum's range."},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.file);
        // The chooser answers OK on the bad file, and the load then refuses. The shown IR and
        // corrected curves must be the b.DAT ones still.
        wxTEST_DIALOG(Menu(MainFrame::ID_IR_LOAD), ExpectDialog<FileListDialog>(choose(r.file)),
                      ExpectMessage(wxString::FromUTF8(r.message)));
        EXPECT_EQ(Ys(Series(SLOT_IR_CURVE)), Ys(ir));
        EXPECT_EQ(Ys(Series(SLOT_CORRECTED)), correctedYs);
    }

    // Ok without a selection refuses and keeps the chooser; Cancel changes nothing.
    wxTEST_DIALOG(Menu(MainFrame::ID_IR_LOAD), ExpectDialog<FileListDialog>(choose("none")),
                  ExpectMessage("You must select an IR curve!"));
    // "none" selects nothing, so AcceptSelection shows the refusal and the handler answers Cancel;
    // the loaded curve stays.
    EXPECT_EQ(Ys(Series(SLOT_IR_CURVE)), Ys(ir));
}

TEST_F(SpectrumCommandsTest, ChooserOkButtonAndCancel) {
    install.dir.write("app/Resources/InstrumentResponse/a.dat", "4000 2\r\n");
    // The chooser is built directly on the curve folder, where a.dat is the only .dat, and "dat"
    // is the extension it lists.
    FileListDialog chooser(frame, "Choose an IR curve", CurveFolder(), "dat");
    wxTEST_DIALOG(guitest::SendCommand(&chooser, wxID_OK, wxEVT_BUTTON),
                  ExpectMessage("You must select an IR curve!"));
    EXPECT_EQ(chooser.GetSelectedName(), "");
    chooser.GetList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_TRUE(chooser.AcceptSelection());
    EXPECT_EQ(chooser.GetSelectedName(), "a.dat");
    // A folder that does not exist gives an empty list.
    FileListDialog empty(frame, "Choose an IR curve", CurveFolder() + "/none", "dat");
    EXPECT_EQ(empty.GetList()->GetItemCount(), 0);
}

TEST_F(SpectrumCommandsTest, CreateFromTheGraphSavesAndApplies) {
    LoadProfile();
    Calibrate();
    ShowReference();
    Menu(MainFrame::ID_IR_CREATE);
    ASSERT_TRUE(frame->IsIRDialogOpen());
    CreateInstrumentResponseDialog* dialog = commands->GetIRDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Create instrument response curve");
    // While one Create dialog is open, the command raises it instead of making another, so the
    // pointer stays the same.
    Menu(MainFrame::ID_IR_CREATE); // a second request raises the same dialog
    EXPECT_EQ(commands->GetIRDialog(), dialog);
    auto offersIR = [&] {
        for (const GraphMenuItem& item : Graph()->ContextMenuItems())
            if (item.id == ID_GRAPH_IR_START || item.id == ID_GRAPH_IR_STOP)
                return true;
        return false;
    };
    // The graph's menu offers the IR start and stop items only while the dialog is open.
    EXPECT_TRUE(offersIR());

    const float start = PickOnGraph(4000, ID_GRAPH_IR_START);
    const float stop = PickOnGraph(6000, ID_GRAPH_IR_STOP);
    // Each pick fills its box with the wavelength to one decimal.
    EXPECT_EQ(dialog->GetStartText()->GetValue().utf8_string(), FormatFixed(start, 1));
    EXPECT_EQ(dialog->GetStopText()->GetValue().utf8_string(), FormatFixed(stop, 1));
    dialog->GetNameText()->SetValue("Vega C8");
    const Spectrum calibrated = Series(SLOT_CALIBRATED);
    const Spectrum reference = Series(SLOT_REFERENCE);

    // wxID_YES answers the question, so the saved curve is also applied.
    wxTEST_DIALOG(guitest::SendCommand(dialog, wxID_OK, wxEVT_BUTTON),
                  ExpectMessage("Your IR curved was saved successfully.\n"
                                "Would you like to open and apply it now?",
                                wxICON_QUESTION, wxID_YES));
    EXPECT_FALSE(frame->IsIRDialogOpen());
    Spectrum expected;
    std::string message;
    // Start and stop go through the same one-decimal text the dialog holds, so the curve built
    // here is the one the dialog saved.
    ASSERT_EQ(MakeIRCurve(calibrated, reference, ParseLeadingFloat(FormatFixed(start, 1).c_str()),
                          ParseLeadingFloat(FormatFixed(stop, 1).c_str()), expected, message),
              0);
    EXPECT_EQ(TempDir::read(SavedCurveFolder() + "/Vega C8.dat"), expected.DataFileText());
    // Saved curves go to the user's data folder. The installed folder must stay empty.
    EXPECT_TRUE(fs::is_empty(CurveFolder())) << "nothing written into the shipped resources";
    // The log's start and stop have no decimals.
    EXPECT_NE(install.LogText().find(": Generating IR curve from " + FormatFixed(start, 0) +
                                     " to " + FormatFixed(stop, 0)),
              std::string::npos)
        << install.LogText();
    // Applied as a loaded curve: scaled on the graph, the corrected spectrum divided by it.
    const Spectrum ir = Series(SLOT_IR_CURVE);
    ASSERT_EQ(ir.count(), expected.count());
    // The applied curve is shown times the scale factor 1000, as a loaded one is.
    EXPECT_FLOAT_EQ(ir.points()[0].y, expected.points()[0].y * 1000.0f);
    Spectrum corrected;
    CorrectForInstrument(calibrated, expected, corrected);
    EXPECT_EQ(Ys(Series(SLOT_CORRECTED)), Ys(corrected));

    // The graph's menu no longer offers the IR items; picks for a closed dialog are ignored.
    EXPECT_FALSE(offersIR());
    // Sent after the dialog has closed, so there is no dialog for it to reach.
    frame->SetIRStartWavelength(5000);
}

TEST_F(SpectrumCommandsTest, CreateRefusalsKeepTheDialogOpenAndWriteNothing) {
    LoadProfile();
    Calibrate();
    ShowReference();
    Menu(MainFrame::ID_IR_CREATE);
    CreateInstrumentResponseDialog* dialog = commands->GetIRDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->SetStartWavelength(4861.33f);
    // A wavelength set from the graph is shown to one decimal, 4861.33 as 4861.3.
    EXPECT_EQ(dialog->GetStartText()->GetValue(), "4861.3");
    const struct {
        // A zero start counts as missing. 7500 to 8000 A lies beyond the calibrated 6990 A. Names
        // with a slash or a tab are refused at saving.
        const char *name, *start, *stop, *message;
    } cases[] = {
        {"", "4000", "6000", "You must provide a name for this IR curve!"},
        {"x", "4000", "", "You must provide a start and stop wavelength!"},
        {"x", "0", "6000", "You must provide a start and stop wavelength!"},
        {"x", "6000", "4000", "The start wavelength must be below the stop wavelength."},
        {"x", "7500", "8000",
         "The calibrated and reference spectra share no point between the start and stop "
         "wavelengths.\nPlease choose a range that both spectra cover."},
        {"../x", "4000", "6000",
         "Sorry, unable to save your IR curve.\nThe name cannot contain tabs or slashes or any "
         "special characters."},
        {"a\tb", "4000", "6000",
         "Sorry, unable to save your IR curve.\nThe name cannot contain tabs or slashes or any "
         "special characters."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        dialog->GetNameText()->SetValue(c.name);
        dialog->GetStartText()->SetValue(c.start);
        dialog->GetStopText()->SetValue(c.stop);
        wxTEST_DIALOG(guitest::SendCommand(dialog, wxID_OK, wxEVT_BUTTON),
                      ExpectMessage(c.message));
        // Every refusal leaves the same dialog open for another try.
        EXPECT_EQ(commands->GetIRDialog(), dialog);
    }
    // None of the refused cases left a curve in the user's folder, in the installed one, or beside
    // the resources.
    EXPECT_TRUE(!fs::exists(SavedCurveFolder()) || fs::is_empty(SavedCurveFolder()));
    EXPECT_TRUE(fs::is_empty(CurveFolder()));
    EXPECT_FALSE(fs::exists(install.Resources() + "/x.dat"));

    // A folder of the curve's name cannot be replaced: the dialog stays for another name.
    fs::create_directories(SavedCurveFolder() + "/Vega.dat");
    dialog->GetNameText()->SetValue("Vega");
    dialog->GetStartText()->SetValue("4000");
    dialog->GetStopText()->SetValue("6000");
    // A folder already named Vega.dat blocks the save with the same message as a bad name, and the
    // dialog stays.
    wxTEST_DIALOG(guitest::SendCommand(dialog, wxID_OK, wxEVT_BUTTON),
                  ExpectMessage("Sorry, unable to save your IR curve.\nThe name cannot contain "
                                "tabs or slashes or any special characters."));
    ASSERT_EQ(commands->GetIRDialog(), dialog);

    // "No" keeps the curve on disk only.
    dialog->GetNameText()->SetValue("Vega 2");
    wxTEST_DIALOG(guitest::SendCommand(dialog, wxID_OK, wxEVT_BUTTON),
                  ExpectMessage("Your IR curved was saved successfully.\n"
                                "Would you like to open and apply it now?",
                                wxICON_QUESTION, wxID_NO));
    // With "No" the curve is saved but not applied, and the dialog closes.
    EXPECT_TRUE(fs::exists(SavedCurveFolder() + "/Vega 2.dat"));
    EXPECT_FALSE(Graph()->GetSeries(SLOT_IR_CURVE)->HasData());
    EXPECT_FALSE(frame->IsIRDialogOpen());
}

TEST_F(SpectrumCommandsTest, CancelAndTheCloseBoxCloseTheDialog) {
    LoadProfile();
    Calibrate();
    ShowReference();
    Menu(MainFrame::ID_IR_CREATE);
    ASSERT_NE(commands->GetIRDialog(), nullptr);
    // Cancel closes the dialog at once.
    guitest::SendCommand(commands->GetIRDialog(), wxID_CANCEL, wxEVT_BUTTON);
    EXPECT_FALSE(frame->IsIRDialogOpen());
    // Events are pumped so the closed dialog is gone before the next Create makes a new one.
    guitest::Pump();
    Menu(MainFrame::ID_IR_CREATE); // a new one
    ASSERT_NE(commands->GetIRDialog(), nullptr);
    // The close box too ends the dialog. After pumping, the commands no longer hold it.
    commands->GetIRDialog()->Close();
    EXPECT_FALSE(frame->IsIRDialogOpen());
    guitest::Pump();
    EXPECT_EQ(commands->GetIRDialog(), nullptr);
}

TEST_F(SpectrumCommandsTest, ScreenCapturePutsGraphAboveImageOnTheClipboard) {
    LoadProfile();
    Menu(MainFrame::ID_SCREEN_CAPTURE);
    // The capture is the graph's width and the two panels' heights stacked, graph on top.
    const wxSize g = Graph()->GetClientSize();
    const wxSize i = frame->GetImage()->GetClientSize();
    ASSERT_TRUE(wxTheClipboard->Open());
    wxBitmapDataObject data;
    const bool got = wxTheClipboard->IsSupported(wxDF_BITMAP) && wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    ASSERT_TRUE(got);
    const wxImage picture = data.GetBitmap().ConvertToImage();
    EXPECT_EQ(picture.GetWidth(), g.x);
    EXPECT_EQ(picture.GetHeight(), g.y + i.y);
    // The graph as it paints itself above, the image panel below.
    const auto same = [](const wxImage& a, const wxImage& b) {
        // Equal only when sizes match and every RGB byte matches, 3 bytes per pixel.
        return a.GetSize() == b.GetSize() &&
               std::memcmp(a.GetData(), b.GetData(), a.GetWidth() * a.GetHeight() * 3) == 0;
    };
    EXPECT_TRUE(same(picture.GetSubImage(wxRect(0, 0, g.x, g.y)), guitest::RenderView(*Graph())));
    const wxImage image = guitest::RenderView(*frame->GetImage());
    // The two panels can differ in width, so the lower half is compared only across the narrower
    // one.
    const int w = std::min(g.x, i.x);
    EXPECT_TRUE(
        same(picture.GetSubImage(wxRect(0, g.y, w, i.y)), image.GetSubImage(wxRect(0, 0, w, i.y))));
}

TEST_F(SpectrumCommandsTest, UsersManualOpensThePdfOfTheApplicationFolder) {
    // With no manual in the application folder, the command reports the path it looked for and
    // launches nothing.
    wxTEST_DIALOG(Menu(MainFrame::ID_USERS_MANUAL),
                  ExpectMessage("The user's manual \"" + install.AppFolder() +
                                "/Starlume.pdf\" cannot be found."));
    EXPECT_TRUE(launched.empty());
    install.dir.write("app/Starlume.pdf", "%PDF-1.4\n");
    Menu(MainFrame::ID_USERS_MANUAL);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], "file://" + install.AppFolder() + "/Starlume.pdf");
    // A failing launcher gives the PDF-reader message instead of silence.
    launcherWorks = false;
    wxTEST_DIALOG(Menu(MainFrame::ID_USERS_MANUAL),
                  ExpectMessage("You don't appear to have an application installed that can "
                                "view pdf files.\nPlease install a PDF reader (for example "
                                "Evince or Okular) and try again."));
}

TEST_F(SpectrumCommandsTest, OnlineReferenceOpensTheWebAddressOfTheSettings) {
    // The first launch succeeds and the second fails and says so. Both were attempted, so the
    // address is recorded twice.
    Menu(MainFrame::ID_ONLINE_REFERENCE);
    launcherWorks = false;
    wxTEST_DIALOG(Menu(MainFrame::ID_ONLINE_REFERENCE),
                  ExpectMessage("No web browser could be started for the online reference: open "
                                "http://www.astrosurf.com/aras/ in your browser."));
    EXPECT_EQ(launched, (std::vector<std::string>(2, "http://www.astrosurf.com/aras/")));
    std::strcpy(session->GetSettings().ReferenceURL, "file:///usr/bin/xterm");
    Menu(MainFrame::ID_ONLINE_REFERENCE);
    EXPECT_EQ(launched.size(), 2u);
}

// The program's launcher keeps the toolkit's own error box (its log) quiet when a launch
// fails, so the commands' message is the only one. Nothing opens a file that does not exist,
// and no helper program is found on an empty PATH.
TEST_F(SpectrumCommandsTest, AFailedLaunchLeavesTheToolkitQuiet) {
    // Collects every message the toolkit logs, so the test can tell whether a failed launch
    // produced any.
    class Recording : public wxLog {
    public:
        std::vector<std::string> lines;

    protected:
        void DoLogTextAtLevel(wxLogLevel, const wxString& text) override {
            lines.push_back(text.utf8_string());
        }
    };
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    TempDir empty;
    // PATH becomes an empty folder, so no helper program can be found. The old value is restored
    // below.
    setenv("PATH", empty.path().c_str(), 1);
    auto* recording = new Recording;
    // SetActiveTarget hands back the previous target, so it can be restored, and the recorder,
    // when restored, can be deleted.
    wxLog* previous = wxLog::SetActiveTarget(recording);
    const bool launched =
        SpectrumCommands::LaunchWithDesktop(FileUrl(empty.file("missing/Starlume.pdf")));
    // Flushing delivers any buffered messages to the recorder before its lines are copied.
    wxLog::FlushActive();
    const std::vector<std::string> lines = recording->lines;
    // Restoring the previous target returns the recorder, which is deleted here.
    delete wxLog::SetActiveTarget(previous);
    setenv("PATH", path.c_str(), 1);
    EXPECT_FALSE(launched);
    EXPECT_EQ(lines, std::vector<std::string>{});
}

} // namespace
