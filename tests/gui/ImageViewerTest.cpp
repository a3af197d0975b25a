// The image panel in a plain frame with a recording host: drops, frames, zoom, band, painting.
#include "gui/GuiTest.h"

#include "core/calibration/SampleProfile.h"
#include "core/settings/AppSettings.h"
#include "sources/FitsImage.h"
#include "support/FitsFixture.h"
#include "support/SerWriter.h"
#include "support/TempDir.h"
#include "views/ImageViewer.h"
#include "views/ViewerHosts.h"

#include <wx/dirdlg.h>
#include <wx/filename.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

class RecordingHost : public ImageViewerHost {
public:
    void NewPictureLoaded() override { calls.push_back("new"); }
    void SetDateText(const std::string& isoDate) override {
        date = isoDate;
        calls.push_back("date");
    }
    void ProfileChanged() override { calls.push_back("profile"); }
    void EnableFrameNavigation(bool enable) override {
        navigation = enable ? 1 : 0;
        calls.push_back(enable ? "nav on" : "nav off");
    }
    void LogMessage(const std::string& text) override { log.push_back(text); }

    std::vector<std::string> calls;
    std::vector<std::string> log;
    std::string date;
    int navigation = -1;
};

// A message box with this text, the caption "Starlume" and the warning icon, answered OK.
class ExpectWarning : public wxExpectModalBase<wxMessageDialog, ExpectWarning> {
public:
    // An empty text accepts any message that is not empty.
    explicit ExpectWarning(const std::string& text, std::string* shown = nullptr)
        : text_(text), shown_(shown) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        if (text_.empty())
            EXPECT_FALSE(dialog->GetMessage().empty());
        else
            EXPECT_EQ(dialog->GetMessage().utf8_string(), text_);
        if (shown_)
            *shown_ = dialog->GetMessage().utf8_string();
        EXPECT_EQ(dialog->GetCaption().utf8_string(), "Starlume");
        EXPECT_TRUE(dialog->GetMessageDialogStyle() & wxICON_WARNING);
        return wxID_OK;
    }

private:
    std::string text_;
    std::string* shown_;
};

// The folder chooser of the export, cancelled. (On GTK the chosen folder only reaches
// GetPath() through the native dialog's own answer, so the save is tested on its own.)
class ExpectFolderChooser : public wxExpectModalBase<wxDirDialog, ExpectFolderChooser> {
protected:
    int OnInvoked(wxDirDialog* dialog) const override {
        EXPECT_EQ(dialog->GetMessage().utf8_string(), "Choose a folder to store your image in");
        return wxID_CANCEL;
    }
};

// A picture of one colour, written as PNG.
std::string WritePng(const std::string& path, int width, int height, unsigned char r,
                     unsigned char g, unsigned char b) {
    wxImage image(width, height, false);
    for (int i = 0; i < width * height; ++i) {
        image.GetData()[i * 3] = r;
        image.GetData()[i * 3 + 1] = g;
        image.GetData()[i * 3 + 2] = b;
    }
    EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG));
    return path;
}

class ImageViewerTest : public ::testing::Test {
protected:
    // The temporary pictures go to this test's own runtime folder.
    void SetUp() override {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
            oldRuntime = old;
        setenv("XDG_RUNTIME_DIR", appFolder.path().c_str(), 1);
        Build(500, 300);
    }
    void TearDown() override {
        if (frame)
            frame->Destroy();
        guitest::Pump(std::chrono::milliseconds(10));
        if (oldRuntime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
    }
    std::string TempPicture(const char* name) const {
        return appFolder.file(std::string("starlume/") + name);
    }

    // A frame whose only child, the viewer, fills a client area of width x height.
    void Build(int width, int height) {
        if (frame)
            frame->Destroy();
        std::strncpy(settings.applicationFolder, appFolder.path().c_str(),
                     sizeof settings.applicationFolder - 1);
        settings.backgroundRemovalPercentage = 0.85f;
        frame = new wxFrame(nullptr, wxID_ANY, "viewer");
        viewer = new ImageViewer(frame, &host, &settings, &profile, 16);
        frame->SetClientSize(width, height);
        frame->Show();
        ASSERT_TRUE(guitest::WaitFor([&] {
            return frame->IsShownOnScreen() && viewer->GetClientSize() == wxSize(width, height);
        })) << viewer->GetClientSize().x
            << "x" << viewer->GetClientSize().y;
    }

    void Drop(const std::vector<std::string>& paths) {
        auto* files = new wxString[paths.size()]; // the event deletes the array
        for (std::size_t i = 0; i < paths.size(); ++i)
            files[i] = wxString::FromUTF8(paths[i].c_str());
        wxDropFilesEvent event(wxEVT_DROP_FILES, static_cast<int>(paths.size()), files);
        event.SetEventObject(viewer);
        viewer->GetEventHandler()->ProcessEvent(event);
    }
    void DropExpectingWarning(const std::string& path, const std::string& text) {
        wxTEST_DIALOG(Drop({path}), ExpectWarning(text));
    }

    void Key(int code) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(viewer);
        viewer->GetEventHandler()->ProcessEvent(event);
    }
    void Char(int code) {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = code;
        event.SetEventObject(viewer);
        viewer->GetEventHandler()->ProcessEvent(event);
    }
    void Mouse(wxEventType type, int x, int y, bool shift = false, int wheel = 0) {
        wxMouseEvent event(type);
        event.m_x = x;
        event.m_y = y;
        event.m_shiftDown = shift;
        event.m_wheelRotation = wheel;
        event.m_wheelDelta = 120;
        event.m_leftDown = type == wxEVT_MOTION;
        event.SetEventObject(viewer);
        viewer->GetEventHandler()->ProcessEvent(event);
    }

    wxImage Paint() { return guitest::RenderView(*viewer); }

    std::vector<int> Intensities() const {
        std::vector<int> out;
        for (const ProfileSample& s : profile.Samples())
            out.push_back(s.intensity);
        return out;
    }

    TempDir appFolder;
    std::string oldRuntime;
    TempDir files;
    RecordingHost host;
    AppSettings settings;
    SampleProfile profile;
    wxFrame* frame = nullptr;
    ImageViewer* viewer = nullptr;
};

