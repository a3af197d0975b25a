// The preferences dialog opened from the main window: at most one, the General and Appearance
// pages with Apply, the gear and wavelength lists with their entry dialogs and catalog saves.
#include "gui/AppFixture.h"
#include "gui/Expectations.h"

#include "controls/wxColorPicker.h"
#include "controls/wxEscapedTextCtrl.h"
#include "core/base/EscapedText.h"
#include "core/calibration/SampleProfile.h"
#include "core/catalogs/Catalogs.h"
#include "core/settings/PreferenceRules.h"
#include "dialogs/AppearancePreferencesTab.h"
#include "dialogs/GearEntryDialog.h"
#include "dialogs/GearPreferencesTab.h"
#include "dialogs/GeneralPreferencesTab.h"
#include "dialogs/PreferencesTabbedDialog.h"
#include "dialogs/WavelengthDialog.h"
#include "dialogs/WavelengthsPreferencesTab.h"
#include "views/GraphViewer.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/tooltip.h>

#include <cstring>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The shipped gear catalog, with CRLF line ends and one camera stored escaped as Bob\'s. The list
// shows it as Bob's, and the save test checks that the written file keeps the escaped form.
const char* const kGear = "<gear>\r\n<optics>\r\n\t<optics name=\"80 mm refractor\" />\r\n"
                          "</optics>\r\n<cameras>\r\n\t<camera name=\"Mono\" />\r\n"
                          "\t<camera name=\"Bob\\'s\" />\r\n</cameras>\r\n<scopes>\r\n"
                          "\t<scope name=\"Grating\" />\r\n</scopes>\r\n</gear>\r\n";
// User wavelengths in two groups. The tab lists only the first group, so "Not listed" never
// appears. The Swan entry has a to value and so lists as a band, 4700-5165.
const char* const kUserLines = "<wavelengths>\r\n<group name=\"Mine\">\r\n"
                               "\t<wavelength name=\"H alpha\" value=\"6562.8\"/>\r\n"
                               "\t<wavelength name=\"Swan\" value=\"4700\" to=\"5165\"/>\r\n"
                               "</group>\r\n<group name=\"Second\">\r\n"
                               "\t<wavelength name=\"Not listed\" value=\"5000\"/>\r\n"
                               "</group>\r\n</wavelengths>\r\n";

// Gives an empty string when the window has no tooltip, so the tests can compare tooltips without
// a null check.
wxString ToolTipOf(wxWindow* window) {
    return window->GetToolTip() ? window->GetToolTip()->GetTip() : wxString();
}

// Sends the button command straight to the control's handler; no mouse is involved.
void Click(wxWindow* button) {
    guitest::SendCommand(button, button->GetId(), wxEVT_BUTTON);
}

// Presses a dialog's Ok button; the scripted ShowModal then returns what the dialog decided.
int PressOk(wxDialog& dialog) {
    // The return code is wxID_OK only when the Ok handler accepted the input and ended the dialog.
    // A refused entry leaves some other code, which counts as cancel, and the refusal checks
    // depend on that.
    Click(dialog.FindWindow(wxID_OK));
    return dialog.GetReturnCode() == wxID_OK ? wxID_OK : wxID_CANCEL;
}

// Selects the item first and then sends the double-click carrying its index, so the handler can
// read either the selection or the event.
void DoubleClickItem(wxListBox* list, int item) {
    list->SetSelection(item);
    wxCommandEvent event(wxEVT_LISTBOX_DCLICK, list->GetId());
    event.SetEventObject(list);
    event.SetInt(item);
    list->GetEventHandler()->ProcessEvent(event);
}

// A bare left double-click on the picker. The tests always pair it with a scripted colour chooser,
// so this double-click is what opens the chooser.
void DoubleClickColour(wxColorPicker* picker) {
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetEventObject(picker);
    picker->GetEventHandler()->ProcessEvent(click);
}

// Items in list order as UTF-8, so the shown (unescaped) names compare directly with std::string
// literals.
Strings Items(const wxListBox* list) {
    Strings items;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        items.push_back(list->GetString(i).utf8_string());
    return items;
}

// Counts the pixels in the half-open plot rectangle whose red, green and blue all match; alpha is
// not compared. For a rectangle at x 10 with width 5, columns 10 to 14 are read.
int CountColour(const wxImage& image, const PlotRect& r, const wxColour& c) {
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            n += image.GetRed(x, y) == c.Red() && image.GetGreen(x, y) == c.Green() &&
                 image.GetBlue(x, y) == c.Blue();
    return n;
}

class Preferences : public MainFrameFixture {
protected:
    void SetUp() override {
        // The catalogs are written before StartWindow, so the window starts with these known gear,
        // wavelength and spectral-type files.
        install.WriteButtonPictures();
        install.WriteResource("Gear.xml", kGear);
        install.WriteResource("Wavelengths.xml",
                              "<wavelengths><group name=\"H\"><line name=\"H alpha\" "
                              "value=\"6563\"/></group></wavelengths>");
        install.WriteResource("UserDefinedWavelengths.xml", kUserLines);
        install.WriteResource("SpectralTypes.xml", "<types><type class=\"G2v\"/></types>");
        StartWindow();
    }

