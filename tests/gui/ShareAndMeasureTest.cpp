// Sharing and measuring the spectrum from the main window: File > "Export FITS..." and
// "Export graph..." (PNG of any size, SVG) through their dialogs, "Measure from here" and
// "Measure to here" in the graph's menu with the measurement window, and a 1-D FITS spectrum
// chosen with "Browse for file" as the reference.
#include "gui/AppFixture.h"
#include "gui/Expectations.h"

#include "app/MeasurementCommands.h"
#include "controls/wxDateEditCtrl.h"
#include "core/base/EscapedText.h"
#include "core/base/FixedText.h"
#include "core/base/TextFiles.h"
#include "core/graph/GraphGeometry.h"
#include "core/settings/AppSettings.h"
#include "core/spectrum/Spectrum.h"
#include "dialogs/ExportGraphDialog.h"
#include "dialogs/LineMeasurementDialog.h"
#include "sources/FitsSpectrum.h"
#include "support/FitsFixture.h"
#include "support/FitsVerify.h"
#include "views/GraphViewer.h"

#include <fitsio.h>

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/hyperlink.h>
// after the base class it derives from
#include <wx/generic/hyperlink.h>

#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Export FITS gives this same refusal with no profile at all and with a raw profile that is not
// yet calibrated, so one constant keeps both checks in step.
constexpr char kNotCalibrated[] = "You must first load and calibrate a raw spectrum!";

// A file dialog answered with OK for `path`, after checking its title and proposed name.
ExpectDialog<wxFileDialog> ChooseFile(const std::string& path, const std::string& title,
                                      const std::string& proposed) {
    // The handler runs later, when the command under test shows its file dialog and ChooseFile has
    // already returned, so it captures the path, title and proposed name by copy rather than by
    // reference.
    return ExpectDialog<wxFileDialog>([=](wxFileDialog& dialog) {
        EXPECT_EQ(dialog.GetMessage().utf8_string(), title);
        EXPECT_EQ(dialog.GetFilename().utf8_string(), proposed);
        dialog.SetPath(wxString::FromUTF8(path));
        // The toolkit's chooser takes the path over asynchronously.
        EXPECT_TRUE(guitest::WaitFor([&] { return dialog.GetPath().utf8_string() == path; }));
        // Answering OK makes the dialog's ShowModal return wxID_OK, so the export goes on and
        // writes to the path just set.
        return wxID_OK;
    });
}

// Reads one keyword of the file's primary header as text. cfitsio calls pass a nonzero status
// along, so a file that does not open and a keyword that is absent both give "(missing)". Numbers
// come back as the header writes them, which is why the EXPTIME check expects "45.".
std::string Card(const std::string& path, const char* name) {
    fitsfile* f = nullptr;
    int status = 0;
    char value[FLEN_VALUE] = {};
    fits_open_diskfile(&f, path.c_str(), READONLY, &status);
    fits_read_key(f, TSTRING, name, value, nullptr, &status);
    fits_close_file(f, &status);
    return status == 0 ? value : "(missing)";
}

// Each test gets a started main window with known settings, button pictures and a gear list, and
// loads its own spectrum.
class ShareAndMeasure : public MainFrameFixture {
protected:
    void SetUp() override {
        install.WriteButtonPictures();
        // The name in the settings feeds the OBSERVER card. The browsed reference's 3500 to 4490 A
        // lies between these two cutoffs, and that test expects all 100 of its points.
        install.WriteSettings("[GENERAL]\r\nyourName=Jo Bloggs\r\n"
                              "referenceSpectrumLowerCutoff=3000\r\n"
                              "referenceSpectrumUpperCutoff=10000\r\n");
        // One optics, one camera and one scope entry. The export expects the optics box to show
        // its only entry, and the BSS_INST card to join the three in optics, scope, camera order,
        // which is not the order of this file.
        install.WriteResource("Gear.xml",
                              "<gear>\r\n<optics>\r\n\t<optics name=\"SA100\" />\r\n</optics>\r\n"
                              "<cameras>\r\n\t<item name=\"ASI 183MM\" />\r\n</cameras>\r\n"
                              "<scopes>\r\n\t<scope name=\"C8\" />\r\n</scopes>\r\n</gear>\r\n");
        // The settings and resources are written first, so the window starts with them.
        StartWindow();
    }