bool IsRed(const wxImage& image, int x, int y) {
    return image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 60 && image.GetBlue(x, y) < 60;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Drops

TEST_F(ImageViewerTest, RefusedDropsShowTheirMessageAndChangeNothing) {
    const std::string png = WritePng(files.file("a.png"), 10, 10, 1, 2, 3);
    const std::string text = files.write("notes.txt", "hello");
    const std::string badSer = files.write("video.ser", "not a video at all");
    // Both extensions in one name: the SER test comes first.
    const std::string serAndFits = files.write("video.fits.ser", "not a video either");
    const std::string oneRow =
        FitsFixture::Image(16, {4}, std::vector<double>(4, 1.0)).Write(files.file("b.fits"));

    wxTEST_DIALOG(Drop({png, png}), ExpectWarning("Please drag and drop one file at a time!"));
    DropExpectingWarning(text, "This is not a supported image file format!");
    DropExpectingWarning(badSer, "This is an invalid SER video file!");
    DropExpectingWarning(serAndFits, "This is an invalid SER video file!");
    DropExpectingWarning(oneRow, "Header info missing: 16 4 0");
    EXPECT_FALSE(viewer->HasPicture());
    EXPECT_EQ(profile.Count(), 0);
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "new"), 0);
}

TEST_F(ImageViewerTest, APictureIsShownWithACentredBandAndItsProfile) {
    const std::string png = WritePng(files.file("p.png"), 100, 50, 10, 20, 30);
    Drop({png});
    ASSERT_TRUE(viewer->HasPicture());
    EXPECT_EQ(viewer->GetBand().top, 20);
    EXPECT_EQ(viewer->GetBand().bottom, 30);
    EXPECT_EQ(Intensities(), std::vector<int>(100, 660));
    EXPECT_EQ(viewer->GetFileLabel().utf8_string(), png);
    EXPECT_EQ(viewer->GetDisplayLabel().utf8_string(), png);
    EXPECT_EQ(viewer->GetDisplayedFrame(), -1);
    EXPECT_FALSE(viewer->IsShowingSerFrame());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"nav off", "new", "date", "profile"}));
    EXPECT_EQ(host.date, wxDateTime::Today().Format("%Y-%m-%d").utf8_string());
}

TEST_F(ImageViewerTest, AnUndecodablePictureIsReportedAndTheLastOneStays) {
    const std::string good = WritePng(files.file("good.png"), 100, 50, 10, 20, 30);
    const std::string broken = files.write("broken.png", "\x89PNG\r\n\x1a\nrubbish");
    Drop({good});
    host.calls.clear();
    DropExpectingWarning(broken, "Unable to load picture '" + broken + "'.");
    EXPECT_EQ(viewer->GetFileLabel().utf8_string(), good);
    EXPECT_EQ(viewer->GetPicture().GetWidth(), 100);
    EXPECT_EQ(Intensities(), std::vector<int>(100, 660));
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ImageViewerTest, AFitsImageShowsExactlyItsConvertedPixels) {
    // Samples chosen so that the grey values include 249 (which a grey PNG would change).
    std::vector<std::uint16_t> samples;
    for (int i = 0; i < 6 * 4; ++i)
        samples.push_back(static_cast<std::uint16_t>((i * 11 % 256) * 256 + 255));
    samples[5] = 249 * 256;
    const std::string fits = FitsFixture::Unsigned16(6, 4, samples).Write(files.file("s.fits"));
    Drop({fits});
    ASSERT_TRUE(viewer->HasPicture());
    const wxImage& picture = viewer->GetPicture();
    ASSERT_EQ(picture.GetWidth(), 6);
    ASSERT_EQ(picture.GetHeight(), 4);
    for (int i = 0; i < 24; ++i) {
        const unsigned grey = samples[static_cast<std::size_t>(i)] >> 8;
        EXPECT_EQ(picture.GetData()[i * 3], grey) << i;
        EXPECT_EQ(picture.GetData()[i * 3 + 2], grey) << i;
    }
    EXPECT_EQ(viewer->GetFileLabel().utf8_string(), fits);
    EXPECT_EQ(host.navigation, 0);

    // The temporary picture is not written on the drop's time but a moment later, or when
    // something needs it; it holds the same pixels, in colour.
    EXPECT_FALSE(std::filesystem::exists(TempPicture("temp_fits.png")));
    viewer->WaitForTemporaryPictures();
    wxImage temp;
    ASSERT_TRUE(temp.LoadFile(TempPicture("temp_fits.png"), wxBITMAP_TYPE_PNG));
    ASSERT_EQ(temp.GetWidth(), 6);
    EXPECT_EQ(0, std::memcmp(temp.GetData(), picture.GetData(), 6 * 4 * 3));

    // Without anyone asking, the next drop's picture is on disk once it has stayed on show.
    const std::string other = FitsFixture::Unsigned16(3, 2, std::vector<std::uint16_t>(6, 77 * 256))
                                  .Write(files.file("t.fits"));
    Drop({other});
    EXPECT_TRUE(guitest::WaitFor([&] {
        wxLogNull quiet; // a picture of the earlier size is simply not the one awaited
        wxImage written;
        return written.LoadFile(TempPicture("temp_fits.png"), wxBITMAP_TYPE_PNG) &&
               written.GetWidth() == 3 && written.GetRed(0, 0) == 77;
    }));
}