    AppSettings& Settings() { return session->GetSettings(); }
    std::string GearFile() const { return install.ReadCatalog("Gear.xml"); }
    std::string UserFile() const { return install.ReadCatalog("UserDefinedWavelengths.xml"); }

    // The command goes through the main window, and the window's own dialog pointer is returned.
    // This lets a test see whether a second command made a new dialog or reused the open one.
    PreferencesTabbedDialog* Open() {
        guitest::SendCommand(frame, MainFrame::ID_PREFERENCES);
        return frame->GetPreferencesDialog();
    }
    void Apply(PreferencesTabbedDialog* dialog) { Click(dialog->GetApplyButton()); }
    // Closing is not immediate: the wait holds until the window forgets the dialog, so the next
    // Open builds a fresh one from the settings.
    void CloseDialog(PreferencesTabbedDialog* dialog) {
        dialog->Close();
        EXPECT_TRUE(guitest::WaitFor([&] { return frame->GetPreferencesDialog() == nullptr; }));
    }

    // A 201-column profile: 30 per row at the left, 60 from column 101.
    void LoadStepProfile() {
        // A 201x20 RGB buffer, all bytes 30. Columns 101 to 200 are then set to 60 in every row
        // and channel, using index (y*201+x)*3+c. For example, the green byte of pixel (101, 0) is
        // at 304.
        std::vector<unsigned char> rgb(201 * 20 * 3, 30);
        for (int y = 0; y < 20; ++y)
            for (int x = 101; x < 201; ++x)
                for (int c = 0; c < 3; ++c)
                    rgb[(y * 201 + x) * 3 + c] = 60;
        // A nonzero result from Extract fails the test before ProfileChanged hands the new profile
        // to the graph.
        ASSERT_EQ(session->GetProfile().Extract(rgb.data(), 201, 20, 5, 15, false), 0);
        frame->ProfileChanged();
    }
};

