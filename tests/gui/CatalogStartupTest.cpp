// The main window filled from the catalogs and the settings, and the settings written at exit.
#include "gui/AppFixture.h"
#include "gui/Expectations.h"

#include "core/base/FixedText.h"

#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <sstream>

namespace {

// The gear catalog uses CRLF line ends. The camera item without a name is expected to be skipped,
// leaving only ASI120 and QHY5 in the box.
const char* const kGear = "<gear>\r\n<optics>\r\n\t<optics name=\"SA100\" />\r\n"
                          "\t<optics name=\"SA200\" />\r\n</optics>\r\n<cameras>\r\n"
                          "\t<item name=\"ASI120\" />\r\n\t<item />\r\n\t<item name=\"QHY5\" />\r\n"
                          "</cameras>\r\n<scopes>\r\n\t<scope name=\"80ED\" />\r\n</scopes>\r\n"
                          "</gear>\r\n";
// The calibrate flag appears as "true", "YES", "1" and "yes", and all of these lines reach the
// boxes. The line without a value is absent from the expected entries, and the unnamed Sodium line
// is shown as its bare value "5890".
const char* const kWavelengths =
    "<wavelengths>\n<group name=\"Hydrogen\">\n"
    "<line name=\"H alpha\" value=\"6563\" calibrate=\"true\"/>\n"
    "<line name=\"H beta\" value=\"4861\" calibrate=\"YES\"/>\n"
    "<line name=\"H gamma\" value=\"4340\" calibrate=\"1\"/>\n"
    "<line name=\"no value\" calibrate=\"true\"/>\n"
    "</group>\n<group name=\"Sodium\"><line value=\"5890\" calibrate=\"yes\"/></group>\n"
    "</wavelengths>\n";
// The temperatures are written with a thousands comma.
const char* const kSpectralTypes = "<types>\n<type class=\"A0v\" Lum=\"40\" Temp=\"9,700\"/>\n"
                                   "<type class=\"G2v\" Lum=\"1\" Temp=\"5,800\"/>\n</types>\n";

// The entries are copied out as UTF-8 so they compare directly with std::string vectors.
std::vector<std::string> Entries(wxComboBox* box) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < box->GetCount(); ++i)
        out.push_back(box->GetString(i).utf8_string());
    return out;
}

class CatalogStartup : public MainFrameFixture {
protected:
    // The button pictures and all three catalogs have to be written before StartWindow, because
    // the window reads them when it starts.
    void WriteAllCatalogs() {
        install.WriteButtonPictures();
        install.WriteResource("Gear.xml", kGear);
        install.WriteResource("Wavelengths.xml", kWavelengths);
        install.WriteResource("SpectralTypes.xml", kSpectralTypes);
    }
};

TEST_F(CatalogStartup, BoxesFilledWithDefaultSelections) {
    WriteAllCatalogs();
    // The optics default names an existing entry and the camera default names none. No scope
    // default is written, and the dispersion 8.5123 is expected back as "8.51".
    install.WriteSettings("[GENERAL]\r\ndefaultOptics=SA200\r\ndefaultCamera=Missing\r\n"
                          "dispersion=8.5123\r\n");
    StartWindow();
    EXPECT_EQ(Entries(frame->GetOpticsBox()), (std::vector<std::string>{"SA100", "SA200"}));
    EXPECT_EQ(frame->GetOpticsBox()->GetValue(), "SA200");
    EXPECT_EQ(Entries(frame->GetCameraBox()), (std::vector<std::string>{"ASI120", "QHY5"}));
    EXPECT_EQ(frame->GetCameraBox()->GetValue(), "ASI120"); // unknown default: first entry
    EXPECT_EQ(frame->GetScopeBox()->GetValue(), "80ED");    // empty default: first entry
    // The spectral type box starts with a blank entry, and that blank is selected.
    EXPECT_EQ(Entries(frame->GetSpectralTypeBox()), (std::vector<std::string>{"", "A0v", "G2v"}));
    EXPECT_EQ(frame->GetSpectralTypeBox()->GetSelection(), 0);
    EXPECT_EQ(
        Entries(frame->GetWavelengthBox(1)),
        (std::vector<std::string>{"0 - Zero order", "6563 - H alpha", "4861 - H beta", "5890"}));
    // The second wavelength box lacks the zero-order entry, so its default is the first catalog
    // line.
    EXPECT_EQ(Entries(frame->GetWavelengthBox(2)),
              (std::vector<std::string>{"6563 - H alpha", "4861 - H beta", "5890"}));
    EXPECT_EQ(frame->GetWavelengthBox(1)->GetValue(), "0 - Zero order");
    EXPECT_EQ(frame->GetWavelengthBox(2)->GetValue(), "6563 - H alpha");
    EXPECT_EQ(frame->GetDispersionBox()->GetValue(), "8.51");
    // The missing user lines file is only a warning.
    EXPECT_NE(install.LogText().find("WARNING: Unable to load '" + install.Resources() +
                                     "/UserDefinedWavelengths.xml'!"),
              std::string::npos);
}