// A large FITS image is shown from the rows the fitted panel and the band need; the whole picture
// follows when the window is idle. What is painted and summed must not depend on which it is.
TEST_F(ImageViewerTest, ALargeFitsImageIsShownFromItsScreenRowsThenReadWhole) {
    constexpr long kWidth = 1000;
    constexpr long kHeight = 800; // fitted at zoom 0.5: every other row is on screen
    const auto grey = [](long x, long y) { return static_cast<int>((x * 3 + y * 7) % 251); };
    const std::string fits = FitsFixture::Unsigned16Pattern(kWidth, kHeight, [&](long x, long y) {
                                 return grey(x, y) * 256 + 17;
                             }).Write(files.file("big.fits"));
    std::vector<int> expected;
    for (long x = 0; x < kWidth; ++x) {
        int sum = 0;
        for (long y = kHeight / 2 - 5; y <= kHeight / 2 + 5; ++y)
            sum += 3 * grey(x, y);
        expected.push_back(sum);
    }

    Drop({fits});
    ASSERT_TRUE(viewer->HasPicture());
    EXPECT_TRUE(viewer->IsPictureIncomplete());
    EXPECT_EQ(Intensities(), expected);
    EXPECT_EQ(viewer->GetBand().top, kHeight / 2 - 5);
    const wxImage early = Paint();
    EXPECT_TRUE(viewer->IsPictureIncomplete());

    const wxImage& whole = viewer->GetPicture(); // anything that needs the picture reads it now
    EXPECT_FALSE(viewer->IsPictureIncomplete());
    ASSERT_EQ(whole.GetWidth(), kWidth);
    ASSERT_EQ(whole.GetHeight(), kHeight);
    EXPECT_EQ(whole.GetData()[3 * (kWidth * 401 + 999)], grey(999, 401));
    const wxImage late = Paint();
    ASSERT_EQ(early.GetSize(), late.GetSize());
    EXPECT_EQ(
        0, std::memcmp(early.GetData(), late.GetData(), early.GetWidth() * early.GetHeight() * 3));
    EXPECT_EQ(Intensities(), expected);

    // Without anyone asking, the picture is complete once the window has been idle.
    Drop({fits});
    EXPECT_TRUE(viewer->IsPictureIncomplete());
    EXPECT_TRUE(guitest::WaitFor([&] { return !viewer->IsPictureIncomplete(); }));
    viewer->WaitForTemporaryPictures();
    wxImage temp;
    ASSERT_TRUE(temp.LoadFile(TempPicture("temp_fits.png"), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(0, std::memcmp(temp.GetData(), viewer->GetPicture().GetData(), kWidth * kHeight * 3));
}

// The drop opens the file once and reads the rest of the picture from it: a file removed or
// renamed meanwhile still gives its whole picture. One cut short in place fails: said once,
// and the rows on screen stay.
TEST_F(ImageViewerTest, AFitsImageIsReadWholeFromTheFileTheDropOpened) {
    const auto grey = [](long x, long y) { return static_cast<int>((x + 3 * y) % 200); };
    const std::string fits = FitsFixture::Unsigned16Pattern(1000, 800, [&](long x, long y) {
                                 return grey(x, y) * 256;
                             }).Write(files.file("gone.fits"));
    Drop({fits});
    ASSERT_TRUE(viewer->IsPictureIncomplete());
    std::filesystem::remove(fits);
    const wxImage& whole = viewer->GetPicture();
    EXPECT_FALSE(viewer->IsPictureIncomplete());
    ASSERT_EQ(whole.GetWidth(), 1000);
    ASSERT_EQ(whole.GetHeight(), 800);
    EXPECT_EQ(whole.GetData()[3 * (1000 * 799 + 999)], grey(999, 799));
    EXPECT_EQ(whole.GetData()[3 * (1000 * 1 + 7)], grey(7, 1));
    EXPECT_TRUE(host.log.empty());

    const std::string cut = FitsFixture::Unsigned16Pattern(1000, 800, [](long x, long) {
                                return (x % 200) * 256;
                            }).Write(files.file("cut.fits"));
    Drop({cut});
    ASSERT_TRUE(viewer->IsPictureIncomplete());
    const wxImage early = Paint();
    TruncateFile(cut, 2880 + 2 * 1000 * 100);
    std::string shown;
    wxTEST_DIALOG(viewer->GetPicture(), ExpectWarning("", &shown));
    EXPECT_NE(shown.find("the file ends early"), std::string::npos) << shown;
    EXPECT_FALSE(viewer->IsPictureIncomplete());
    EXPECT_EQ(host.log, std::vector<std::string>{shown});
    const wxImage late = Paint();
    EXPECT_EQ(
        0, std::memcmp(early.GetData(), late.GetData(), early.GetWidth() * early.GetHeight() * 3));
}

// The next FITS image of the same size is read into the memory of the picture it replaces (a
// fresh buffer of a large picture costs more to map than to fill), but never into memory that
// something else still holds: that copy keeps its pixels.
TEST_F(ImageViewerTest, ASameSizedFitsImageReusesTheReplacedPicturesMemoryOnlyWhenFree) {
    constexpr long kWidth = 1000;
    constexpr long kHeight = 800;
    const auto grey = [](long x, long y, int shift) {
        return static_cast<unsigned char>((x + 3 * y + shift) % 200);
    };
    const auto write = [&](const char* name, int shift) {
        return FitsFixture::Unsigned16Pattern(
                   kWidth, kHeight, [&](long x, long y) { return grey(x, y, shift) * 256; })
            .Write(files.file(name));
    };
    const auto rgb = [&](int shift) {
        std::vector<unsigned char> bytes;
        for (long y = 0; y < kHeight; ++y)
            for (long x = 0; x < kWidth; ++x)
                bytes.insert(bytes.end(), 3, grey(x, y, shift));
        return bytes;
    };
    const auto same = [&](const wxImage& picture, int shift) {
        const std::vector<unsigned char> expected = rgb(shift);
        return picture.GetWidth() == kWidth && picture.GetHeight() == kHeight &&
               std::memcmp(picture.GetData(), expected.data(), expected.size()) == 0;
    };
    const std::string first = write("first.fits", 0);
    const std::string second = write("second.fits", 50);
    const std::string third = write("third.fits", 100);

    Drop({first});
    const unsigned char* memory = viewer->GetPicture().GetData();
    viewer->WaitForTemporaryPictures(); // the writer of the temporary picture lets go of it
    Drop({second});
    ASSERT_TRUE(viewer->IsPictureIncomplete());
    EXPECT_EQ(viewer->GetPicture().GetData(), memory);
    EXPECT_TRUE(same(viewer->GetPicture(), 50));

    const wxImage held = viewer->GetPicture();
    viewer->WaitForTemporaryPictures();
    Drop({third});
    ASSERT_TRUE(viewer->IsPictureIncomplete());
    EXPECT_NE(viewer->GetPicture().GetData(), held.GetData());
    EXPECT_TRUE(same(viewer->GetPicture(), 100));
    EXPECT_TRUE(same(held, 50));
    EXPECT_TRUE(host.log.empty());
}

TEST_F(ImageViewerTest, ATruncatedFitsImageIsRefusedWithTheReadersText) {
    const std::string fits =
        FitsFixture::Unsigned16(64, 64, std::vector<std::uint16_t>(64 * 64, 1000))
            .Write(files.file("t.fits"));
    TruncateFile(fits, 2880 + 1000);
    FitsImage reader;
    reader.Init(fits);
    ASSERT_NE(reader.ReadHeader(), 0);
    DropExpectingWarning(fits, reader.error);
    EXPECT_FALSE(viewer->HasPicture());
    EXPECT_TRUE(host.log.empty());
}

TEST_F(ImageViewerTest, AFailedPixelReadIsLoggedAndReportedOnce) {
    const std::string fits = FitsFixture::Unsigned16(8, 8, std::vector<std::uint16_t>(64, 1000))
                                 .Write(files.file("g.fits"));
    FitsImage reader;
    reader.Init(fits);
    ASSERT_EQ(reader.ReadHeader(), 0);
    TruncateFile(fits, 2880 + 10); // cut short before the pixels are read
    std::string shown;
    wxTEST_DIALOG(viewer->ShowFitsImage(reader), ExpectWarning("", &shown));
    EXPECT_FALSE(viewer->HasPicture());
    EXPECT_EQ(host.log, std::vector<std::string>{shown});
}

TEST_F(ImageViewerTest, TemporaryPicturesGoToTheUserRuntimeFolderOrElseTheUsersCacheFolder) {
    EXPECT_EQ(viewer->TemporaryPictureFolder(), appFolder.file("starlume"));
    // A runtime folder below a file cannot be made: the user's own cache folder instead, never
    // the shared temporary folder, where another user could plant a link under the names.
    setenv("XDG_RUNTIME_DIR", appFolder.write("file", "x").c_str(), 1);
    const char* cache = std::getenv("XDG_CACHE_HOME");
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(viewer->TemporaryPictureFolder(), std::string(cache) + "/starlume");
}

// Without a folder private to the user the picture still shows, its temporary copy is skipped
// (never written to a shared place) and the log says so.
TEST_F(ImageViewerTest, WithoutAPrivateFolderTheTemporaryPictureIsSkippedAndLogged) {
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved;
    for (const char* name : {"XDG_CACHE_HOME", "HOME"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? value : "", value != nullptr});
        unsetenv(name);
    }
    setenv("XDG_RUNTIME_DIR", appFolder.write("file", "x").c_str(), 1);
    const std::string folder = viewer->TemporaryPictureFolder();
    const std::string fits = FitsFixture::Unsigned16(6, 4, std::vector<std::uint16_t>(24, 9000))
                                 .Write(files.file("p.fits"));
    Drop({fits});
    viewer->WaitForTemporaryPictures();
    for (const Saved& s : saved)
        if (s.set)
            setenv(s.name, s.value.c_str(), 1);
    EXPECT_EQ(folder, "");
    EXPECT_TRUE(viewer->HasPicture());
    EXPECT_EQ(host.log, std::vector<std::string>{"The temporary picture 'temp_fits.png' was not "
                                                 "written: no folder private to this user was "
                                                 "found."});
    EXPECT_FALSE(std::filesystem::exists("/temp_fits.png"));
}

// ---------------------------------------------------------------------------------------------
// SER videos

class SerViewerTest : public ImageViewerTest {
protected:
    void DropVideo(int frames) {
        video = SerWriter::Mono(16, 40, 30, frames).Write(files.file("video.ser"));
        Drop({video});
    }
    int ShownGrey() const { return viewer->GetPicture().GetData()[0]; }
    std::string video;
};

TEST_F(SerViewerTest, FramesStepForwardAndBackWithinTheVideo) {
    DropVideo(10);
    ASSERT_TRUE(viewer->HasPicture());
    EXPECT_EQ(viewer->GetDisplayedFrame(), 0);
    EXPECT_EQ(ShownGrey(), 0);
    EXPECT_TRUE(viewer->IsShowingSerFrame());
    EXPECT_EQ(host.navigation, 1);

    // On frame 0, Prev and the left arrow do nothing.
    viewer->ShowPreviousFrame();
    Key(WXK_LEFT);
    EXPECT_EQ(viewer->GetDisplayedFrame(), 0);

    EXPECT_EQ(viewer->ShowNextFrame(), 0);
    Key(WXK_RIGHT);
    EXPECT_EQ(viewer->GetDisplayedFrame(), 2);
    EXPECT_EQ(ShownGrey(), 2);
    EXPECT_EQ(viewer->GetDisplayLabel().utf8_string(), video + " : Frame 3 of 10");

    Key(WXK_NUMPAD_LEFT);
    EXPECT_EQ(viewer->GetDisplayedFrame(), 1);
    EXPECT_EQ(ShownGrey(), 1);
    Key(WXK_LEFT);
    EXPECT_EQ(viewer->GetDisplayedFrame(), 0);
    EXPECT_EQ(ShownGrey(), 0);
    viewer->ShowNextFrame();
    viewer->ShowNextFrame();

    while (viewer->GetDisplayedFrame() < 9)
        ASSERT_EQ(viewer->ShowNextFrame(), 0);
    EXPECT_EQ(ShownGrey(), 9);
    EXPECT_EQ(viewer->ShowNextFrame(), 1);
    Key(WXK_RIGHT);
    EXPECT_EQ(viewer->GetDisplayedFrame(), 9);
    // From the last frame, Prev goes back one.
    viewer->ShowPreviousFrame();
    EXPECT_EQ(viewer->GetDisplayedFrame(), 8);
    EXPECT_EQ(ShownGrey(), 8);
    EXPECT_EQ(viewer->ShowNextFrame(), 0);
    EXPECT_EQ(ShownGrey(), 9);

    viewer->WaitForTemporaryPictures();
    wxImage temp;
    ASSERT_TRUE(temp.LoadFile(TempPicture("temp_serframe.png"), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(temp.GetRed(0, 0), 9);
}

TEST_F(SerViewerTest, SteppingKeepsTheBandButFitsTheWidthAgain) {
    DropVideo(3);
    viewer->MoveBand(4);
    const SampleBand band = viewer->GetBand();
    Char('+');
    Mouse(wxEVT_LEFT_DOWN, 10, 10);
    Mouse(wxEVT_MOTION, 30, 50);
    Mouse(wxEVT_LEFT_UP, 30, 50);
    EXPECT_NE(viewer->GetPlacement().offsetX, 0);
    viewer->ShowNextFrame();
    EXPECT_EQ(viewer->GetBand(), band);
    const ViewPlacement fitted = FitToWidth(500, 300, 40, 30);
    EXPECT_FLOAT_EQ(viewer->GetPlacement().zoom, fitted.zoom);
    EXPECT_EQ(viewer->GetPlacement().offsetX, 0);
    EXPECT_EQ(viewer->GetPlacement().offsetY, fitted.offsetY);
}

// Frames of one video keep what the user set: the band, the turn and the calibration, and the
// host hears only of the new profile (not of a new file: no reset, no date).
TEST_F(SerViewerTest, AFrameStepKeepsTheTurnTheBandAndTheCalibration) {
    DropVideo(3);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"nav on", "new", "date", "profile"}));
    viewer->RotatePicture(5);
    viewer->MoveBand(2);
    const SampleBand band = viewer->GetBand();
    const wxSize turned = viewer->GetPicture().GetSize();
    profile.CalibrateLinear(3.5, 2.f);
    host.calls.clear();
    ASSERT_EQ(viewer->ShowNextFrame(), 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"nav on", "profile"}));
    EXPECT_EQ(viewer->GetDisplayedFrame(), 1);
    EXPECT_DOUBLE_EQ(viewer->GetRotation(), 5.0);
    EXPECT_EQ(viewer->GetPicture().GetSize(), turned);
    EXPECT_EQ(viewer->GetBand(), band);
    ASSERT_TRUE(profile.IsCalibrated());
    EXPECT_DOUBLE_EQ(profile.ZeroOrderPixel(), 3.5);
    EXPECT_FLOAT_EQ(profile.Samples()[10].wavelength, 13.f);
    // The new frame's own intensities (frame 1 is grey 1; the turned corners are black).
    EXPECT_GT(profile.Samples()[turned.x / 2].intensity, 0);

    // A new file starts afresh: unturned, centred band, reset and dated by the host.
    host.calls.clear();
    Drop({video});
    EXPECT_DOUBLE_EQ(viewer->GetRotation(), 0.0);
    EXPECT_EQ(viewer->GetPicture().GetSize(), wxSize(40, 30));
    EXPECT_EQ(viewer->GetBand(), (SampleBand{10, 20}));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"nav on", "new", "date", "profile"}));
}