// At most one preferences dialog: it is modeless, owned by the main window and found again by a
// second command. It has four tabs in a fixed order, with Apply as the default button, and neither
// closing path leaves it reachable.
TEST_F(Preferences, OpensOnceAndRaisesAndClosingForgetsIt) {
    PreferencesTabbedDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(dialog->IsModal());
    EXPECT_EQ(dialog->GetParent(), frame);
    EXPECT_EQ(dialog->GetTitle(), "Preferences");
    EXPECT_EQ(dialog->GetName(), "dialog");
    // The same pointer comes back, and the count over all top-level windows confirms that no
    // second dialog was made.
    EXPECT_EQ(Open(), dialog) << "a second command raises the open dialog";
    int open = 0;
    for (wxWindow* window : wxTopLevelWindows)
        open += dynamic_cast<PreferencesTabbedDialog*>(window) != nullptr;
    EXPECT_EQ(open, 1);

    wxNotebook* notebook = dialog->GetNotebook();
    EXPECT_EQ(notebook->GetName(), "notebook");
    ASSERT_EQ(notebook->GetPageCount(), 4u);
    const char* const tabs[] = {"General", "Appearance", "Gear", "Wavelengths"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(notebook->GetPageText(i), tabs[i]);
    EXPECT_EQ(notebook->GetSelection(), 0);
    EXPECT_EQ(dialog->GetApplyButton()->GetLabel(), "Apply");
    // Apply is the default item, so Enter in a field applies; there are no OK or Cancel buttons.
    EXPECT_EQ(dialog->GetDefaultItem(), dialog->GetApplyButton());
    EXPECT_EQ(dialog->FindWindow(wxID_OK), nullptr) << "no OK button";
    EXPECT_EQ(dialog->FindWindow(wxID_CANCEL), nullptr) << "no Cancel button";

    CloseDialog(dialog);
    dialog = Open();
    ASSERT_NE(dialog, nullptr) << "a new dialog after the close";
    // The standard OK command closes like the close box.
    guitest::SendCommand(dialog, wxID_OK, wxEVT_BUTTON);
    EXPECT_TRUE(guitest::WaitFor([&] { return frame->GetPreferencesDialog() == nullptr; }));
}

// Each field shows the stored setting in its display form, and Apply stores back what the fields
// show, not the original values.
TEST_F(Preferences, GeneralAndAppearanceShowTheSettingsAndApplyStoresThem) {
    AppSettings& s = Settings();
    // yourName is stored escaped, with a backslash before the apostrophe and spaces around the
    // angle brackets. The field shows it unescaped, and an untouched field writes the same bytes
    // back.
    std::strcpy(s.yourName, "O\\'Brien  < obs > ");
    s.smoothingWindowSize = 7;
    // A flattening window of 0 shows as an empty field and stays 0 on Apply.
    s.flatteningWindowSize = 0;
    // 0.857 shows as the rounded percentage "86", and Apply stores 0.86. The setting moves to what
    // the field showed.
    s.backgroundRemovalPercentage = 0.857f;
    // Width 3 is not one of the two thickness items, so the box shows "1" and Apply stores 1.
    // Likewise, "Sideways" falls back to "Vertical line".
    s.spectrumLineWidth = 3;
    std::strcpy(s.referenceLineDisplay, "Sideways");
    // Text colour alpha 128 reaches picker 9 unchanged, but Apply stores alpha 255.
    s.textColor = ColourBytes{1, 2, 3, 128};
    s.graphBackgroundColor = ColourBytes{9, 8, 7, 255};

    PreferencesTabbedDialog* dialog = Open();
    GeneralPreferencesTab* general = dialog->GetGeneralTab();
    EXPECT_EQ(general->GetName(), "panel");
    EXPECT_EQ(general->GetBackgroundColour(), wxColour(80, 80, 80));
    EXPECT_EQ(general->GetNameField()->wxTextCtrl::GetValue(), "O'Brien <obs>");
    EXPECT_EQ(general->GetSmoothingField()->GetValue(), "7");
    EXPECT_EQ(general->GetFlatteningField()->GetValue(), "");
    EXPECT_EQ(general->GetPercentageField()->GetValue(), "86");
    EXPECT_EQ(general->GetNameField()->GetBackgroundColour(), wxColour(135, 180, 100));

    AppearancePreferencesTab* appearance = dialog->GetAppearanceTab();
    EXPECT_EQ(appearance->GetLineThicknessBox()->GetValue(), "1") << "3 is not an item";
    EXPECT_EQ(appearance->GetReferenceLineDisplayBox()->GetValue(), "Vertical line");
    EXPECT_EQ(appearance->GetLineThicknessBox()->GetCount(), 2u);
    EXPECT_EQ(appearance->GetReferenceLineDisplayBox()->GetString(1), "Arrow");
    EXPECT_EQ(appearance->GetPicker(9)->GetColour(), wxColour(1, 2, 3, 128));
    EXPECT_EQ(appearance->GetPicker(1)->GetColour(), wxColour(9, 8, 7));
    EXPECT_EQ(appearance->GetPicker(1)->GetSize(), wxSize(20, 20));

    Apply(dialog);
    EXPECT_STREQ(s.yourName, "O\\'Brien  < obs > ");
    EXPECT_EQ(s.smoothingWindowSize, 7);
    EXPECT_EQ(s.flatteningWindowSize, 0);
    EXPECT_FLOAT_EQ(s.backgroundRemovalPercentage, 0.86f);
    EXPECT_EQ(s.spectrumLineWidth, 1);
    EXPECT_STREQ(s.referenceLineDisplay, "Vertical line");
    EXPECT_EQ(s.textColor, (ColourBytes{1, 2, 3, 255})) << "applied colours are opaque";
    EXPECT_TRUE(dialog->IsShown()) << "Apply leaves the dialog open";

    // The base setter puts raw typed text in the field, and Apply stores its escaped form. "12abc"
    // keeps its leading 12, and a percentage of "abc" stores 0.
    general->GetNameField()->wxTextCtrl::SetValue("It's <me>");
    general->GetSmoothingField()->SetValue("12abc");
    general->GetPercentageField()->SetValue("abc");
    appearance->GetLineThicknessBox()->SetSelection(1);
    appearance->GetReferenceLineDisplayBox()->SetSelection(1);
    Apply(dialog);
    EXPECT_STREQ(s.yourName, "It\\'s  < me > ");
    EXPECT_EQ(s.smoothingWindowSize, 12);
    EXPECT_FLOAT_EQ(s.backgroundRemovalPercentage, 0.0f);
    EXPECT_EQ(s.spectrumLineWidth, 2);
    EXPECT_STREQ(s.referenceLineDisplay, "Arrow");

    // Built again from the settings: the name shows as typed.
    CloseDialog(dialog);
    dialog = Open();
    EXPECT_EQ(dialog->GetGeneralTab()->GetNameField()->wxTextCtrl::GetValue(), "It's <me>");
    // A stored percentage of 0 shows as an empty field, like the flattening window.
    EXPECT_EQ(dialog->GetGeneralTab()->GetPercentageField()->GetValue(), "");
}

// The camera's gain and read noise for the profile's noise: shown with two decimals, stored on
// Apply; a gain not above 0 or a read noise below 0 would make no noise model and is not kept.
TEST_F(Preferences, CameraGainAndReadNoise) {
    AppSettings& s = Settings();
    s.cameraGain = 0.25f;
    s.cameraReadNoise = 3.5f;
    PreferencesTabbedDialog* dialog = Open();
    GeneralPreferencesTab* general = dialog->GetGeneralTab();
    EXPECT_EQ(general->GetGainField()->GetValue(), "0.25");
    EXPECT_EQ(general->GetReadNoiseField()->GetValue(), "3.50");
    general->GetGainField()->SetValue("1.6");
    general->GetReadNoiseField()->SetValue(" 2.2 ");
    Apply(dialog);
    EXPECT_FLOAT_EQ(s.cameraGain, 1.6f);
    EXPECT_FLOAT_EQ(s.cameraReadNoise, 2.2f);
    // Each round puts refused text in both fields. For "0", read noise gets "-1" instead, since 0
    // is an allowed read noise. Neither stored value moves from 1.6 and 2.2.
    for (const char* gain : {"0", "-2", "abc", "", "3 e"}) {
        general->GetGainField()->SetValue(gain);
        general->GetReadNoiseField()->SetValue(gain[0] == '0' ? "-1" : gain);
        Apply(dialog);
        EXPECT_FLOAT_EQ(s.cameraGain, 1.6f) << gain;
        EXPECT_FLOAT_EQ(s.cameraReadNoise, 2.2f) << gain;
    }
    // Read noise of exactly 0 is kept, unlike a gain of 0.
    general->GetReadNoiseField()->SetValue("0");
    Apply(dialog);
    EXPECT_FLOAT_EQ(s.cameraReadNoise, 0.0f);
}

TEST_F(Preferences, ApplyChangesTheColourTheGraphPaints) {
    LoadStepProfile();
    PreferencesTabbedDialog* dialog = Open();
    const wxColour chosen(10, 200, 30);
    // Picker 1 is the graph background, the one that showed graphBackgroundColor in the earlier
    // test.
    wxTEST_DIALOG(DoubleClickColour(dialog->GetAppearanceTab()->GetPicker(1)),
                  ChooseColourAndOk(chosen));
    GraphViewer& graph = *frame->GetGraph();
    const PlotRect r = graph.GetPlotRect();
    const int area = r.width * r.height;
    // Choosing the colour alone does not repaint the graph, so no pixel has it. After Apply, more
    // than half the plot area does, which only the background can cover.
    EXPECT_EQ(CountColour(guitest::RenderView(graph), r, chosen), 0) << "not before Apply";
    Apply(dialog);
    EXPECT_EQ(Settings().graphBackgroundColor, (ColourBytes{10, 200, 30, 255}));
    EXPECT_GT(CountColour(guitest::RenderView(graph), r, chosen), area / 2);
}

// Edits on every tab, including a gear entry that marks its tab changed, are dropped when the
// dialog closes without Apply. Settings and both catalog files stay the same, and a new dialog
// lists the original gear.
TEST_F(Preferences, ClosingWithoutApplyChangesNothing) {
    const AppSettings before = Settings();
    const std::string gear = GearFile();
    const std::string lines = UserFile();
    PreferencesTabbedDialog* dialog = Open();
    dialog->GetGeneralTab()->GetNameField()->SetValue("Someone else");
    dialog->GetGeneralTab()->GetSmoothingField()->SetValue("99");
    dialog->GetAppearanceTab()->GetLineThicknessBox()->SetSelection(1);
    dialog->GetAppearanceTab()->GetPicker(0)->SetColour(wxColour(1, 1, 1));
    wxTEST_DIALOG(Click(dialog->GetGearTab()->GetAddButton(GearPreferencesTab::SCOPES)),
                  ExpectDialog<GearEntryDialog>([](GearEntryDialog& entry) {
                      entry.GetField()->SetValue("New scope");
                      return PressOk(entry);
                  }));
    EXPECT_TRUE(dialog->GetGearTab()->IsChanged());
    CloseDialog(dialog);

    const AppSettings& after = Settings();
    EXPECT_STREQ(after.yourName, before.yourName);
    EXPECT_EQ(after.smoothingWindowSize, before.smoothingWindowSize);
    EXPECT_EQ(after.spectrumLineWidth, before.spectrumLineWidth);
    EXPECT_FLOAT_EQ(after.backgroundRemovalPercentage, before.backgroundRemovalPercentage);
    EXPECT_STREQ(after.referenceLineDisplay, before.referenceLineDisplay);
    // Compares every display colour through the member pointers in kDisplayColourFields, labelled
    // per colour.
    for (const DisplayColourField& colour : kDisplayColourFields)
        EXPECT_EQ(after.*colour.field, before.*colour.field) << colour.label;
    EXPECT_EQ(GearFile(), gear);
    EXPECT_EQ(UserFile(), lines);
    dialog = Open();
    EXPECT_EQ(Items(dialog->GetGearTab()->GetList(GearPreferencesTab::SCOPES)), Strings{"Grating"});
}

TEST_F(Preferences, ApplySmoothsAgainWithTheNewWindowOnlyWhenSmoothed) {
    LoadStepProfile();
    GraphViewer& graph = *frame->GetGraph();
    // The expected series is a copy of the raw one smoothed with window 2, the value Apply will
    // set.
    Spectrum expected = *graph.GetSeries(SLOT_RAW);
    ASSERT_EQ(expected.count(), 201);
    expected.Smooth(-1.0f, -1.0f, 2);
    graph.SmoothSeries(SLOT_RAW); // the default window, 10
    PreferencesTabbedDialog* dialog = Open();
    dialog->GetGeneralTab()->GetSmoothingField()->SetValue("2");
    Apply(dialog);
    EXPECT_TRUE(graph.IsSmoothed());
    const Spectrum& raw = *graph.GetSeries(SLOT_RAW);
    ASSERT_EQ(raw.count(), 201);
    // Columns 95 to 105 straddle the step between columns 100 and 101, where windows 2 and 10 give
    // different values.
    for (int i = 95; i < 106; ++i)
        EXPECT_FLOAT_EQ(raw.points()[i].y, expected.points()[i].y) << i;

    // Not smoothed: rebuilt unsmoothed.
    frame->ProfileChanged();
    // Clearing the derived series between two profile changes leaves the graph unsmoothed, as the
    // next assert requires.
    graph.ClearDerivedSeries();
    frame->ProfileChanged();
    ASSERT_FALSE(graph.IsSmoothed());
    Apply(dialog);
    EXPECT_FALSE(graph.IsSmoothed());
    // Unsmoothed, column 100 is still on the left level, equal to column 0. Any smoothing would
    // pull it toward the 60 at column 101.
    EXPECT_EQ(graph.GetSeries(SLOT_RAW)->points()[100].y, graph.GetSeries(SLOT_RAW)->points()[0].y);
}

// For each of the three gear lists, runs tooltips, refusals, add, cancel, edit and delete with its
// own messages. It then checks that Apply saves the user copy with escapes kept, leaves the
// shipped file alone, and feeds a reopened dialog.
TEST_F(Preferences, GearListsAddEditDeleteAndSave) {
    struct ListCase {
        GearPreferencesTab::List list;
        const char* title;
        const char* addTip;
        const char* deleteTip;
        const char* noSelection;
        const char* question;
        Strings initial;
    };
    // The camera list starts with the file's escaped Bob\'s shown as Bob's.
    const ListCase cases[] = {
        {GearPreferencesTab::OPTICS,
         "Optics",
         "Add a new optics choice",
         "Delete the currently selected optics choice",
         "You must select an optics entry to delete.",
         "Are you sure you want to delete this?",
         {"80 mm refractor"}},
        {GearPreferencesTab::CAMERAS,
         "Camera",
         "Add a new camera",
         "Delete the currently selected camera",
         "You must select a camera to delete.",
         "Are you sure you want to delete this camera?",
         {"Mono", "Bob's"}},
        {GearPreferencesTab::SCOPES,
         "Spectroscope",
         "Add a new scope",
         "Delete the currently selected scope",
         "You must select a scope to delete.",
         "Are you sure you want to delete this scope?",
         {"Grating"}},
    };
    PreferencesTabbedDialog* dialog = Open();
    GearPreferencesTab* tab = dialog->GetGearTab();
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.title);
        wxListBox* list = tab->GetList(c.list);
        ASSERT_EQ(Items(list), c.initial);
        EXPECT_EQ(ToolTipOf(tab->GetAddButton(c.list)), c.addTip);
        EXPECT_EQ(ToolTipOf(tab->GetDeleteButton(c.list)), c.deleteTip);

        // Nothing selected: delete refuses, a double-click does nothing.
        list->SetSelection(wxNOT_FOUND);
        wxTEST_DIALOG(Click(tab->GetDeleteButton(c.list)), ExpectMessage(c.noSelection));
        wxCommandEvent dclick(wxEVT_LISTBOX_DCLICK, list->GetId());
        list->GetEventHandler()->ProcessEvent(dclick);
        EXPECT_EQ(Items(list), c.initial);

        // Add: empty and quoted descriptions are refused, the dialog stays open.
        wxTEST_DIALOG(
            Click(tab->GetAddButton(c.list)),
            ExpectDialog<GearEntryDialog>([&](GearEntryDialog& entry) {
                EXPECT_EQ(entry.GetTitle(), c.title);
                EXPECT_EQ(entry.GetField()->GetValue(), "");
                // First an empty field, then one holding a double quote. Each Ok is refused and
                // leaves the dialog open, and the two expected messages come in that order.
                EXPECT_NE(PressOk(entry), wxID_OK);
                entry.GetField()->SetValue("8\" f/5");
                EXPECT_NE(PressOk(entry), wxID_OK);
                // Calls the base wxTextCtrl setter rather than the escaped control's own, so the
                // raw text goes in as a user would type it.
                entry.GetField()->wxTextCtrl::SetValue("Bob's <1>");
                return PressOk(entry);
            }),
            ExpectMessage("You must enter a description"),
            ExpectMessage("Sorry but this description cannot contain double quote characters."));
        Strings now = c.initial;
        now.push_back("Bob's <1>"); // shown as typed
        EXPECT_EQ(Items(list), now);

        // Cancel adds nothing.
        wxTEST_DIALOG(Click(tab->GetAddButton(c.list)),
                      ExpectDialog<GearEntryDialog>([](GearEntryDialog& entry) {
                          entry.GetField()->SetValue("ignored");
                          return wxID_CANCEL;
                      }));
        EXPECT_EQ(Items(list), now);

        // Edit by double-click: shown unescaped, replaced in place.
        wxTEST_DIALOG(DoubleClickItem(list, static_cast<int>(now.size()) - 1),
                      ExpectDialog<GearEntryDialog>([](GearEntryDialog& entry) {
                          EXPECT_EQ(entry.GetField()->wxTextCtrl::GetValue(), "Bob's <1>");
                          entry.GetField()->SetValue("Edited");
                          return PressOk(entry);
                      }));
        // The edit replaces the last item where it stands; nothing is appended.
        now.back() = "Edited";
        EXPECT_EQ(Items(list), now);

        // Delete: No keeps the item, Yes removes it.
        list->SetSelection(0);
        wxTEST_DIALOG(Click(tab->GetDeleteButton(c.list)),
                      ExpectMessage(c.question, wxICON_QUESTION, wxID_NO));
        EXPECT_EQ(Items(list), now);
        wxTEST_DIALOG(Click(tab->GetDeleteButton(c.list)),
                      ExpectMessage(c.question, wxICON_QUESTION, wxID_YES));
        // Yes removes item 0, the selected one.
        now.erase(now.begin());
        EXPECT_EQ(Items(list), now);
    }
    EXPECT_TRUE(tab->IsChanged());
    EXPECT_FALSE(dialog->GetWavelengthsTab()->IsChanged());

    // Each list lost its first item and had its added entry renamed "Edited", leaving optics
    // {Edited}, cameras {Bob's, Edited} and scopes {Edited}.
    const std::string expected = GearFileText({"Edited"}, {"Bob's", "Edited"}, {"Edited"});
    // Two Applies each show the restart notice and write the same file, so saving again with no
    // new changes gives identical bytes.
    for (int round = 0; round < 2; ++round) {
        wxTEST_DIALOG(Apply(dialog),
                      ExpectMessage("You must restart in order to see your gear changes.",
                                    wxICON_INFORMATION));
        EXPECT_EQ(GearFile(), expected);
    }
    XmlDocument saved;
    ASSERT_EQ(0, saved.Parse(install.UserData("Gear.xml"))) << saved.GetError();
    // Saving writes the user-data copy only; the shipped resource still equals kGear byte for
    // byte.
    EXPECT_EQ(TempDir::read(install.Resources() + "/Gear.xml"), kGear) << "shipped, untouched";
    EXPECT_EQ(ReadGearLists(saved).cameras, (Strings{"Bob's", "Edited"}));
    EXPECT_NE(GearFile().find("<camera name=\"Bob\\'s\" />"), std::string::npos)
        << "the file keeps the escaped form";

    // Opened again in the same run: the saved lists, not the start-up ones, so a later save
    // keeps them.
    CloseDialog(dialog);
    dialog = Open();
    EXPECT_EQ(Items(dialog->GetGearTab()->GetList(GearPreferencesTab::CAMERAS)),
              (Strings{"Bob's", "Edited"}));
}