// Gear names are kept escaped in the catalog and shown as typed. A default written by an older
// version in its escaped form is still chosen, as is one written as typed.
TEST_F(CatalogStartup, EscapedAndPlainGearDefaultsAreChosen) {
    // The gear names are stored with a backslash before the quote. The optics default is given in
    // that escaped form and the camera default as typed, and both must match an entry shown
    // unescaped.
    install.WriteButtonPictures();
    install.WriteResource("Gear.xml", "<gear><optics><optics name=\"SA100\"/>"
                                      "<optics name=\"Bob\\'s grating\"/></optics>"
                                      "<cameras><item name=\"ASI120\"/>"
                                      "<item name=\"Jo\\'s cam\"/></cameras></gear>");
    install.WriteSettings("[GENERAL]\r\ndefaultOptics=Bob\\'s grating\r\n"
                          "defaultCamera=Jo's cam\r\n");
    StartWindow();
    EXPECT_EQ(Entries(frame->GetOpticsBox()), (std::vector<std::string>{"SA100", "Bob's grating"}));
    EXPECT_EQ(frame->GetOpticsBox()->GetValue(), "Bob's grating");
    EXPECT_EQ(frame->GetCameraBox()->GetValue(), "Jo's cam");
}

// With Wavelengths.xml missing, the gear catalog still fills the optics box, but the spectral
// types stay at the blank entry and the second wavelength box stays empty. The log holds the
// failure line and, after it, an indented line from the reader.
TEST_F(CatalogStartup, MissingWavelengthsLeavesLaterCatalogsEmpty) {
    install.WriteButtonPictures();
    install.WriteResource("Gear.xml", kGear);
    install.WriteResource("SpectralTypes.xml", kSpectralTypes);
    StartWindow();
    EXPECT_EQ(frame->GetOpticsBox()->GetCount(), 2u);
    EXPECT_EQ(Entries(frame->GetSpectralTypeBox()), (std::vector<std::string>{""}));
    EXPECT_EQ(Entries(frame->GetWavelengthBox(1)), (std::vector<std::string>{"0 - Zero order"}));
    EXPECT_EQ(frame->GetWavelengthBox(2)->GetCount(), 0u);
    EXPECT_EQ(frame->GetDispersionBox()->GetValue(), "");
    const std::string log = install.LogText();
    EXPECT_NE(log.find(" : Unable to load '" + install.Resources() + "/Wavelengths.xml'!\r\n"),
              std::string::npos);
    EXPECT_NE(log.find(" : \t"), std::string::npos); // the reader's reason on the next line
}