// A drop that fails over a video on show leaves that video steppable, with its frame label and
// Prev and Next as they were.
TEST_F(SerViewerTest, AFailedDropKeepsTheVideoOnShow) {
    DropVideo(10);
    viewer->ShowNextFrame();
    viewer->ShowNextFrame();
    ASSERT_EQ(viewer->GetDisplayLabel().utf8_string(), video + " : Frame 3 of 10");
    host.calls.clear();
    DropExpectingWarning(files.write("broken.ser", "not a video"),
                         "This is an invalid SER video file!");
    const std::string fits =
        FitsFixture::Unsigned16(64, 64, std::vector<std::uint16_t>(64 * 64, 1000))
            .Write(files.file("t.fits"));
    TruncateFile(fits, 2880 + 1000);
    DropExpectingWarning(fits, "");
    EXPECT_TRUE(host.calls.empty()); // Prev and Next untouched
    EXPECT_EQ(host.navigation, 1);
    EXPECT_TRUE(viewer->IsShowingSerFrame());
    EXPECT_EQ(viewer->GetDisplayLabel().utf8_string(), video + " : Frame 3 of 10");
    EXPECT_EQ(viewer->ShowNextFrame(), 0);
    EXPECT_EQ(ShownGrey(), 3);
    viewer->ShowPreviousFrame();
    EXPECT_EQ(viewer->GetDisplayLabel().utf8_string(), video + " : Frame 3 of 10");
}