// A gear name's stored, escaped form is capped at 31 bytes, and an escape is never split.
TEST_F(Preferences, LongGearNamesAreCutBetweenEscapes) {
    PreferencesTabbedDialog* dialog = Open();
    GearPreferencesTab* tab = dialog->GetGearTab();
    wxTEST_DIALOG(Click(tab->GetAddButton(GearPreferencesTab::OPTICS)),
                  ExpectDialog<GearEntryDialog>([](GearEntryDialog& entry) {
                      // Thirty a's plus an apostrophe: escaped, the apostrophe takes two bytes,
                      // bytes 31 and 32, ending past the cap. It is dropped whole, leaving exactly
                      // 30 a's and no lone backslash.
                      entry.GetField()->wxTextCtrl::SetValue(wxString(30, 'a') + "'");
                      return PressOk(entry);
                  }));
    EXPECT_EQ(Items(tab->GetList(GearPreferencesTab::OPTICS)).back(), std::string(30, 'a'))
        << "the escape that would end past 31 bytes is left out whole";
}

// The wavelength list shows only the first user group, as "name : value" or "name : from-to" with
// decimals as written. The test covers cancel, every refusal on add, editing a band into a line,
// delete with No and Yes, and a save that a restart and a new dialog read back the same.
TEST_F(Preferences, WavelengthListAddEditDeleteAndSaveKeepingDecimals) {
    PreferencesTabbedDialog* dialog = Open();
    WavelengthsPreferencesTab* tab = dialog->GetWavelengthsTab();
    wxListBox* list = tab->GetList();
    Strings now = {"H alpha : 6562.8", "Swan : 4700-5165"};
    ASSERT_EQ(Items(list), now) << "only the first group, decimals kept";
    EXPECT_EQ(ToolTipOf(tab->GetAddButton()), "Add a new wavelength");
    EXPECT_EQ(ToolTipOf(tab->GetDeleteButton()), "Delete the currently selected wavelength");

    // Edit, then Cancel: nothing changes.
    wxTEST_DIALOG(
        DoubleClickItem(list, 0), ExpectDialog<WavelengthDialog>([](WavelengthDialog& entry) {
            EXPECT_EQ(entry.GetTitle(), "Wavelength");
            EXPECT_EQ(entry.GetNameField()->GetValue(), "H alpha");
            EXPECT_EQ(entry.GetWavelengthField()->GetValue(), "6562.8");
            EXPECT_EQ(entry.GetToField()->GetValue(), "");
            EXPECT_EQ(ToolTipOf(entry.GetNameField()), "Enter a short label for this wavelength");
            EXPECT_EQ(ToolTipOf(entry.GetWavelengthField()), "Enter the wavelength");
            EXPECT_EQ(ToolTipOf(entry.GetToField()), "Enter a second wavelenth if this is a band");
            entry.GetNameField()->SetValue("changed");
            return wxID_CANCEL;
        }));
    EXPECT_EQ(Items(list), now);
    EXPECT_FALSE(tab->IsChanged());

    list->SetSelection(wxNOT_FOUND);
    wxTEST_DIALOG(Click(tab->GetDeleteButton()),
                  ExpectMessage("You must select a wavelength entry to delete."));

    // Add with every refusal on the way.
    struct Input {
        const char* name;
        const char* wavelength;
        const char* to;
    };
    // Each refused input breaks one rule, in this order: empty label, a double quote, " : ", empty
    // wavelength, and a To not greater than the first (5890 to 5890). The expected messages follow
    // the same order.
    const Input refused[] = {{"", "5890", ""},
                             {"Na \"D\"", "5890", ""},
                             {"Na : D", "5890", ""},
                             {"Na", "", ""},
                             {"Na", "5890", "5890"}};
    wxTEST_DIALOG(
        Click(tab->GetAddButton()), ExpectDialog<WavelengthDialog>([&](WavelengthDialog& entry) {
            EXPECT_EQ(entry.GetNameField()->GetValue(), "");
            EXPECT_EQ(entry.GetWavelengthField()->GetValue(), "");
            for (const Input& in : refused) {
                entry.GetNameField()->SetValue(in.name);
                entry.GetWavelengthField()->SetValue(in.wavelength);
                entry.GetToField()->SetValue(in.to);
                EXPECT_NE(PressOk(entry), wxID_OK) << in.name;
            }
            entry.GetNameField()->SetValue("Na D");
            entry.GetWavelengthField()->SetValue("5889.95");
            entry.GetToField()->SetValue("5895.92");
            return PressOk(entry);
        }),
        ExpectMessage("You must enter a label"),
        ExpectMessage("Sorry but this label cannot contain double quote characters."),
        ExpectMessage("Sorry but this label cannot contain \" : \" (a colon between spaces)."),
        ExpectMessage("You must enter a wavelength"),
        ExpectMessage("the To wavelength must be greater than the first wavelength!"));
    // The new band lists with its decimals as typed.
    now.push_back("Na D : 5889.95-5895.92");
    EXPECT_EQ(Items(list), now);
    EXPECT_TRUE(tab->IsChanged());

    // A band edited into a single line.
    wxTEST_DIALOG(DoubleClickItem(list, 1),
                  ExpectDialog<WavelengthDialog>([](WavelengthDialog& entry) {
                      EXPECT_EQ(entry.GetToField()->GetValue(), "5165");
                      entry.GetToField()->SetValue("");
                      return PressOk(entry);
                  }));
    // With To cleared, Swan lists as a single value.
    now[1] = "Swan : 4700";
    EXPECT_EQ(Items(list), now);

    list->SetSelection(1);
    wxTEST_DIALOG(Click(tab->GetDeleteButton()),
                  ExpectMessage("Are you sure you want to delete this?", wxICON_QUESTION, wxID_NO));
    EXPECT_EQ(Items(list), now);
    wxTEST_DIALOG(
        Click(tab->GetDeleteButton()),
        ExpectMessage("Are you sure you want to delete this?", wxICON_QUESTION, wxID_YES));
    // Item 1, Swan, is removed, leaving H alpha and Na D.
    now.erase(now.begin() + 1);
    EXPECT_EQ(Items(list), now);

    wxTEST_DIALOG(Apply(dialog), ExpectMessage("You must restart in order to see your changes.",
                                               wxICON_INFORMATION));
    EXPECT_EQ(UserFile(), UserWavelengthsFileText(now));
    XmlDocument saved;
    // The shipped user-wavelength file is untouched; only the user-data copy was written.
    EXPECT_EQ(TempDir::read(install.Resources() + "/UserDefinedWavelengths.xml"), kUserLines);
    ASSERT_EQ(0, saved.Parse(install.UserData("UserDefinedWavelengths.xml"))) << saved.GetError();
    EXPECT_EQ(ReadUserWavelengthEntries(saved), now) << "a restart lists the same lines";
    CloseDialog(dialog);
    EXPECT_EQ(Items(Open()->GetWavelengthsTab()->GetList()), now) << "and so does a new dialog";
}

