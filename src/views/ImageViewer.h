#pragma once
// The image panel: shows the dropped spectrum picture (a FITS image, a SER video frame, or a
// JPEG, GIF, PNG, BMP or TIFF picture) fitted to its width, with the two red lines of the sample
// band; pans by dragging, zooms with the wheel and the + and - keys, steps through SER frames,
// exports the picture. Every load and every band change sums the band into the application's
// profile and asks the host (the main window) to replot.
//
// Wiring expected from the main window (the viewer does not know its buttons):
//   "Up" / "Down"        MoveBand(-s) / MoveBand(+s)
//   "Spread" / "Squeeze" SpreadBand(+s) / SpreadBand(-s)
//   "CCW" / "CW"         RotatePicture(+r) / RotatePicture(-r)   (degrees; busy cursor inside)
//                        s = 10 when wxGetKeyState(WXK_SHIFT) at the click, else 1;
//                        r = 10 with Shift, 0.1 with Ctrl, else 1
//   "Prev"               ShowPreviousFrame()            (busy cursor inside)
//   "Next"               { wxBusyCursor busy; ShowNextFrame(); }
//   "Subtract BG noise"  SetSubtractBackground(box->GetValue())
//   "Show sample lines"  SetShowBandLines(box->GetValue())
//   `starlume FILE`      OpenFile(path), exactly as if the file had been dropped
// The host's EnableFrameNavigation enables Prev and Next together. A new file is followed by
// NewPictureLoaded, SetDateText and ProfileChanged, in that order; another frame of the video on
// show only by ProfileChanged: it keeps the band, the turn, the date and the calibration.
// While the profile is calibrated the panel's own band moves (Up and Down keys, Shift-click) do
// nothing, as the greyed band buttons do: a new band would drop the calibration unasked.
#include "core/frames/ImageViewGeometry.h"
#include "core/frames/SampleBand.h"
#include "core/frames/SampleFrame.h"
#include "core/frames/Stack.h"
#include "pictures/FrameProcessing.h"
#include "pictures/ProfilePipeline.h"
#include "sources/SerFile.h"
#include "views/TempPictureWriter.h"

#include <wx/image.h>
#include <wx/scrolwin.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AppSettings;
struct CalibrationMasters;
class FitsImage;
class ImageViewerHost;
class SampleProfile;

class ImageViewer : public wxScrolledWindow {
public:
    // `host`, `settings` and `profile` must outlive the viewer. `characterHeight` is the height
    // of "W" in the main window's font (it places the file label at the foot of the panel).
    // The application folder (for the temporary pictures) and backgroundRemovalPercentage are
    // read from `settings` when needed.
    ImageViewer(wxWindow* parent, ImageViewerHost* host, AppSettings* settings,
                SampleProfile* profile, int characterHeight, const wxPoint& pos = wxPoint(0, 0),
                const wxSize& size = wxDefaultSize);
    ~ImageViewer() override;

    // What a drop of this one file does: SER video, FITS image, or picture, in that order of
    // tests, with a message box (caption "Starlume", warning icon) for every refusal.
    void OpenFile(const wxString& path);

    // Loads a JPEG, GIF, PNG, BMP or TIFF picture, centres the band and fits it to the panel.
    // 0 on success; 1 with "Unable to load picture '<path>'." when it cannot be decoded, the
    // previous picture and profile staying on show.
    int LoadPicture(const wxString& path);
    // Converts and shows an opened FITS image whose header was read; 0 on success, 1 on a
    // failure that has been reported (the picture or video on show then stays, steppable).
    // A plain 16-bit image is shown from the rows the fitted panel and the band need, read
    // first; the whole picture follows when the window is idle again, or at once when anything
    // needs it (another view, a band change, a turn, an export, GetPicture).
    int ShowFitsImage(FitsImage& fits);
    // Shows the next frame of the SER video; 0 when a frame was shown, 1 otherwise.
    int ShowNextFrame();
    // Steps back one frame (busy cursor).
    void ShowPreviousFrame();
    // Asks for a folder and saves the picture there as "spectrum.png" (ExportImageTo).
    void ExportImage();
    // Saves the picture, at its current rotation, as "<folder>/spectrum.png", replacing a file
    // of that name; 0 on success, 1 after "Unable to save file!".
    int ExportImageTo(const wxString& folder);