// A video whose header promises 7 frames but whose file ends after 2, named in capitals: it
// opens like any video, the label counts the frames it holds and stepping stops at the last.
TEST_F(SerViewerTest, AShortVideoInCapitalsShowsTheFramesItHolds) {
    SerWriter ser = SerWriter::Mono(16, 40, 30, 2);
    ser.frameCount = 7;
    video = ser.Write(files.file("JUPITER.SER"));
    Drop({video});
    ASSERT_TRUE(viewer->IsShowingSerFrame());
    EXPECT_EQ(viewer->GetFrameCount(), 2);
    EXPECT_EQ(viewer->GetDisplayLabel().utf8_string().find("of 7"), std::string::npos)
        << viewer->GetDisplayLabel();
    Key(WXK_RIGHT);
    EXPECT_EQ(viewer->GetDisplayedFrame(), 1);
    Key(WXK_RIGHT); // no third frame: nothing happens, no warning
    EXPECT_EQ(viewer->GetDisplayedFrame(), 1);
    EXPECT_NE(viewer->GetDisplayLabel().utf8_string().find("2 of 2"), std::string::npos)
        << viewer->GetDisplayLabel();
}

TEST_F(SerViewerTest, ArrowsDoNotStepFramesOfAPicture) {
    DropVideo(3);
    Drop({WritePng(files.file("p.png"), 20, 20, 5, 5, 5)});
    EXPECT_FALSE(viewer->IsShowingSerFrame());
    EXPECT_EQ(host.navigation, 0);
    Key(WXK_RIGHT);
    EXPECT_EQ(viewer->ShowNextFrame(), 1);
    EXPECT_EQ(viewer->GetFileLabel().utf8_string(), files.file("p.png"));
}

// ---------------------------------------------------------------------------------------------
// Fit, zoom and pan

TEST_F(ImageViewerTest, APictureIsFittedToThePanelWidthAndCentred) {
    Drop({WritePng(files.file("wide.png"), 1000, 200, 50, 50, 50)});
    EXPECT_FLOAT_EQ(viewer->GetPlacement().zoom, 0.5f);
    EXPECT_EQ(viewer->GetPlacement().offsetX, 0);
    EXPECT_EQ(viewer->GetPlacement().offsetY, 100); // (300 - 200 x 0.5) / 2
    EXPECT_EQ(viewer->GetZoomText(), "50%");

    // Painted: grey picture on screen rows 100 ... 199, black above and below, red band lines
    // where picture rows 95 and 105 begin: 100 + 47.5 and 100 + 52.5.
    const wxImage shot = Paint();
    EXPECT_EQ(shot.GetRed(250, 99), 0);
    EXPECT_EQ(shot.GetRed(250, 100), 50);
    EXPECT_EQ(shot.GetRed(250, 199), 50);
    EXPECT_EQ(shot.GetRed(250, 200), 0);
    EXPECT_TRUE(IsRed(shot, 250, 147));
    EXPECT_TRUE(IsRed(shot, 250, 152));
    EXPECT_FALSE(IsRed(shot, 250, 150));
}

// The fitted picture follows the panel's size until the user zooms or pans.
TEST_F(ImageViewerTest, AResizeFitsThePictureAgainUntilTheUserZoomsOrPans) {
    Drop({WritePng(files.file("wide.png"), 1000, 200, 50, 50, 50)});
    frame->SetClientSize(600, 400);
    ASSERT_TRUE(guitest::WaitFor([&] { return viewer->GetClientSize() == wxSize(600, 400); }));
    ASSERT_TRUE(guitest::WaitFor([&] { return viewer->GetPlacement().zoom > 0.55f; }));
    EXPECT_FLOAT_EQ(viewer->GetPlacement().zoom, 0.6f);
    EXPECT_EQ(viewer->GetPlacement().offsetY, 140); // (400 - 120) / 2
    EXPECT_TRUE(viewer->IsFittedToPanel());

    const struct {
        const char* what;
        std::function<void()> act;
    } userViews[] = {
        {"wheel", [&] { Mouse(wxEVT_MOUSEWHEEL, 5, 5, false, 120); }},
        {"key", [&] { Char('+'); }},
        {"pan",
         [&] {
             Mouse(wxEVT_LEFT_DOWN, 100, 200);
             Mouse(wxEVT_MOTION, 110, 190);
             Mouse(wxEVT_LEFT_UP, 110, 190);
         }},
    };
    for (const auto& view : userViews) {
        Drop({files.file("wide.png")}); // fitted again
        frame->SetClientSize(600, 400);
        ASSERT_TRUE(guitest::WaitFor([&] { return viewer->GetClientSize() == wxSize(600, 400); }));
        view.act();
        const ViewPlacement chosen = viewer->GetPlacement();
        EXPECT_FALSE(viewer->IsFittedToPanel()) << view.what;
        frame->SetClientSize(500, 300);
        ASSERT_TRUE(guitest::WaitFor([&] { return viewer->GetClientSize() == wxSize(500, 300); }));
        guitest::Pump();
        EXPECT_FLOAT_EQ(viewer->GetPlacement().zoom, chosen.zoom) << view.what;
        EXPECT_EQ(viewer->GetPlacement().offsetY, chosen.offsetY) << view.what;
    }
}