TEST_F(Preferences, FailedSavesAreReportedAndTheRestOfApplyGoesOn) {
    // Folders below a file cannot be made.
    const std::string file = install.dir.write("file", "x");
    // Both catalog paths lie under a plain file, so their folders cannot be made and both saves
    // must fail.
    session->GetCatalogs().gearPath = file + "/missing/Gear.xml";
    session->GetCatalogs().userWavelengthsPath = file + "/missing/UserDefinedWavelengths.xml";
    PreferencesTabbedDialog* dialog = Open();
    wxTEST_DIALOG(Click(dialog->GetGearTab()->GetAddButton(GearPreferencesTab::OPTICS)),
                  ExpectDialog<GearEntryDialog>([](GearEntryDialog& entry) {
                      entry.GetField()->SetValue("Lens");
                      return PressOk(entry);
                  }));
    dialog->GetWavelengthsTab()->GetList()->SetSelection(0);
    wxTEST_DIALOG(
        Click(dialog->GetWavelengthsTab()->GetDeleteButton()),
        ExpectMessage("Are you sure you want to delete this?", wxICON_QUESTION, wxID_YES));
    dialog->GetAppearanceTab()->GetLineThicknessBox()->SetSelection(1);
    // Both failures are reported, gear first, and the line width chosen on the Appearance tab is
    // still stored.
    wxTEST_DIALOG(Apply(dialog), ExpectMessage("Unable to save gear!"),
                  ExpectMessage("Unable to save wavelengths!"));
    EXPECT_EQ(Settings().spectrumLineWidth, 2);
    EXPECT_EQ(GearFile(), kGear) << "the loaded file is untouched";
    EXPECT_EQ(UserFile(), kUserLines);
    // A later Apply tries again.
    wxTEST_DIALOG(Apply(dialog), ExpectMessage("Unable to save gear!"),
                  ExpectMessage("Unable to save wavelengths!"));
}