    // An 800 x 20 picture, even grey 200 but for an absorption line at column 400: 40 % deep,
    // sigma 4 columns. Calibrated (zero order at 100, 10 A per column) the line lies at 3000 A,
    // 94.2 A wide.
    void LoadProfile() {
        // Each column is grey 200 times (1 minus a Gaussian dip). The exponent's 16 is sigma
        // squared, so sigma is 4 columns. At column 400 the value is 200 * 0.6 = 120. The FWHM is
        // 2.3548 * 4 = 9.42 columns, which at 10 A per column gives the 94.2 A checked later.
        std::vector<unsigned char> rgb(800 * 20 * 3);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 800; ++x) {
                const double line = 0.4 * std::exp(-0.5 * (x - 400) * (x - 400) / 16.0);
                for (int c = 0; c < 3; ++c)
                    rgb[(y * 800 + x) * 3 + c] =
                        static_cast<unsigned char>(std::lround(200.0 * (1.0 - line)));
            }
        // The profile is taken straight from the bytes, as the image viewer would. ProfileChanged
        // then has the window take it up, and it runs only after Extract has reported 0.
        ASSERT_EQ(session->GetProfile().Extract(rgb.data(), 800, 20, 5, 15, false), 0);
        frame->ProfileChanged();
    }
    // Pixel 100 is the zero order (0 A) and pixel 600 is 5000 A, so the dispersion is 5000 / (600
    // - 100) = 10 A per column, and column 400 lands at 3000 A.
    void Calibrate() {
        frame->GetPixelBox(1)->SetValue("100");
        frame->GetWavelengthBox(1)->SetValue("0 - Zero order");
        frame->GetPixelBox(2)->SetValue("600");
        frame->GetWavelengthBox(2)->SetValue("5000");
        guitest::SendCommand(frame->GetCalibrateButton(), frame->GetCalibrateButton()->GetId(),
                             wxEVT_BUTTON);
        ASSERT_TRUE(session->GetProfile().IsCalibrated());
    }
    GraphViewer* Graph() const { return frame->GetGraph(); }
    void Menu(int id) { guitest::SendCommand(frame, id); }

    // Right click at a wavelength on the graph and choose an item of the menu; returns the
    // wavelength the click stands for.
    float PickOnGraph(float wavelength, int item) {
        // Drawing once into an off-screen bitmap of the graph's client size gives the plot
        // rectangle and wavelength scale, read just below, the values of a drawing at this size.
        const wxSize size = Graph()->GetClientSize();
        wxBitmap canvas(size.x, size.y);
        {
            wxMemoryDC dc(canvas);
            Graph()->Draw(dc);
        }
        const PlotRect plot = Graph()->GetPlotRect();
        const AxisScale& scale = Graph()->GetAxisScale(AXIS_WAVELENGTH);
        // MapX with a default GraphView turns the wanted wavelength into a whole pixel column on
        // the plot.
        const int x = MapX(scale, GraphView{}, plot, wavelength);
        // The item is offered where it is chosen.
        bool offered = false;
        // The right click lands halfway down the plot at that column. BeginContextMenu must accept
        // it before the menu items are looked at.
        EXPECT_TRUE(Graph()->BeginContextMenu(wxPoint(x, plot.y + plot.height / 2)));
        for (const GraphMenuItem& i : Graph()->ContextMenuItems())
            offered = offered || i.id == item;
        EXPECT_TRUE(offered) << item;
        guitest::SendCommand(Graph(), item);
        // Maps the integer column back to a wavelength. The result differs from the wavelength
        // asked for by less than one pixel's span, so tests compare the window against this
        // returned value rather than the round number they asked for.
        return (x - plot.x) * scale.xSpan / plot.width + scale.xMin;
    }
    // Null whenever no measurement window is open.
    LineMeasurementDialog* Window() const { return frame->GetMeasurementCommands().GetDialog(); }
};