TEST_F(ImageViewerTest, WheelZoomStopsAtOneTenth) {
    Build(120, 300);
    Drop({WritePng(files.file("wide.png"), 1000, 200, 50, 50, 50)});
    ASSERT_FLOAT_EQ(viewer->GetPlacement().zoom, 0.12f);
    Mouse(wxEVT_MOUSEWHEEL, 5, 5, false, -120);
    EXPECT_FLOAT_EQ(viewer->GetPlacement().zoom, 0.1f);
    Mouse(wxEVT_MOUSEWHEEL, 5, 5, false, -120);
    EXPECT_FLOAT_EQ(viewer->GetPlacement().zoom, 0.1f);
    Mouse(wxEVT_MOUSEWHEEL, 5, 5, false, 120);
    EXPECT_FLOAT_EQ(viewer->GetPlacement().zoom, 0.15f);
    Char('-');
    EXPECT_FLOAT_EQ(viewer->GetPlacement().zoom, 0.1f);
    Char('+');
    EXPECT_FLOAT_EQ(viewer->GetPlacement().zoom, 0.2f);
}

TEST_F(ImageViewerTest, DraggingPansAndADoubleClickResetsTheView) {
    Drop({WritePng(files.file("p.png"), 100, 50, 10, 20, 30)});
    const ViewPlacement start = viewer->GetPlacement();
    Mouse(wxEVT_LEFT_DOWN, 100, 100);
    Mouse(wxEVT_MOTION, 110, 95);
    Mouse(wxEVT_MOTION, 130, 90);
    Mouse(wxEVT_LEFT_UP, 130, 90);
    EXPECT_EQ(viewer->GetPlacement().offsetX, start.offsetX + 30);
    EXPECT_EQ(viewer->GetPlacement().offsetY, start.offsetY - 10);
    Mouse(wxEVT_MOTION, 200, 200); // no press to start from: nothing moves
    EXPECT_EQ(viewer->GetPlacement().offsetX, start.offsetX + 30);
    Mouse(wxEVT_LEFT_DCLICK, 5, 5);
    EXPECT_FLOAT_EQ(viewer->GetPlacement().zoom, 1.0f);
    EXPECT_EQ(viewer->GetPlacement().offsetX, 0);
    EXPECT_EQ(viewer->GetPlacement().offsetY, 0);
}

TEST_F(ImageViewerTest, WithoutAPictureTheDropHintIsPainted) {
    const wxImage shot = Paint();
    EXPECT_EQ(shot.GetRed(2, 2), 0);
    int white = 0;
    for (int x = 0; x < 500; ++x)
        for (int y = 130; y < 170; ++y)
            white += shot.GetRed(x, y) > 200 && shot.GetBlue(x, y) > 200;
    EXPECT_GT(white, 50);
}

// ---------------------------------------------------------------------------------------------
// Band operations

class BandTest : public ImageViewerTest {
protected:
    // A 100 x 50 picture of (10, 20, 30), shown at zoom 1.
    void SetUp() override {
        Build(100, 150);
        Drop({WritePng(files.file("band.png"), 100, 50, 10, 20, 30)});
        ASSERT_FLOAT_EQ(viewer->GetPlacement().zoom, 1.0f);
        host.calls.clear();
    }
};

TEST_F(BandTest, MovesAndSpreadsAreClampedToThePicture) {
    const struct {
        bool spread;
        int n;
        int top;
        int bottom;
        int intensity; // of every column after the change
    } steps[] = {
        {false, -17, 3, 13, 660}, // 20..30 moved up to 3..13
        {false, -10, 0, 3, 240},  // only the crossing edge is clamped: 4 rows are left
        {true, 1, 0, 4, 300},     // the top stays clamped at 0
        {false, 60, 49, 49, 60},  // moved wholly below: the last row is left, and summed
        {true, -1, 49, 49, 60},   // a one-row band cannot be squeezed further
        {false, -5, 44, 44, 60},  // and moves up whole
        {true, 5, 39, 49, 660},   // spread exactly onto the last row
    };
    for (const auto& s : steps) {
        if (s.spread)
            viewer->SpreadBand(s.n);
        else
            viewer->MoveBand(s.n);
        EXPECT_EQ(viewer->GetBand().top, s.top) << s.n;
        EXPECT_EQ(viewer->GetBand().bottom, s.bottom) << s.n;
        EXPECT_EQ(Intensities(), std::vector<int>(100, s.intensity)) << s.n;
    }
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "profile"), 7);
}

// Squeezing stops at one row in the middle: the band keeps yielding a profile, and Up and Down
// move it on (they used to keep an inverted band inverted, and the graph froze).
TEST_F(BandTest, AnOverSqueezedBandStopsAtOneRow) {
    viewer->SpreadBand(-6);
    EXPECT_EQ(viewer->GetBand().top, 25);
    EXPECT_EQ(viewer->GetBand().bottom, 25);
    EXPECT_EQ(Intensities(), std::vector<int>(100, 60));
    EXPECT_EQ(host.calls, std::vector<std::string>{"profile"});
    const int offsetY = viewer->GetPlacement().offsetY; // (150 - 50) / 2
    ASSERT_EQ(offsetY, 50);
    const wxImage shot = Paint();
    EXPECT_TRUE(IsRed(shot, 50, offsetY + 25));
    EXPECT_FALSE(IsRed(shot, 50, offsetY + 24));
    EXPECT_FALSE(IsRed(shot, 50, offsetY + 26));
    EXPECT_EQ(shot.GetRed(50, offsetY + 24), 10);

    Key(WXK_UP);
    EXPECT_EQ(viewer->GetBand(), (SampleBand{24, 24}));
    viewer->SpreadBand(2);
    EXPECT_EQ(viewer->GetBand(), (SampleBand{22, 26}));
    EXPECT_EQ(Intensities(), std::vector<int>(100, 300));

    viewer->SetShowBandLines(false);
    EXPECT_FALSE(IsRed(Paint(), 50, offsetY + 22));
}