// Names are shown as typed in the lists, the main window's gear boxes and the graph's header,
// and survive Apply and restarts unchanged, brackets at either end included (the settings
// file trims its values).
TEST_F(Preferences, NamesShowAsTypedAndSurviveApplyAndRestarts) {
    // Both names begin and end with angle brackets, and they carry an apostrophe and a backslash,
    // which the escaping handles.
    const std::string name = "<Bob's obs>";
    const std::string optics = "< O'Brien\\ >";
    PreferencesTabbedDialog* dialog = Open();
    dialog->GetGeneralTab()->GetNameField()->wxTextCtrl::SetValue(name);
    wxTEST_DIALOG(Click(dialog->GetGearTab()->GetAddButton(GearPreferencesTab::OPTICS)),
                  ExpectDialog<GearEntryDialog>([&](GearEntryDialog& entry) {
                      entry.GetField()->wxTextCtrl::SetValue(optics);
                      return PressOk(entry);
                  }));
    EXPECT_EQ(Items(dialog->GetGearTab()->GetList(GearPreferencesTab::OPTICS)),
              (Strings{"80 mm refractor", optics}));
    wxTEST_DIALOG(Apply(dialog),
                  ExpectMessage("You must restart in order to see your gear changes.",
                                wxICON_INFORMATION));
    // The stored, escaped name after the first Apply. After each restart, an Apply with untouched
    // fields must store these same bytes.
    const std::string stored = Settings().yourName;
    for (int restart = 0; restart < 2; ++restart) {
        SCOPED_TRACE(restart);
        CloseWindow();
        session.reset(); // the settings are written at exit
        StartWindow();
        EXPECT_EQ(UnescapeText(Settings().yourName), name) << Settings().yourName;
        wxComboBox* box = frame->GetOpticsBox();
        // Exact, case-sensitive search for the UTF-8 optics name in the main window's optics box.
        ASSERT_NE(box->FindString(wxString::FromUTF8(optics), true), wxNOT_FOUND);
        box->SetValue(wxString::FromUTF8(optics));
        // Setting a combo box's value does not send a selection event, so one is sent by hand to
        // make the main window use the chosen optics.
        wxCommandEvent chosen(wxEVT_COMBOBOX, box->GetId());
        chosen.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(chosen);
        // rfind with position 0 checks that the subtitle starts with "name - optics".
        EXPECT_EQ(frame->GetGraph()->GetHeaderTexts().subtitle.rfind(name + " - " + optics, 0),
                  0u)
            << frame->GetGraph()->GetHeaderTexts().subtitle;
        dialog = Open();
        EXPECT_EQ(dialog->GetGeneralTab()->GetNameField()->wxTextCtrl::GetValue().utf8_string(),
                  name);
        EXPECT_EQ(Items(dialog->GetGearTab()->GetList(GearPreferencesTab::OPTICS)).back(), optics);
        Apply(dialog);
        EXPECT_EQ(Settings().yourName, stored);
        CloseDialog(dialog);
    }
}