// Each wxTEST_DIALOG fails unless exactly the expected dialog appears. The sequence therefore
// shows which check fires at each stage: no profile, then a raw profile, then a calibrated one
// without an object name.
TEST_F(ShareAndMeasure, ExportsRefuseWhatTheyCannotWrite) {
    wxTEST_DIALOG(Menu(MainFrame::ID_EXPORT_FITS), ExpectMessage(kNotCalibrated));
    // Export graph asks only for a loaded spectrum, so its refusal differs from Export FITS.
    wxTEST_DIALOG(Menu(MainFrame::ID_EXPORT_GRAPH), ExpectMessage("No spectrum loaded."));
    LoadProfile();
    wxTEST_DIALOG(Menu(MainFrame::ID_EXPORT_FITS), ExpectMessage(kNotCalibrated));
    Calibrate();
    wxTEST_DIALOG(Menu(MainFrame::ID_EXPORT_FITS),
                  ExpectMessage("Please enter a name for this object!"));
    // Cancelled: nothing written, nothing said.
    frame->GetObjectBox()->SetValue("Vega");
    wxTEST_DIALOG(Menu(MainFrame::ID_EXPORT_FITS),
                  ExpectDialog<wxFileDialog>([](wxFileDialog&) { return wxID_CANCEL; }));
}

TEST_F(ShareAndMeasure, ExportFitsWritesTheCalibratedSpectrum) {
    LoadProfile();
    Calibrate();
    frame->GetObjectBox()->SetValue("Vega");
    frame->GetDateBox()->SetValue("2026-08-14");
    // The optics box already holds the gear list's only optics entry, and the BSS_INST card below
    // depends on it.
    ASSERT_EQ(frame->GetOpticsBox()->GetValue(), "SA100");
    const std::string path = install.dir.file("vega.fits");
    wxTEST_DIALOG(Menu(MainFrame::ID_EXPORT_FITS), ChooseFile(path, "Export FITS", "Vega.fits"),
                  ExpectMessage("Your spectrum was exported successfully", wxICON_INFORMATION));
    ASSERT_TRUE(std::filesystem::exists(path));
    // The external verifier is optional. The header checks below run either way.
    if (fitsverify::Available()) {
        const fitsverify::Report report = fitsverify::Check(path, install.dir);
        EXPECT_TRUE(report.clean) << report.text;
    }
    EXPECT_EQ(Card(path, "OBJNAME"), "Vega");
    EXPECT_EQ(Card(path, "DATE-OBS"), "2026-08-14");
    EXPECT_EQ(Card(path, "OBSERVER"), "Jo Bloggs");
    EXPECT_EQ(Card(path, "BSS_INST"), "SA100, C8, ASI 183MM");

    Spectrum back;
    std::string error;
    ASSERT_EQ(ReadFitsSpectrum(path, back, error), 0) << error;
    // The columns right of the zero order (column 100, 0 A), the real wavelengths.
    const Spectrum& shown = *Graph()->GetSeries(SLOT_CALIBRATED);
    const int first = 101;
    ASSERT_FLOAT_EQ(shown.points()[first].x, 10.0f);
    ASSERT_EQ(back.count(), shown.count() - first);
    for (int i = 0; i < back.count(); ++i) {
        // Wavelengths may differ by the file's float rounding, up to 1e-3. Values must match
        // exactly.
        ASSERT_NEAR(back.points()[i].x, shown.points()[first + i].x, 1e-3) << i;
        ASSERT_EQ(back.points()[i].y, shown.points()[first + i].y) << i;
    }
}