// At zoom 4 each picture row is four screen rows; a band line covers exactly those of its row.
TEST_F(BandTest, BandLinesCoverTheirRowsAtEveryZoom) {
    Build(400, 300);
    Drop({files.file("band.png")});
    ASSERT_FLOAT_EQ(viewer->GetPlacement().zoom, 4.0f);
    const int offsetY = viewer->GetPlacement().offsetY;
    ASSERT_EQ(offsetY, 50); // (300 - 200) / 2
    const wxImage shot = Paint();
    for (const int row : {20, 30}) {
        for (int y = offsetY + 4 * row; y < offsetY + 4 * row + 4; ++y)
            EXPECT_TRUE(IsRed(shot, 200, y)) << "row " << row << " screen " << y;
        EXPECT_FALSE(IsRed(shot, 200, offsetY + 4 * row - 1)) << row;
        EXPECT_FALSE(IsRed(shot, 200, offsetY + 4 * row + 4)) << row;
    }
}

TEST_F(BandTest, UpAndDownKeysAndShiftClickMoveTheBand) {
    Key(WXK_UP);
    EXPECT_EQ(viewer->GetBand().top, 19);
    Key(WXK_NUMPAD_DOWN);
    Key(WXK_DOWN);
    EXPECT_EQ(viewer->GetBand().top, 21);
    // Shift-click 2 rows below the picture's top edge: rows -3 ... 7, cut to 0 ... 7.
    Mouse(wxEVT_LEFT_DOWN, 40, viewer->GetPlacement().offsetY + 2, true);
    Mouse(wxEVT_LEFT_UP, 40, viewer->GetPlacement().offsetY + 2);
    EXPECT_EQ(viewer->GetBand().top, 0);
    EXPECT_EQ(viewer->GetBand().bottom, 7);
    EXPECT_EQ(Intensities(), std::vector<int>(100, 8 * 60));
    // A Shift-click below the picture places no band.
    host.calls.clear();
    Mouse(wxEVT_LEFT_DOWN, 40, viewer->GetPlacement().offsetY + 60, true);
    Mouse(wxEVT_LEFT_UP, 40, viewer->GetPlacement().offsetY + 60);
    EXPECT_EQ(viewer->GetBand(), (SampleBand{0, 7}));
    EXPECT_TRUE(host.calls.empty());
}

// While calibrated the panel's own band moves are refused as the greyed band buttons are: the
// band, the calibration and the graph stay; panning still starts from a Shift-press.
TEST_F(BandTest, TheViewersOwnBandMovesKeepACalibration) {
    profile.CalibrateLinear(100, 2.5f);
    const float wavelength = profile.Samples()[10].wavelength;
    const int offsetY = viewer->GetPlacement().offsetY;
    Key(WXK_DOWN);
    Key(WXK_NUMPAD_UP);
    Key(WXK_UP);
    Mouse(wxEVT_LEFT_DOWN, 40, offsetY + 2, true);
    Mouse(wxEVT_MOTION, 40, offsetY + 5, true);
    Mouse(wxEVT_LEFT_UP, 40, offsetY + 5);
    EXPECT_EQ(viewer->GetBand(), (SampleBand{20, 30}));
    ASSERT_TRUE(profile.IsCalibrated());
    EXPECT_FLOAT_EQ(profile.Samples()[10].wavelength, wavelength);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(viewer->GetPlacement().offsetY, offsetY + 3);

    // Once the calibration is reset the same keys move the band again.
    profile.ResetCalibration();
    Key(WXK_DOWN);
    EXPECT_EQ(viewer->GetBand().top, 21);
}

TEST_F(BandTest, BackgroundSubtractionFollowsTheCheckBox) {
    viewer->SetSubtractBackground(true);
    EXPECT_EQ(Intensities(), std::vector<int>(100, 99)); // 660 - trunc(60 * 0.85) * 11
    EXPECT_EQ(host.calls, std::vector<std::string>{"profile"});
    viewer->SetSubtractBackground(false);
    EXPECT_EQ(Intensities(), std::vector<int>(100, 660));
}

// Turns are made from the loaded picture by their total: a turn and its opposite give back the
// loaded picture, its band and its place on screen, and many turns keep the picture's size
// bounded.
TEST_F(BandTest, RotationTurnsTheLoadedPictureByTheTotalAngle) {
    const wxImage loaded = viewer->GetPicture().Copy();
    const ViewPlacement before = viewer->GetPlacement();
    viewer->RotatePicture(10);
    const wxImage turned = viewer->GetPicture();
    EXPECT_GT(turned.GetWidth(), 100);
    EXPECT_GT(turned.GetHeight(), 50);
    EXPECT_DOUBLE_EQ(viewer->GetRotation(), 10.0);
    EXPECT_EQ(profile.Count(), turned.GetWidth());
    // Counter-clockwise for a positive angle: the top-left corner is uncovered (black), the
    // middle keeps the colour.
    EXPECT_EQ(turned.GetRed(1, 1), 0);
    EXPECT_EQ(turned.GetRed(turned.GetWidth() / 2, turned.GetHeight() / 2), 10);
    // The band moved down with the content, by as much as the screen position moved up.
    const int shift = viewer->GetBand().top - 20;
    EXPECT_GT(shift, 0);
    EXPECT_EQ(viewer->GetBand().bottom, 30 + shift);
    EXPECT_EQ(viewer->GetPlacement().offsetY, before.offsetY - shift);

    viewer->RotatePicture(-10);
    EXPECT_DOUBLE_EQ(viewer->GetRotation(), 0.0);
    ASSERT_EQ(viewer->GetPicture().GetSize(), loaded.GetSize());
    EXPECT_EQ(0, std::memcmp(viewer->GetPicture().GetData(), loaded.GetData(), 100 * 50 * 3));
    EXPECT_EQ(viewer->GetBand(), (SampleBand{20, 30}));
    EXPECT_EQ(viewer->GetPlacement().offsetX, before.offsetX);
    EXPECT_EQ(viewer->GetPlacement().offsetY, before.offsetY);
    EXPECT_EQ(Intensities(), std::vector<int>(100, 660));

    // 24 turns of 10 degrees one way: 240 degrees, which is a turn of -120, no larger than any
    // turn of the 100 x 50 picture can be (its diagonal, plus the toolkit's margin).
    for (int i = 0; i < 24; ++i)
        viewer->RotatePicture(-10);
    EXPECT_DOUBLE_EQ(viewer->GetRotation(), 120.0);
    EXPECT_LE(viewer->GetPicture().GetWidth(), 112 + 4);
    EXPECT_LE(viewer->GetPicture().GetHeight(), 112 + 4);
}