// Applied settings, a colour, a gear entry and a user wavelength all survive closing and
// restarting the program.
TEST_F(Preferences, AppliedSettingsGearAndLinesSurviveARestart) {
    PreferencesTabbedDialog* dialog = Open();
    dialog->GetGeneralTab()->GetSmoothingField()->SetValue("12");
    // Picker 3 is read back after the restart as rawSpectrumColor, stored opaque.
    wxTEST_DIALOG(DoubleClickColour(dialog->GetAppearanceTab()->GetPicker(3)),
                  ChooseColourAndOk(wxColour(10, 200, 30)));
    wxTEST_DIALOG(Click(dialog->GetGearTab()->GetAddButton(GearPreferencesTab::OPTICS)),
                  ExpectDialog<GearEntryDialog>([](GearEntryDialog& entry) {
                      entry.GetField()->SetValue("Lens");
                      return PressOk(entry);
                  }));
    wxTEST_DIALOG(Click(dialog->GetWavelengthsTab()->GetAddButton()),
                  ExpectDialog<WavelengthDialog>([](WavelengthDialog& entry) {
                      entry.GetNameField()->SetValue("Na");
                      entry.GetWavelengthField()->SetValue("5890.5");
                      return PressOk(entry);
                  }));
    // Gear and lines both changed, so one Apply shows both restart notices, gear first.
    wxTEST_DIALOG(
        Apply(dialog),
        ExpectMessage("You must restart in order to see your gear changes.", wxICON_INFORMATION),
        ExpectMessage("You must restart in order to see your changes.", wxICON_INFORMATION));
    CloseWindow();
    session.reset(); // the settings are written at exit

    StartWindow();
    EXPECT_EQ(Settings().smoothingWindowSize, 12);
    EXPECT_EQ(Settings().rawSpectrumColor, (ColourBytes{10, 200, 30, 255}));
    EXPECT_NE(frame->GetOpticsBox()->FindString("Lens", true), wxNOT_FOUND);
    // The added line follows the first group's two entries, its decimal kept.
    EXPECT_EQ(ReadUserWavelengthEntries(session->GetCatalogs().userWavelengths),
              (Strings{"H alpha : 6562.8", "Swan : 4700-5165", "Na : 5890.5"}));
}

} // namespace