// The settings keep the observer's name escaped (as Preferences stores it); the file carries
// it as it was typed.
TEST_F(ShareAndMeasure, ExportFitsWritesTheObserverAsTyped) {
    // The typed name holds an apostrophe, angle brackets and a backslash. The ASSERT_NE below
    // checks that escaping it really changed the stored text, so the card comparison can tell
    // escaped from unescaped.
    const std::string typed = "Jo O'Brien <obs\\1>";
    CopyText(session->GetSettings().yourName, EscapeText(typed));
    ASSERT_NE(std::string(FieldText(session->GetSettings().yourName)), typed);
    LoadProfile();
    Calibrate();
    frame->GetObjectBox()->SetValue("Vega");
    const std::string path = install.dir.file("vega.fits");
    wxTEST_DIALOG(Menu(MainFrame::ID_EXPORT_FITS), ChooseFile(path, "Export FITS", "Vega.fits"),
                  ExpectMessage("Your spectrum was exported successfully", wxICON_INFORMATION));
    EXPECT_EQ(Card(path, "OBSERVER"), typed);
}

// A FITS picture's own header adds the exposure, the coordinates and the time of the
// observation, when the day in the window is the picture's.
TEST_F(ShareAndMeasure, ExportFitsCopiesThePicturesObservation) {
    // Rows 15 to 25 form a bright streak of 20000 + 20 x, which reaches 35980 at x = 799 and so
    // still fits 16 unsigned bits. Every other row is 300.
    const std::string picture = FitsFixture::Unsigned16Pattern(800, 40, [](long x, long y) {
                                    return y >= 15 && y <= 25 ? 20000L + 20 * x : 300L;
                                }).Write(install.dir.file("m57.fits"));
    {
        fitsfile* f = nullptr;
        int status = 0;
        // cfitsio carries the status through all the calls, so the single assertion after closing
        // covers every keyword written.
        fits_open_diskfile(&f, picture.c_str(), READWRITE, &status);
        double exposure = 45.0;
        fits_write_key(f, TDOUBLE, "EXPTIME", &exposure, "", &status);
        fits_write_key_str(f, "DATE-OBS", "2026-03-02T22:10:05", "", &status);
        fits_write_key_str(f, "RA", "18 53 35.1", "", &status);
        fits_write_key_str(f, "DEC", "+33 01 45", "", &status);
        fits_close_file(f, &status);
        ASSERT_EQ(status, 0);
    }
    frame->OpenFile(picture);
    ASSERT_TRUE(Graph()->HasRawSpectrum());
    Calibrate();
    frame->GetObjectBox()->SetValue("M57");
    // The window's date is set to the picture's own day, which the export needs before it copies
    // the picture's observation keywords.
    frame->GetDateBox()->SetValue("2026-03-02");
    const std::string path = install.dir.file("m57-spectrum.fits");
    wxTEST_DIALOG(Menu(MainFrame::ID_EXPORT_FITS), ChooseFile(path, "Export FITS", "M57.fits"),
                  ExpectMessage("Your spectrum was exported successfully", wxICON_INFORMATION));
    EXPECT_EQ(Card(path, "EXPTIME"), "45.");
    EXPECT_EQ(Card(path, "DATE-OBS"), "2026-03-02T22:10:05");
    EXPECT_EQ(Card(path, "RA"), "18 53 35.1");
    EXPECT_EQ(Card(path, "DEC"), "+33 01 45");
    if (fitsverify::Available()) {
        const fitsverify::Report report = fitsverify::Check(path, install.dir);
        EXPECT_TRUE(report.clean) << report.text;
    }
}

