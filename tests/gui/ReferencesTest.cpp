// The "References" section of the main window: the element tree marking lines on the graph, the
// reference list with its letter buttons, the overlay box and "Browse for file".
#include "gui/AppFixture.h"
#include "gui/Expectations.h"

#include "core/calibration/SampleProfile.h"
#include "views/GraphViewer.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dataview.h>
#include <wx/filedlg.h>
#include <wx/hyperlink.h>
// after the base class it derives from
#include <wx/generic/hyperlink.h>

#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/treelist.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const kWavelengths =
    "<wavelengths>"
    "<group name=\"Balmer\">"
    "<wavelength name=\"H alpha\" value=\"6563\"/>"
    "<wavelength name=\"H beta\" value=\"4861\"/>"
    "<wavelength name=\"no value\"/>"
    "</group>"
    "<group name=\"Molecules\"><band name=\"G band\" value=\"4300\" to=\"4310\"/></group>"
    "</wavelengths>";
const char* const kUserLines =
    "<wavelengths><group name=\"mine\">"
    "<line value=\"5000\"/><line name=\"Swan\" value=\"4700\" to=\"5165\"/>"
    "</group></wavelengths>";

// "header" lines and points (x, 1 + x / 1000) from `from` (4000 by default) to 6000 A every
// 100 A; the first point tells the files apart once shown.
std::string ReferenceText(int from = 4000) {
    std::string text = "a\r\nb\r\nc\r\n";
    for (int x = from; x <= 6000; x += 100)
        text += std::to_string(x) + " " + std::to_string(1.0 + x / 1000.0) + "\r\n";
    return text;
}

// The first wavelength of each reference file of the fixture, in list order: "A", "A0V",
// "A0III", "F" (ref.dat), "F" (ukf.dat), "G2V", "K0III".
constexpr int kFirstWavelength[] = {4100, 4200, 4300, 4400, 4500, 4000, 4000};

class References : public MainFrameFixture {
protected:
    void SetUp() override {
        install.WriteButtonPictures();
        install.WriteResource("Gear.xml", "<gear><optics/><cameras/><scopes/></gear>");
        install.WriteResource("Wavelengths.xml", kWavelengths);
        install.WriteResource("UserDefinedWavelengths.xml", kUserLines);
        install.WriteResource("SpectralTypes.xml", "<types/>");
        install.WriteSettings("[GENERAL]\r\nreferenceSpectrumLowerCutoff=3500\r\n"
                              "referenceSpectrumUpperCutoff=10000\r\n");
        std::filesystem::create_directories(install.Resources() + "/ReferenceSpectra/sub.dat");
        install.WriteResource("ReferenceSpectra/ukg2v.dat", ReferenceText());
        install.WriteResource("ReferenceSpectra/ukk0iii.dat", ReferenceText());
        install.WriteResource("ReferenceSpectra/uka.dat", ReferenceText(kFirstWavelength[0]));
        install.WriteResource("ReferenceSpectra/uka0v.dat", ReferenceText(kFirstWavelength[1]));
        install.WriteResource("ReferenceSpectra/uka0iii.dat", ReferenceText(kFirstWavelength[2]));
        // Two files of the same display name, "F".
        install.WriteResource("ReferenceSpectra/ref.dat", ReferenceText(kFirstWavelength[3]));
        install.WriteResource("ReferenceSpectra/ukf.dat", ReferenceText(kFirstWavelength[4]));
        install.WriteResource("ReferenceSpectra/notes.txt", "not a reference");
        StartWindow();
        tree = frame->GetElementTree();
        list = frame->GetReferenceList();
        graph = frame->GetGraph();
    }

    // A 100-column profile of intensity 100 + column, calibrated at 40 A per pixel from column
    // 0 (0 ... 3960 A) when `calibrate` is set, shown on the graph as the window does.
    void LoadProfile(bool calibrate) {
        std::vector<unsigned char> rgb;
        for (int c = 0; c < 100; ++c)
            for (int k = 0; k < 3; ++k)
                rgb.push_back(static_cast<unsigned char>(k == 0 ? 100 + c : 0));
        SampleProfile& profile = session->GetProfile();
        ASSERT_EQ(profile.Extract(rgb.data(), 100, 1, 0, 0, false), 0);
        if (calibrate)
            profile.CalibrateLinear(0, 60.0f); // 0 ... 5940 A
        frame->ShowProfileOnGraph();
    }