// The band covers the same part of the picture's content after a turn: a streak under the
// centred band stays under it.
TEST_F(ImageViewerTest, TheBandStaysOnTheStreakThroughATurn) {
    // A white streak on row 50 of a black 200 x 101 picture, under the centred band 45 ... 55.
    wxImage streak(200, 101, true);
    for (int x = 0; x < 200; ++x)
        streak.SetRGB(x, 50, 255, 255, 255);
    const std::string path = files.file("streak.png");
    ASSERT_TRUE(streak.SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG));
    Drop({path});
    for (const double degrees : {1.0, 10.0, -3.5}) {
        viewer->RotatePicture(degrees);
        const wxImage& p = viewer->GetPicture();
        const int middle = p.GetWidth() / 2;
        int brightest = 0;
        for (int y = 1; y < p.GetHeight(); ++y)
            if (p.GetRed(middle, y) > p.GetRed(middle, brightest))
                brightest = y;
        const SampleBand band = viewer->GetBand();
        EXPECT_EQ(band.bottom - band.top, 10) << viewer->GetRotation();
        EXPECT_NEAR((band.top + band.bottom) / 2, brightest, 1) << viewer->GetRotation();
    }
}

// "CCW" (+) lifts the right end of a horizontal streak on screen, "CW" (-) lowers it.
TEST_F(ImageViewerTest, RotationDirectionFollowsTheButtonLabels) {
    // A white row across the middle of a black 200 x 101 picture.
    wxImage streak(200, 101, true);
    for (int x = 0; x < 200; ++x)
        streak.SetRGB(x, 50, 255, 255, 255);
    const std::string path = files.file("streak.png");
    ASSERT_TRUE(streak.SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG));
    // Row of the brightest pixel in column x of the picture on show.
    auto brightestRow = [&](int x) {
        const wxImage& p = viewer->GetPicture();
        int best = 0;
        for (int y = 1; y < p.GetHeight(); ++y)
            if (p.GetRed(x, y) > p.GetRed(x, best))
                best = y;
        return best;
    };
    for (const double degrees : {10.0, -10.0}) {
        Drop({path});
        viewer->RotatePicture(degrees);
        const int width = viewer->GetPicture().GetWidth();
        const int left = brightestRow(width / 2 - 60);
        const int right = brightestRow(width / 2 + 60);
        if (degrees > 0)
            EXPECT_LT(right, left) << "counter clockwise";
        else
            EXPECT_GT(right, left) << "clockwise";
    }
}

TEST_F(BandTest, WithoutAPictureBandOperationsOnlyStoreFlags) {
    Build(100, 150);
    host.calls.clear();
    viewer->MoveBand(3);
    viewer->SpreadBand(3);
    viewer->RotatePicture(10);
    viewer->SetSubtractBackground(true);
    viewer->SetShowBandLines(false);
    EXPECT_TRUE(viewer->GetSubtractBackground());
    EXPECT_FALSE(viewer->GetShowBandLines());
    EXPECT_EQ(viewer->GetBand().top, -1);
    EXPECT_TRUE(host.calls.empty());
}

// ---------------------------------------------------------------------------------------------
// Export

TEST_F(ImageViewerTest, ExportSavesThePictureAsSpectrumPng) {
    Drop({WritePng(files.file("p.png"), 30, 20, 10, 20, 30)});
    viewer->RotatePicture(5);
    const wxSize turned = viewer->GetPicture().GetSize();
    wxTEST_DIALOG(viewer->ExportImage(), ExpectFolderChooser());
    TempDir target;
    EXPECT_EQ(viewer->ExportImageTo(target.path().string()), 0);
    wxImage saved;
    ASSERT_TRUE(saved.LoadFile(target.file("spectrum.png"), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(saved.GetSize(), turned);

    // A folder where "spectrum.png" is itself a folder cannot take the picture.
    TempDir blocked;
    std::filesystem::create_directory(blocked.path() / "spectrum.png");
    wxTEST_DIALOG(EXPECT_EQ(viewer->ExportImageTo(blocked.path().string()), 1),
                  ExpectWarning("Unable to save file!"));
}

// ---------------------------------------------------------------------------------------------
// The bundled sample observation (a synthetic A0V star; see its truth file)

class SampleTest : public ImageViewerTest {
protected:
    std::string Sample(const char* extension) const {
        const std::string path =
            std::string(STARLUME_SOURCE_DIR) + "/Resources/Samples/sample_a0v." + extension;
        return std::filesystem::exists(path) ? path : std::string();
    }
    // Column of the brightest sample: the zero-order image.
    int BrightestColumn() const {
        const auto& s = profile.Samples();
        return static_cast<int>(
            std::max_element(s.begin(), s.end(),
                             [](const ProfileSample& a, const ProfileSample& b) {
                                 return a.intensity < b.intensity;
                             }) -
            s.begin());
    }
};

TEST_F(SampleTest, TheFitsAndPngSamplesShowTheStreakUnderTheBand) {
    for (const char* extension : {"fits", "png"}) {
        const std::string path = Sample(extension);
        if (path.empty())
            GTEST_SKIP() << "the sample observation is not bundled";
        Drop({path});
        ASSERT_TRUE(viewer->HasPicture()) << extension;
        EXPECT_EQ(viewer->GetPicture().GetWidth(), 1600);
        EXPECT_EQ(viewer->GetPicture().GetHeight(), 400);
        EXPECT_EQ(viewer->GetBand().top, 195);
        EXPECT_EQ(viewer->GetBand().bottom, 205);
        ASSERT_EQ(profile.Count(), 1600);
        EXPECT_NEAR(BrightestColumn(), 150, 3) << extension;
        EXPECT_FLOAT_EQ(viewer->GetPlacement().zoom, 500.0f / 1600.0f);
    }
}

TEST_F(SampleTest, TheSerSampleStepsThroughItsFiveFrames) {
    const std::string path = Sample("ser");
    if (path.empty())
        GTEST_SKIP() << "the sample observation is not bundled";
    Drop({path});
    ASSERT_TRUE(viewer->HasPicture());
    EXPECT_EQ(viewer->GetPicture().GetWidth(), 1600);
    EXPECT_EQ(viewer->GetPicture().GetHeight(), 100);
    EXPECT_EQ(viewer->GetBand().top, 45);
    EXPECT_NEAR(BrightestColumn(), 150, 3);
    while (viewer->ShowNextFrame() == 0)
        EXPECT_NEAR(BrightestColumn(), 150, 3) << viewer->GetDisplayedFrame();
    EXPECT_EQ(viewer->GetDisplayLabel().utf8_string(), path + " : Frame 5 of 5");
    EXPECT_EQ(viewer->GetBand().top, 45);
}

TEST_F(ImageViewerTest, TheFileDateIsTheEarliestOfItsTimes) {
    const std::string path = files.write("old.png", "x");
    wxDateTime old;
    old.Set(5, wxDateTime::Mar, 2023, 12, 0, 0);
    ASSERT_TRUE(wxFileName(wxString::FromUTF8(path.c_str())).SetTimes(&old, &old, nullptr));
    EXPECT_EQ(FileDateText(wxString::FromUTF8(path.c_str())), "2023-03-05");
    EXPECT_EQ(FileDateText(wxString::FromUTF8(files.file("missing.png").c_str())), "");
}