    // Band operations; without a picture the first three do nothing and the setters only
    // store their flag. RotatePicture turns the loaded picture by the total of all turns so far
    // and moves the band and the screen position with the picture's content.
    void MoveBand(int rows);
    void SpreadBand(int rows);
    void RotatePicture(double degrees);
    void SetShowBandLines(bool show);
    void SetSubtractBackground(bool subtract);

    // The frame's own samples (ImageViewerScience.cpp). Full depth sums them into the profile
    // instead of the 8-bit picture; Stretch shows the picture through the display stretch. Both
    // only store their flag without a picture. Straighten turns the picture by the streak's tilt
    // and lays the band over it; Stack replaces the video on show by the mean of its aligned
    // frames, shown like a FITS image. Both return 0, or 1 with the text for the user in `error`
    // (the picture on show then unchanged). Stack works on its own thread behind a progress
    // dialog with Cancel; a cancelled stack returns 0 with the video still on show.
    void SetFullDepth(bool on);
    void SetStretch(bool on);
    int Straighten(std::string& error);
    int StackVideo(std::string& error);
    bool GetFullDepth() const { return fullDepth_; }
    bool GetStretch() const { return stretch_; }
    // Reduction (ImageViewerScience.cpp): while masters are set, the frame's samples are
    // reduced with them before anything is made of them, and the picture shown is made from the
    // reduced samples; with cosmic cleaning, isolated hot and cosmic-ray pixels of a single
    // frame are cleaned, and Stack leaves out each pixel's outliers (sigma clipping). With
    // either on the profile sums the processed samples. SetReduction returns 0, or 1 with the
    // refusal's sentence (masters that do not fit the picture on show: reduction is then off).
    // A new picture or frame they do not fit is shown unreduced, reduction goes off and the
    // host's ReductionRefused is told once.
    int SetReduction(std::shared_ptr<const CalibrationMasters> masters, std::string& error);
    void SetCleanCosmics(bool on);
    // How the band's samples become the profile beyond the plain sum: profile-weighted
    // (optimal) extraction, the sky from both sides of the band. Either sums the samples, with
    // the camera's gain and read noise from the settings (GAIN and RDNOISE of a FITS picture
    // over them) for the variances.
    void SetExtraction(bool optimal, bool twoSidedSky);
    bool IsReducing() const { return masters_ != nullptr; }
    bool GetCleanCosmics() const { return cleanCosmics_; }
    // Pixels the last cleaning replaced.
    int GetCleanedPixels() const { return cleanedPixels_; }
    // The picture as drawn: the stretched picture with Stretch on, else the picture.
    const wxImage& GetShownPicture();
    // The shifts that laid each frame onto frame 0 in the last Stack.
    const std::vector<FrameShift>& GetStackShifts() const { return stackShifts_; }

    // Paints the panel (black background, picture, band lines, zoom and label) on any device
    // context the size of the client area; the paint handler wraps it in a buffered context.
    void Draw(wxDC& dc);