    std::vector<std::string> TreeTexts(wxTreeListItem parent) const {
        std::vector<std::string> texts;
        for (wxTreeListItem i = tree->GetFirstChild(parent); i.IsOk(); i = tree->GetNextSibling(i))
            texts.push_back(tree->GetItemText(i).utf8_string());
        return texts;
    }
    wxTreeListItem Child(wxTreeListItem parent, int index) const {
        wxTreeListItem i = tree->GetFirstChild(parent);
        while (index-- > 0 && i.IsOk())
            i = tree->GetNextSibling(i);
        return i;
    }
    // A click on an item's check box: the tree's model takes the new state and the tree sends
    // its "item checked" event, as for a click with the mouse.
    void ToggleCheck(wxTreeListItem item) {
        const bool checked = tree->GetCheckedState(item) == wxCHK_CHECKED;
        wxDataViewCheckIconText value(tree->GetItemText(item));
        value.SetCheckedState(checked ? wxCHK_UNCHECKED : wxCHK_CHECKED);
        wxVariant variant;
        variant << value;
        ASSERT_TRUE(
            tree->GetDataView()->GetModel()->ChangeValue(variant, wxDataViewItem(item.GetID()), 0));
    }
    std::vector<std::string> MarkedLines() const {
        std::vector<std::string> texts;
        for (const ElementLine& l : graph->GetElementLines())
            texts.push_back(l.name + "|" + std::to_string(static_cast<int>(l.wavelength)) + "|" +
                            std::to_string(static_cast<int>(l.secondWavelength)));
        return texts;
    }
    std::vector<std::string> ListTexts() const {
        std::vector<std::string> texts;
        for (unsigned i = 0; i < list->GetCount(); ++i)
            texts.push_back(list->GetString(i).utf8_string());
        return texts;
    }
    void SetOverlay(bool on) {
        wxCheckBox* box = frame->GetOverlayCheckBox();
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(on ? 1 : 0);
        box->GetEventHandler()->ProcessEvent(event);
    }
    void Select(int index) {
        list->SetSelection(index);
        wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
        event.SetEventObject(list);
        event.SetInt(index);
        list->GetEventHandler()->ProcessEvent(event);
    }
    void PressLetter(char letter) {
        for (wxButton* b : frame->GetTypeButtons())
            if (b->GetLabel() == wxString(letter))
                guitest::SendCommand(b, b->GetId(), wxEVT_BUTTON);
    }
    const Spectrum& Reference() const { return *graph->GetSeries(SLOT_REFERENCE); }
    // Empties the spectral type box, then types `text` into it with the keyboard.
    void TypeSpectralType(const std::string& text) {
        wxComboBox* box = frame->GetSpectralTypeBox();
        box->SetValue(wxEmptyString);
        frame->Raise();
        box->SetFocus();
        ASSERT_TRUE(guitest::WaitFor([&] {
            const wxWindow* focus = wxWindow::FindFocus();
            return focus == box || (focus != nullptr && focus->GetParent() == box);
        }));
        wxUIActionSimulator keys;
        keys.Text(text.c_str());
        ASSERT_TRUE(guitest::WaitFor([&] { return box->GetValue() == wxString(text); }))
            << box->GetValue();
    }
    // The first wavelength of the reference on show, 0 without one.
    int ShownFirstWavelength() const {
        return Reference().HasData() ? static_cast<int>(Reference().points()[0].x) : 0;
    }

    wxTreeListCtrl* tree = nullptr;
    wxListBox* list = nullptr;
    GraphViewer* graph = nullptr;
};

TEST_F(References, ElementTreeFromBothCatalogs) {
    const wxTreeListItem root = tree->GetRootItem();
    EXPECT_EQ(TreeTexts(root), (std::vector<std::string>{"Balmer", "Molecules", "User defined"}));
    EXPECT_EQ(TreeTexts(Child(root, 0)),
              (std::vector<std::string>{"6563 : H alpha", "4861 : H beta"}));
    EXPECT_EQ(TreeTexts(Child(root, 1)), (std::vector<std::string>{"4300-4310 : G band"}));
    EXPECT_EQ(TreeTexts(Child(root, 2)), (std::vector<std::string>{"5000", "4700-5165 : Swan"}));
    for (wxTreeListItem g = tree->GetFirstChild(root); g.IsOk(); g = tree->GetNextSibling(g)) {
        EXPECT_FALSE(tree->IsExpanded(g));
        EXPECT_EQ(tree->GetCheckedState(g), wxCHK_UNCHECKED);
    }
}