// The texts of `window` that do not show whole inside it ("" when every one does).
std::string CutTexts(wxWindow* window) {
    // Each non-empty static text is measured with its own font. It counts as cut when its
    // rectangle is narrower or shorter than the measured text, or not wholly inside the window's
    // client area. Cut labels are returned quoted, each followed by a space.
    std::string cut;
    const wxRect client(wxPoint(0, 0), window->GetClientSize());
    for (wxWindow* child : window->GetChildren()) {
        auto* text = dynamic_cast<wxStaticText*>(child);
        if (text == nullptr || text->GetLabel().empty())
            continue;
        wxClientDC dc(text);
        dc.SetFont(text->GetFont());
        const wxSize needed = dc.GetMultiLineTextExtent(text->GetLabel());
        const wxRect rect = text->GetRect();
        if (rect.width < needed.x || rect.height < needed.y || !client.Contains(rect))
            cut += "'" + text->GetLabel().utf8_string() + "' ";
    }
    return cut;
}

TEST_F(ShareAndMeasure, MeasuresTheLineBetweenTwoPicks) {
    LoadProfile();
    Calibrate();
    EXPECT_EQ(Window(), nullptr);
    // From 2750 to 3250 A is 50 columns centred on the 3000 A line, about six sigma each side, so
    // the fit sees the whole dip and its continuum.
    const float from = PickOnGraph(2750, ID_GRAPH_MEASURE_FROM);
    LineMeasurementDialog* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->GetTitle(), "Line measurement");
    // The heading repeats the returned start to one decimal, which is why `from` is used rather
    // than 2750.
    EXPECT_EQ(window->GetHeadingText(), "From " + FormatFixed(from, 1) +
                                            " A: now pick the other end with \"Measure to here\".");
    EXPECT_FALSE(window->GetCopyButton()->IsEnabled());

    const float to = PickOnGraph(3250, ID_GRAPH_MEASURE_TO);
    // A second pick shows the same window again instead of opening another.
    EXPECT_EQ(Window(), window) << "one window, shown again";
    EXPECT_NE(window->GetHeadingText().find("The absorption line of the calibrated spectrum from "),
              std::string::npos)
        << window->GetHeadingText();
    LineMeasurement m;
    std::string error;
    // The same measurement is rerun on the calibrated series with the same ends. The window's
    // texts can then be compared to the exact figures, while the expectations below hold them to
    // the line that was built.
    ASSERT_EQ(MeasureLine(*Graph()->GetSeries(SLOT_CALIBRATED), from, to, m, error), 0) << error;
    EXPECT_NEAR(m.centroid, 3000.0, 0.5);
    EXPECT_NEAR(m.fwhm / 94.2, 1.0, 0.02);
    EXPECT_NEAR(m.depth, 0.4, 0.01);
    // Each figure with its 1-sigma uncertainty, to as many decimals.
    ASSERT_TRUE(m.hasErrors);
    // The plus-minus sign, with a space on each side, as the window shows it.
    const std::string pm = " \u00b1 ";
    EXPECT_EQ(window->GetFigureText(0),
              FormatFixed(m.centroid, 3) + pm + FormatFixed(m.centroidError, 3) + " A");
    EXPECT_EQ(window->GetFigureText(1),
              FormatFixed(m.fwhm, 3) + pm + FormatFixed(m.fwhmError, 3) + " A");
    EXPECT_EQ(window->GetFigureText(2),
              FormatFixed(m.ew, 4) + pm + FormatFixed(m.ewError, 4) + " A");
    EXPECT_EQ(window->GetFigureLabel(3), "Depth");
    // Depth is shown in percent: 0.4 becomes "40.00".
    EXPECT_EQ(window->GetFigureText(3), FormatFixed(100 * m.depth, 2) + pm +
                                            FormatFixed(100 * m.depthError, 2) +
                                            " % of the continuum");
    // Every text whole: the region in the heading, each figure with its unit.
    EXPECT_TRUE(guitest::WaitFor([&] { return CutTexts(window).empty(); })) << CutTexts(window);

    // Copy puts the figures on the clipboard as starlume-cli measure prints them.
    ASSERT_TRUE(window->GetCopyButton()->IsEnabled());
    guitest::SendCommand(window->GetCopyButton(), window->GetCopyButton()->GetId(), wxEVT_BUTTON);
    const std::string expected = "from " + FormatFixed(m.from, 3) + "\nto " + FormatFixed(m.to, 3) +
                                 "\n" + FormatLineMeasurement(m);
    EXPECT_EQ(window->GetCopyText(), expected);
    // The clipboard must be opened before reading and closed afterwards. The result is kept in
    // `got` so it is closed even when the read fails.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject text;
    const bool got = wxTheClipboard->GetData(text);
    wxTheClipboard->Close();
    ASSERT_TRUE(got);
    EXPECT_EQ(text.GetText().utf8_string(), expected);

    // A region too narrow: the window says why, and offers nothing to copy.
    PickOnGraph(2990, ID_GRAPH_MEASURE_FROM);
    // 2990 to 3010 A spans only two columns at 10 A per column, far fewer points than the 11 the
    // heading asks for.
    PickOnGraph(3010, ID_GRAPH_MEASURE_TO);
    EXPECT_NE(window->GetHeadingText().find("points; a line needs at least 11: widen the region."),
              std::string::npos)
        << window->GetHeadingText();
    EXPECT_FALSE(window->GetCopyButton()->IsEnabled());
    EXPECT_TRUE(guitest::WaitFor([&] { return CutTexts(window).empty(); })) << CutTexts(window);

    // Window() turns null only once the close has been processed, hence the wait.
    guitest::SendCommand(window->GetCloseButton(), window->GetCloseButton()->GetId(), wxEVT_BUTTON);
    EXPECT_TRUE(guitest::WaitFor([&] { return Window() == nullptr; }));
}