// Without button pictures, Start still succeeds after the symbology message. The frame is then
// built directly, and no catalog reaches its boxes: the optics box is empty with no selection, and
// the first wavelength box holds only the zero order.
TEST_F(CatalogStartup, NoButtonPicturesNoCatalogs) {
    install.WriteResource("Gear.xml", kGear);
    install.WriteResource("Wavelengths.xml", kWavelengths);
    session = std::make_unique<StarlumeSession>();
    wxTEST_DIALOG(ASSERT_TRUE(session->Start(install.WorkFolder(), install.Executable())),
                  ExpectMessage("Unable to load the symbology set!"));
    frame = new MainFrame(session.get());
    EXPECT_EQ(frame->GetOpticsBox()->GetCount(), 0u);
    EXPECT_EQ(frame->GetOpticsBox()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(Entries(frame->GetWavelengthBox(1)), (std::vector<std::string>{"0 - Zero order"}));
}

// Closing the window and calling Finish writes the settings. Each listed key must appear, and none
// of the four excluded keys may appear.
TEST_F(CatalogStartup, SettingsWrittenAtExitWithTheProgramsKeys) {
    WriteAllCatalogs();
    StartWindow();
    CloseWindow();
    session->Finish();
    const std::string text = install.SettingsText();
    const char* const written[] = {"defaultOptics",
                                   "defaultCamera",
                                   "defaultScope",
                                   "dispersion",
                                   "nonLinearCoefficients",
                                   "smoothingWindowSize",
                                   "flatteningWindowSize",
                                   "backgroundRemovalPercentage",
                                   "yourName",
                                   "marginColor",
                                   "graphBackgroundColor",
                                   "axisColor",
                                   "rawSpectrumColor",
                                   "calibratedSpectrumColor",
                                   "referenceSpectrumColor",
                                   "referenceLineColor",
                                   "instrumentResponseColor",
                                   "correctedSpectrumColor",
                                   "textColor",
                                   "spectrumLineWidth",
                                   "referenceLineDisplay"};
    // Every line containing '=' is counted, so the count of 21 also shows that nothing beyond the
    // listed keys was written.
    int keys = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find('=') != std::string::npos)
            ++keys;
    EXPECT_EQ(keys, 21) << text;
    for (const char* key : written)
        EXPECT_NE(text.find(std::string(key) + "="), std::string::npos) << key;
    for (const char* key :
         {"IRCurveScaleFactor", "ReferenceURL", "referenceSpectrumLowerCutoff", "yMaxReduction"})
        EXPECT_EQ(text.find(key), std::string::npos) << key;
    // The smoothing window is expected at its default of 10.
    EXPECT_NE(text.find("smoothingWindowSize=10\r\n"), std::string::npos);
}

// The first run picks the camera at index 1 (QHY5, because the unnamed item is skipped) and types
// 9.5. The second run checks that both choices came back. The hand-added ReferenceURL, which the
// program does not write itself, must still be in the file after both runs.
TEST_F(CatalogStartup, HandAddedReferenceUrlAndChosenGearSurvive) {
    WriteAllCatalogs();
    install.WriteSettings("[GENERAL]\r\nReferenceURL=https://example.org/spectra\r\n");
    for (int run = 0; run < 2; ++run) {
        StartWindow();
        if (run == 0) {
            // SetSelection sends no event of its own, so the combobox event is sent by hand to let
            // the frame record the choice.
            frame->GetCameraBox()->SetSelection(1);
            guitest::SendCommand(frame->GetCameraBox(), frame->GetCameraBox()->GetId(),
                                 wxEVT_COMBOBOX);
            frame->GetDispersionBox()->SetValue("9.5");
        } else {
            EXPECT_EQ(frame->GetCameraBox()->GetValue(), "QHY5");
            EXPECT_EQ(frame->GetDispersionBox()->GetValue(), "9.50");
        }
        CloseWindow();
        // The session is dropped before the next run, and the settings it wrote must be read back
        // by the new one.
        session.reset();
    }
    const std::string text = install.SettingsText();
    EXPECT_NE(text.find("ReferenceURL=https://example.org/spectra\r\n"), std::string::npos);
    EXPECT_NE(text.find("defaultCamera=QHY5\r\n"), std::string::npos);
    EXPECT_NE(text.find("dispersion=9.50\r\n"), std::string::npos);
}

} // namespace