TEST_F(References, TicksBeforeCalibrationAreDrawnAtTheNextToggleAfterIt) {
    LoadProfile(false);
    const wxTreeListItem balmer = Child(tree->GetRootItem(), 0);
    ToggleCheck(balmer);
    EXPECT_EQ(tree->GetCheckedState(Child(balmer, 0)), wxCHK_CHECKED);
    EXPECT_EQ(tree->GetCheckedState(Child(balmer, 1)), wxCHK_CHECKED);
    EXPECT_TRUE(graph->GetElementLines().empty()) << "nothing is drawn before a calibration";

    LoadProfile(true);
    const wxTreeListItem user = Child(tree->GetRootItem(), 2);
    ToggleCheck(Child(user, 1));
    EXPECT_EQ(MarkedLines(),
              (std::vector<std::string>{"H alpha|6563|0", "H beta|4861|0", "Swan|4700|5165"}));
    ToggleCheck(Child(user, 0)); // no name: an empty label; tree order
    EXPECT_EQ(MarkedLines(), (std::vector<std::string>{"H alpha|6563|0", "H beta|4861|0", "|5000|0",
                                                       "Swan|4700|5165"}));

    ToggleCheck(balmer); // clearing the group clears its lines
    EXPECT_EQ(tree->GetCheckedState(Child(balmer, 1)), wxCHK_UNCHECKED);
    EXPECT_EQ(MarkedLines(), (std::vector<std::string>{"|5000|0", "Swan|4700|5165"}));
}

// Subtypes under their class, templates first; each letter selects the first of its class.
TEST_F(References, ListedByClassAndPickedByLetter) {
    EXPECT_EQ(ListTexts(),
              (std::vector<std::string>{"A", "A0V", "A0III", "F", "F", "G2V", "K0III"}));
    LoadProfile(true);

    PressLetter('K');
    EXPECT_EQ(list->GetSelection(), 6);
    EXPECT_FALSE(Reference().HasData()) << "the overlay box is not checked";

    SetOverlay(true);
    ASSERT_EQ(Reference().count(), 21);
    EXPECT_EQ(Reference().points()[0].x, 4000.0f);

    const struct {
        char letter;
        int index;
    } kLetters[] = {{'A', 0}, {'G', 5}, {'F', 3}, {'O', 3} /* no entry: nothing happens */};
    for (const auto& c : kLetters) {
        PressLetter(c.letter);
        EXPECT_EQ(list->GetSelection(), c.index) << c.letter;
        EXPECT_EQ(ShownFirstWavelength(), kFirstWavelength[c.index]) << c.letter;
    }

    // Selecting while the box is unchecked clears the reference.
    SetOverlay(false);
    EXPECT_FALSE(Reference().HasData());
    PressLetter('G');
    EXPECT_FALSE(Reference().HasData());
    SetOverlay(true);
    EXPECT_EQ(Reference().count(), 21);
    list->SetSelection(wxNOT_FOUND);
    SetOverlay(true); // nothing selected
    EXPECT_FALSE(Reference().HasData());
}

// Every row loads the file it was listed from, the two "F" rows included.
TEST_F(References, EachRowLoadsItsOwnFile) {
    LoadProfile(true);
    SetOverlay(true);
    for (int row = 0; row < 7; ++row) {
        Select(row);
        EXPECT_EQ(ShownFirstWavelength(), kFirstWavelength[row]) << ListTexts()[row] << " " << row;
    }
    Select(4);
    Select(3);
    EXPECT_EQ(ShownFirstWavelength(), kFirstWavelength[3]);
}

// A spectral type typed for the object selects its reference as a user's choice would, and an
// overlay on show follows; a type without a reference leaves the choice alone.
TEST_F(References, TypedSpectralTypeSelectsItsReference) {
    LoadProfile(true);
    SetOverlay(true);
    PressLetter('K');
    ASSERT_EQ(ShownFirstWavelength(), kFirstWavelength[6]);

    const struct {
        const char* typed;
        int index; // the row selected afterwards
        const char* why;
    } kCases[] = {
        {"A0v", 1, "the dwarf of the subtype"},
        {"A0III", 2, "the giant, passing the dwarf at \"A0\" on the way"},
        {"F5V", 2, "no F subtype: the choice stays"},
        {"G2", 5, "no luminosity class: the first of the subtype"},
        {"Vega", 5, "no spectral type: the choice stays"},
    };
    for (const auto& c : kCases) {
        TypeSpectralType(c.typed);
        EXPECT_EQ(list->GetSelection(), c.index) << c.typed << ": " << c.why;
        EXPECT_EQ(ShownFirstWavelength(), kFirstWavelength[c.index]) << c.typed << ": " << c.why;
    }

    // Without the overlay box the row is selected and nothing is drawn.
    SetOverlay(false);
    TypeSpectralType("A0V");
    EXPECT_EQ(list->GetStringSelection(), "A0V");
    EXPECT_FALSE(Reference().HasData());
}