    // State, for the main window and for tests.
    const wxImage& GetPicture() {
        CompletePicture();
        return image_;
    }
    bool HasPicture() const { return image_.IsOk() || pending_ != nullptr; }
    const ViewPlacement& GetPlacement() const { return placement_; }
    // Whether the picture still follows the panel's size (until the user zooms or pans).
    bool IsFittedToPanel() const { return fitted_; }
    // Total turn of the picture on show, degrees, counter-clockwise positive.
    double GetRotation() const { return rotation_; }
    SampleBand GetBand() const { return band_; }
    bool GetShowBandLines() const { return showBandLines_; }
    bool GetSubtractBackground() const { return subtractBackground_; }
    const wxString& GetFileLabel() const { return fileLabel_; }
    // The FITS image on show as OpenFile opened it; empty for any other kind of file.
    const std::string& GetFitsPath() const { return fitsPath_; }
    // The label drawn at the foot of the panel.
    wxString GetDisplayLabel() const;
    // The zoom drawn at the top left, "50%" (truncated percentage).
    wxString GetZoomText() const;
    int GetDisplayedFrame() const { return displayedFrame_; }
    int GetFrameCount() const { return frameCount_; }
    bool IsShowingSerFrame() const { return showingSerFrame_; }
    // The temporary pictures are written once a picture has stayed on show for a moment, or
    // when something needs them sooner: this writes them now and waits until they are on disk.
    void WaitForTemporaryPictures() {
        CompletePicture();
        tempWriter_.WaitUntilIdle();
    }
    // Whether the whole picture of a FITS image shown from its screen rows is still to be read.
    bool IsPictureIncomplete() const { return pending_ != nullptr; }
    // Folder the temporary pictures go to.
    std::string TemporaryPictureFolder() const;

private:
    // A FITS image shown before it is read whole: the rows the fitted panel and the band need.
    struct PendingFits {
        std::string path;
        int width = 0;
        int height = 0;
        wxSize client;                             // the panel it was fitted to
        ViewPlacement placement;                   // that fit
        std::unique_ptr<std::uint8_t[]> rows;      // the rows read, RGB, in row order
        std::vector<const unsigned char*> rowData; // per picture row: its bytes, or null
        std::unique_ptr<FitsImage> file;           // as opened for the drop; null: open again
    };
    struct ScreenRegion {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };
    // The deferred FITS path: 0 shown, 1 failed (reported), -1 not for this image.
    int ShowFitsOnScreenRows(FitsImage& fits);
    // Reads the whole picture of a FITS image shown from its screen rows (nothing otherwise).
    void CompletePicture();
    // Lets go of the picture on show before a FITS image of width x height is read; keeps its
    // buffer in recycled_ for the new picture when it has that size and nothing else holds it
    // (a fresh buffer of a large picture costs more to map than to fill).
    void KeepBufferForNextPicture(int width, int height);
    // Panel pixels the picture covers at `placement`, clipped to the client area.
    ScreenRegion RegionOnScreen(const ViewPlacement& placement, int width, int height) const;
    int PictureWidth() const { return pending_ ? pending_->width : image_.GetWidth(); }
    int PictureHeight() const { return pending_ ? pending_->height : image_.GetHeight(); }
    // Puts a converted or decoded picture on show: label, turn, band, frame numbers, profile,
    // fit to the panel, notifications. A new file starts unturned with a centred band, resets the
    // calibration and sets the date; another frame of the same video keeps all four.
    void ShowPicture(wxImage picture, const wxString& label, bool newFile, bool setFrame,
                     int frameIndex, int frameCount);
    // The loaded picture turned by `degrees` (the picture itself for 0) and where its centre
    // point lies in the result; false when memory runs out.
    bool TurnLoadedPicture(double degrees, wxImage& turned, wxPoint& centre) const;
    // Fits the picture to the panel's width, centred in its height, and follows the panel's
    // size from then on.
    void FitToPanel();
    // Forgets the video on show (a picture or FITS image replaces it).
    void CloseVideo();
    // Sums the band into the profile; the profile stays as it was when the band is empty.
    void ExtractProfile();
    // Extract, repaint, have the host replot.
    void BandChanged();
    // The band is kept while the profile is calibrated (the host greys its band buttons then).
    bool BandLocked() const;
    void WriteTemporaryPicture(const char* fileName, const wxImage& picture);

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnDropFiles(wxDropFilesEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    ImageViewerHost* host_;
    AppSettings* settings_;
    SampleProfile* profile_;
    int characterHeight_;

    wxImage loaded_;      // the picture as read from the file or frame
    double rotation_ = 0; // total turn of image_ from loaded_, degrees
    wxPoint centre_;      // where loaded_'s centre point lies in image_
    wxImage image_;       // on show: loaded_ turned by rotation_
    ViewPlacement placement_;
    bool fitted_ = true;
    int lastMouseX_ = -1;
    int lastMouseY_ = -1;
    bool showBandLines_ = true;
    SampleBand band_;
    bool subtractBackground_ = false;
    wxString fileLabel_;
    std::string fitsPath_;
    int displayedFrame_ = -1;
    int frameCount_ = 0;
    std::unique_ptr<SerFile> ser_; // the video on show; null when none
    // Where the samples of the picture on show come from, read when first needed.
    enum class SampleSource { None, Fits, Ser, Picture, Stacked };
    // The samples of the loaded picture, and of the picture on show (turned); null when there
    // are none (no picture, unreadable file, no memory).
    const SampleFrame* LoadedSamples();
    const SampleFrame* ShownSamples();
    // Forgets the samples (a new picture or frame: `source` tells where the next come from) or
    // only what was made from them for the turn on show.
    void ForgetSamples(SampleSource source);
    void ForgetTurnedSamples();
    // The profile from the samples; false when there are none.
    bool ExtractFullDepth();
    // What the reduction switches ask of the picture on show.
    FrameProcessing Processing() const;
    // The samples as read (LoadedSamples gives the processed ones while processing is on).
    const SampleFrame* RawSamples();
    // Makes loaded_ and the samples follow the switches: the raw samples processed, the picture
    // made from them (the picture as read when nothing is on), turned as shown. 0, or 1 with
    // the refusal's sentence (nothing then processed).
    int ApplyProcessing(std::string& error);
    // ApplyProcessing for a new picture or frame or a changed switch: on a refusal the masters
    // are dropped, the rest applied again, and the host told.
    void ApplyProcessingOrRefuse();
    // Tells the host of a refusal ApplyProcessingOrRefuse kept, once the picture is on show.
    void ReportRefusal();
    // Whether the profile sums the samples rather than the 8-bit picture.
    bool SumsSamples() const;

    // Where the light frame on show comes from, for the reduction's checks.
    struct LightSource {
        PictureKind kind = PictureKind::Unsupported;
        int bitDepth = 0;
        std::string path;
        int frame = 0;
        bool stacked = false;
    };
    LightSource light_;
    std::shared_ptr<const CalibrationMasters> masters_;
    bool cleanCosmics_ = false;
    bool optimal_ = false;
    bool twoSidedSky_ = false;
    int cleanedPixels_ = 0;
    wxImage original_; // the picture as read; loaded_ is made from the processed samples
    wxImage recycled_; // a released picture's buffer the pending FITS image is read into
    bool processedMade_ = false;
    SampleFrame processed_;
    SampleBand processedBand_; // the band the flat was normalised over
    std::string refusal_;      // a reduction refused, not yet told

    bool fullDepth_ = false;
    // The profile sums the samples even without full depth (a FITS image whose picture is the
    // display stretch: ProfileSumsSamples).
    bool sumsSamples_ = false;
    bool stretch_ = false;
    SampleSource sampleSource_ = SampleSource::None;
    std::string samplePath_;
    bool samplesRead_ = false;
    SampleFrame samples_;
    bool turnedSamplesMade_ = false;
    SampleFrame turnedSamples_;
    wxImage stretched_; // image_ through the display stretch; made when first drawn
    std::vector<FrameShift> stackShifts_;
    std::unique_ptr<PendingFits> pending_;
    unsigned long pendingGeneration_ = 0; // tells a late completion request from a current one
    bool showingSerFrame_ = false;
    TempPictureWriter tempWriter_;
};

// The earliest of the file's access, modification and status-change times as "%Y-%m-%d" in
// local time; empty when the file's times cannot be read.
std::string FileDateText(const wxString& path);