TEST_F(ShareAndMeasure, ExportGraphAsPngOfAnySizeAndAsSvg) {
    LoadProfile();
    Calibrate();
    frame->GetObjectBox()->SetValue("Vega");
    const std::string png = install.dir.file("plot.png");

    // The file dialog proposes the object's name with .png, and the size dialog that follows sets
    // the picture's width and height.
    wxTEST_DIALOG(Menu(MainFrame::ID_EXPORT_GRAPH), ChooseFile(png, "Export graph", "Vega.png"),
                  ExpectDialog<ExportGraphDialog>([](ExportGraphDialog& d) {
                      EXPECT_EQ(d.GetTitle(), "Export graph");
                      d.GetWidthInput()->SetValue(1500);
                      d.GetHeightInput()->SetValue(640);
                      return wxID_OK;
                  }),
                  ExpectMessage("The graph was exported successfully", wxICON_INFORMATION));
    wxImage picture;
    ASSERT_TRUE(picture.LoadFile(png, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(picture.GetSize(), wxSize(1500, 640));
    // The calibrated curve's colour is in it: the graph's own drawing at that size.
    const ColourBytes c = session->GetSettings().calibratedSpectrumColor;
    // Counts pixels in exactly the calibrated curve's colour. More than 1000 of them at 1500 x 640
    // shows that the curve was drawn at the asked size, not pasted from the screen.
    int curve = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            curve += picture.GetRed(x, y) == c.red && picture.GetGreen(x, y) == c.green &&
                     picture.GetBlue(x, y) == c.blue;
    EXPECT_GT(curve, 1000);

    const std::string svg = install.dir.file("plot.svg");
    // The proposal is still the PNG name, yet the chosen .svg path gets an SVG, so the format
    // follows the chosen file's extension.
    wxTEST_DIALOG(Menu(MainFrame::ID_EXPORT_GRAPH), ChooseFile(svg, "Export graph", "Vega.png"),
                  ExpectDialog<ExportGraphDialog>([](ExportGraphDialog& d) {
                      d.GetWidthInput()->SetValue(1000);
                      d.GetHeightInput()->SetValue(500);
                      return wxID_OK;
                  }),
                  ExpectMessage("The graph was exported successfully", wxICON_INFORMATION));
    const std::string drawing = TempDir::read(svg);
    // rfind from position 0 returns 0 only when the text starts with the XML declaration.
    EXPECT_EQ(drawing.rfind("<?xml", 0), 0u);
    EXPECT_NE(drawing.find("width=\"1000px\" height=\"500px\""), std::string::npos)
        << drawing.substr(0, 300);
    // The calibrated curve is a vector path in its colour, as cairo writes colours.
    const auto percent = [](unsigned char v) {
        // Byte to percent with six decimals, trailing zeros and any bare point dropped: 255 gives
        // "100%", and 128 gives 50.196078 and so "50.196078%".
        std::string text = FormatFixed(v / 2.55, 6);
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
        return text + "%";
    };
    const std::string stroke =
        "stroke:rgb(" + percent(c.red) + "," + percent(c.green) + "," + percent(c.blue) + ")";
    EXPECT_NE(drawing.find(stroke), std::string::npos) << stroke;
    // Texts (title, ticks) come as glyphs.
    EXPECT_NE(drawing.find("glyph"), std::string::npos);

    // Cancelled at the size: nothing written.
    const std::string none = install.dir.file("none.png");
    // Cancelling the size dialog after a file was chosen must leave no file behind.
    wxTEST_DIALOG(Menu(MainFrame::ID_EXPORT_GRAPH), ChooseFile(none, "Export graph", "Vega.png"),
                  ExpectDialog<ExportGraphDialog>([](ExportGraphDialog&) { return wxID_CANCEL; }));
    EXPECT_FALSE(std::filesystem::exists(none));
}

TEST_F(ShareAndMeasure, BrowseOverlaysAFitsSpectrum) {
    LoadProfile();
    Calibrate();
    // Start 3500 and step 10 over 100 points put the last wavelength at 3500 + 99 * 10 = 4490 A.
    // The values run 1 to 100, so the largest is the last.
    LinearSpectrum s;
    s.start = 3500;
    s.step = 10;
    for (int i = 0; i < 100; ++i)
        s.values.push_back(static_cast<float>(i + 1));
    ObservationKeywords k;
    k.object = "Reference";
    std::string error;
    const std::string path = install.dir.file("reference.fits");
    ASSERT_EQ(WriteFitsSpectrum(path, s, k, PictureObservation{}, error), 0) << error;
    // A hyperlink event built and handed to the link's own handler, as a click would be.
    wxHyperlinkEvent event(frame->GetBrowseLink(), frame->GetBrowseLink()->GetId(), "");
    wxTEST_DIALOG(frame->GetBrowseLink()->GetEventHandler()->ProcessEvent(event),
                  ExpectDialog<wxFileDialog>([&](wxFileDialog& dialog) {
                      dialog.SetPath(path);
                      EXPECT_TRUE(guitest::WaitFor([&] { return dialog.GetPath() == path; }));
                      return wxID_OK;
                  }));
    const Spectrum& reference = *Graph()->GetSeries(SLOT_REFERENCE);
    ASSERT_EQ(reference.count(), 100);
    EXPECT_FLOAT_EQ(reference.points()[0].x, 3500.0f);
    EXPECT_FLOAT_EQ(reference.points()[99].x, 4490.0f);
    // Scaled as a reference data file: its largest point at the calibrated curve's top.
    float yMin = 0, yMax = 0;
    // yMax is the calibrated curve's highest value. The reference's 100 is scaled to meet it.
    Graph()->GetSeries(SLOT_CALIBRATED)->GetYRange(yMin, yMax);
    EXPECT_FLOAT_EQ(reference.points()[99].y, yMax);
}

} // namespace