TEST_F(References, OverlayBeforeCalibrationDoesNothing) {
    LoadProfile(false);
    Select(1);
    SetOverlay(true);
    EXPECT_TRUE(frame->GetOverlayCheckBox()->GetValue());
    EXPECT_FALSE(Reference().HasData());
    // "Browse for file" opens nothing either (an unexpected dialog would fail the test).
    wxHyperlinkEvent event(frame->GetBrowseLink(), frame->GetBrowseLink()->GetId(), "");
    frame->GetBrowseLink()->GetEventHandler()->ProcessEvent(event);
}

TEST_F(References, BrowseForAnyCalibratedFile) {
    LoadProfile(true);
    Select(1);
    SetOverlay(false);
    const std::string chosen = install.dir.write("mine.dat", ReferenceText());
    wxHyperlinkEvent event(frame->GetBrowseLink(), frame->GetBrowseLink()->GetId(), "");
    wxTEST_DIALOG(frame->GetBrowseLink()->GetEventHandler()->ProcessEvent(event),
                  ExpectDialog<wxFileDialog>([&](wxFileDialog& dialog) {
                      EXPECT_EQ(dialog.GetMessage(), "Choose a CALIBRATED data file");
                      EXPECT_EQ(dialog.GetWildcard(), "*.dat;*.fit;*.fits;*.fits.gz");
                      EXPECT_TRUE(dialog.HasFlag(wxFD_FILE_MUST_EXIST));
                      dialog.SetPath(chosen);
                      // The toolkit's chooser takes the path over asynchronously.
                      EXPECT_TRUE(guitest::WaitFor([&] { return dialog.GetPath() == chosen; }));
                      return wxID_OK;
                  }));
    EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);
    ASSERT_EQ(Reference().count(), 21);
    // Scaled to the calibrated curve's highest point outside its first quarter (199).
    EXPECT_FLOAT_EQ(Reference().points()[20].y, 199.0f);

    // Cancelled: nothing changes.
    wxTEST_DIALOG(frame->GetBrowseLink()->GetEventHandler()->ProcessEvent(event),
                  ExpectDialog<wxFileDialog>([](wxFileDialog&) { return wxID_CANCEL; }));
    EXPECT_EQ(Reference().count(), 21);
}

// A spectrum the program saved has no header: browsed for, it overlays with its first points.
TEST_F(References, ABrowsedSavedSpectrumKeepsItsFirstPoints) {
    LoadProfile(true);
    SetOverlay(false);
    Spectrum saved;
    ASSERT_EQ(saved.Init("Intensity", 5), 0);
    for (int i = 0; i < 5; ++i)
        saved.AddPoint(4000.0f + 100.0f * i, 1.0f + i);
    const std::string chosen = install.dir.file("M 57_calibrated.dat");
    ASSERT_EQ(saved.WriteFile(chosen), 0);
    wxHyperlinkEvent event(frame->GetBrowseLink(), frame->GetBrowseLink()->GetId(), "");
    wxTEST_DIALOG(frame->GetBrowseLink()->GetEventHandler()->ProcessEvent(event),
                  ExpectDialog<wxFileDialog>([&](wxFileDialog& dialog) {
                      dialog.SetPath(chosen);
                      EXPECT_TRUE(guitest::WaitFor([&] { return dialog.GetPath() == chosen; }));
                      return wxID_OK;
                  }));
    ASSERT_EQ(Reference().count(), 5);
    EXPECT_FLOAT_EQ(Reference().points()[0].x, 4000.0f);
    // Scaled so that the largest (5) becomes the calibrated curve's level (199).
    EXPECT_FLOAT_EQ(Reference().points()[0].y, 199.0f / 5.0f);
}

} // namespace
