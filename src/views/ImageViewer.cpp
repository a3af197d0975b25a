#include "views/ImageViewer.h"

#include "core/base/UserFiles.h"
#include "core/calibration/SampleProfile.h"
#include "core/settings/AppSettings.h"
#include "pictures/ProfilePipeline.h"
#include "pictures/Reduction.h"
#include "pictures/SampleData.h"
#include "sources/FitsImage.h"
#include "views/DrawAlignedText.h"
#include "views/Messages.h"
#include "views/ToolkitPictures.h"
#include "views/ViewerHosts.h"

#include <wx/busyinfo.h>
#include <wx/dcbuffer.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr int kFileLabelCapacity = 258; // characters of the path kept for the label
constexpr int kExportMenuId = wxID_HIGHEST + 1;

// Paths and reader texts travel as UTF-8, as the shared loading steps expect.
std::string ToUtf8(const wxString& text) {
    return std::string(text.utf8_str());
}
wxString FromUtf8(const std::string& text) {
    return wxString::FromUTF8(text.c_str());
}

} // namespace

std::string FileDateText(const wxString& path) {
    wxDateTime access;
    wxDateTime modification;
    wxDateTime change;
    {
        wxLogNull quiet; // a file that went away simply has no date
        if (!wxFileName(path).GetTimes(&access, &modification, &change))
            return {};
    }
    wxDateTime earliest;
    for (const wxDateTime& t : {access, modification, change}) {
        if (t.IsValid() && (!earliest.IsValid() || t.IsEarlierThan(earliest)))
            earliest = t;
    }
    if (!earliest.IsValid())
        return {};
    return std::string(earliest.Format("%Y-%m-%d").utf8_str());
}

ImageViewer::ImageViewer(wxWindow* parent, ImageViewerHost* host, AppSettings* settings,
                         SampleProfile* profile, int characterHeight, const wxPoint& pos,
                         const wxSize& size)
    : wxScrolledWindow(parent, wxID_ANY, pos, size, wxHSCROLL | wxVSCROLL | wxWANTS_CHARS, "panel"),
      host_(host), settings_(settings), profile_(profile), characterHeight_(characterHeight) {
    SetBackgroundStyle(wxBG_STYLE_PAINT); // everything is painted by Draw, buffered
    DragAcceptFiles(true);
    Bind(wxEVT_PAINT, &ImageViewer::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_SIZE, &ImageViewer::OnSize, this);
    Bind(wxEVT_DROP_FILES, &ImageViewer::OnDropFiles, this);
    Bind(wxEVT_LEFT_DCLICK, &ImageViewer::OnLeftDoubleClick, this);
    Bind(wxEVT_LEFT_DOWN, &ImageViewer::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &ImageViewer::OnLeftUp, this);
    Bind(wxEVT_MOTION, &ImageViewer::OnMotion, this);
    Bind(wxEVT_MOUSEWHEEL, &ImageViewer::OnWheel, this);
    Bind(wxEVT_RIGHT_DOWN, &ImageViewer::OnRightDown, this);
    Bind(wxEVT_CHAR, &ImageViewer::OnChar, this);
    Bind(wxEVT_KEY_DOWN, &ImageViewer::OnKeyDown, this);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ExportImage(); }, kExportMenuId);
}

ImageViewer::~ImageViewer() = default; // the video, if any, closes with its reader

std::string ImageViewer::TemporaryPictureFolder() const {
    // The user's runtime (or cache) folder; the system's temporary folder when it cannot be made.
    const std::string folder = FindUserFiles(ReadXdgEnvironment(), "", "").temporaryFolder;
    MakeUserFolder(folder);
    return TempPictureWriter::ChooseFolder(folder);
}

// ---------------------------------------------------------------------------------------------
// Loading

void ImageViewer::OnDropFiles(wxDropFilesEvent& event) {
    wxBusyCursor busy;
    if (event.GetNumberOfFiles() != 1) {
        ShowWarning(this, "Please drag and drop one file at a time!");
        return;
    }
    OpenFile(event.GetFiles()[0]);
}

void ImageViewer::OpenFile(const wxString& path) {
    const std::string name = ToUtf8(path);
    switch (ClassifyPictureName(name)) {
    case PictureKind::Ser: {
        // The new video replaces the one on show only once its first frame is shown: a video
        // that cannot be opened or read leaves the picture, its frame label and Prev/Next as
        // they were.
        auto video = std::make_unique<SerFile>();
        if (!video->Open(name)) {
            ShowWarning(this, "This is an invalid SER video file!");
            return;
        }
        std::unique_ptr<SerFile> previous = std::move(ser_);
        const int previousFrame = displayedFrame_;
        const int previousCount = frameCount_;
        ser_ = std::move(video);
        // The frame count is known from here on, so the first step shows frame 0. It is the
        // frames the file holds: a header may promise more than were written.
        displayedFrame_ = -1;
        frameCount_ = ser_->FramesInFile();
        if (ShowNextFrame() != 0) {
            ser_ = std::move(previous);
            displayedFrame_ = previousFrame;
            frameCount_ = previousCount;
        } else {
            fitsPath_.clear();
        }
        return;
    }
    case PictureKind::Fits: {
        // Opened and its header parsed once: a picture shown from its screen rows keeps the
        // open file to read the rest from.
        auto fits = std::make_unique<FitsImage>();
        fits->Init(name);
        if (fits->ReadHeader() != 0) {
            ShowWarning(this, FromUtf8(fits->error));
        } else if (ShowFitsImage(*fits) == 0) {
            fitsPath_ = name;
            if (pending_)
                pending_->file = std::move(fits);
        }
        return;
    }
    case PictureKind::Picture:
        if (LoadPicture(path) == 0)
            fitsPath_.clear();
        return;
    case PictureKind::Unsupported:
        ShowWarning(this, kUnsupportedFormatMessage);
        return;
    }
}

int ImageViewer::LoadPicture(const wxString& path) {
    wxImage picture;
    std::string error;
    if (DecodeToolkitImage(ToUtf8(path), picture, error) != 0) {
        ShowWarning(this, FromUtf8(error));
        return 1;
    }
    CloseVideo();
    ForgetSamples(SampleSource::Picture);
    light_ = LightSource{PictureKind::Picture, 8, ToUtf8(path), 0, false};
    ShowPicture(picture, path, true, false, 0, 0);
    return 0;
}

void ImageViewer::CloseVideo() {
    ser_.reset();
    showingSerFrame_ = false;
    displayedFrame_ = -1;
    frameCount_ = 0;
    host_->EnableFrameNavigation(false);
}

int ImageViewer::ShowFitsImage(FitsImage& fits) {
    // The screen rows alone serve neither a profile of the samples nor a stretch or a reduction
    // of the whole.
    const bool wholeFrame = SumsSamples() || stretch_ || Processing().IsActive();
    if (const int shown = wholeFrame ? -1 : ShowFitsOnScreenRows(fits); shown >= 0) {
        ForgetSamples(SampleSource::Fits);
        samplePath_ = fits.path;
        light_ = LightSource{PictureKind::Fits, fits.bitpix, fits.path, 0, false};
        sumsSamples_ = ProfileSumsSamples(PictureKind::Fits, fits.bitpix, false);
        return shown;
    }
    Picture loaded;
    std::string error;
    if (ReadFitsPicture(fits, loaded, error) != 0) {
        host_->LogMessage(error);
        ShowWarning(this, FromUtf8(error));
        return 1;
    }
    CloseVideo();
    const wxImage picture = AdoptPicture(std::move(loaded));
    WriteTemporaryPicture("temp_fits.png", picture);
    ForgetSamples(SampleSource::Fits);
    samplePath_ = fits.path;
    sumsSamples_ = ProfileSumsSamples(PictureKind::Fits, fits.bitpix, false);
    light_ = LightSource{PictureKind::Fits, fits.bitpix, fits.path, 0, false};
    ShowPicture(picture, FromUtf8(fits.path), true, true, -1, -1);
    return 0;
}

int ImageViewer::ShowFitsOnScreenRows(FitsImage& fits) {
    const int width = fits.width;
    const int height = fits.height;
    if (width <= 0 || height <= 0)
        return -1;
    auto pending = std::make_unique<PendingFits>();
    pending->path = fits.path;
    pending->width = width;
    pending->height = height;
    pending->client = GetClientSize();
    pending->placement = FitToWidth(pending->client.x, pending->client.y, width, height);
    // The rows the fitted picture shows, and those the centred band and its sky patch sum.
    const ScreenRegion region = RegionOnScreen(pending->placement, width, height);
    std::vector<int> rows =
        PictureRowsDrawn(height, region.bottom - region.top,
                         pending->placement.offsetY - region.top, pending->placement.zoom);
    const SampleBand band = KeepBandInside(CentredBand(height), height);
    int first = 0;
    int last = -1;
    SampleProfile::NeededRows(height, band.top, band.bottom, subtractBackground_, first, last);
    for (int row = first; row <= last; ++row)
        rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    // Not zero-filled: the read writes every byte or the rows are not used.
    const std::size_t rowsSize = rowBytes * rows.size();
    pending->rows.reset(new (std::nothrow) std::uint8_t[rowsSize]);
    if (!pending->rows)
        return -1;
    const int status = fits.ReadRowList(rows, pending->rows.get(), rowsSize);
    if (status < 0)
        return -1; // a compressed or scaled image: read whole
    if (status != 0) {
        host_->LogMessage(fits.error);
        ShowWarning(this, FromUtf8(fits.error));
        return 1;
    }
    pending->rowData.assign(static_cast<std::size_t>(height), nullptr);
    for (std::size_t k = 0; k < rows.size(); ++k)
        pending->rowData[static_cast<std::size_t>(rows[k])] = pending->rows.get() + k * rowBytes;

    CloseVideo();
    fileLabel_ = FromUtf8(fits.path).Left(kFileLabelCapacity);
    KeepBufferForNextPicture(width, height);
    rotation_ = 0.0;
    centre_ = wxPoint(width / 2, height / 2);
    band_ = band;
    displayedFrame_ = -1;
    frameCount_ = -1;
    if (first <= last)
        profile_->ExtractFromRows(pending->rowData[static_cast<std::size_t>(first)], first,
                                  last - first + 1, width, height, band_.top, band_.bottom,
                                  subtractBackground_, settings_->backgroundRemovalPercentage);
    placement_ = pending->placement;
    fitted_ = true;
    pending_ = std::move(pending);
    const unsigned long generation = ++pendingGeneration_;
    // The whole picture follows as soon as the window is idle again.
    CallAfter([this, generation] {
        if (pendingGeneration_ == generation)
            CompletePicture();
    });
    Refresh(true);
    host_->NewPictureLoaded();
    const std::string date = FileDateText(fileLabel_);
    if (!date.empty())
        host_->SetDateText(date);
    host_->ProfileChanged();
    return 0;
}

void ImageViewer::KeepBufferForNextPicture(int width, int height) {
    const wxImage candidates[] = {original_, loaded_, image_};
    loaded_ = wxImage();
    original_ = wxImage();
    image_ = wxImage();
    tempWriter_.ReleaseFinished(); // a written temporary picture no longer holds its pixels
    for (const wxImage& candidate : candidates) {
        if (!candidate.IsOk() || candidate.GetWidth() != width || candidate.GetHeight() != height ||
            candidate.HasAlpha())
            continue;
        // Overwritten only when nothing but these copies holds it: not the temporary
        // picture's writer, not a caller's copy.
        long copies = 0;
        for (const wxImage& other : candidates)
            copies += other.IsSameAs(candidate) ? 1 : 0;
        if (candidate.GetRefData()->GetRefCount() == copies) {
            recycled_ = candidate;
            return;
        }
    }
    if (recycled_.IsOk() && (recycled_.GetWidth() != width || recycled_.GetHeight() != height))
        recycled_ = wxImage();
}

void ImageViewer::CompletePicture() {
    if (!pending_)
        return;
    const std::unique_ptr<PendingFits> pending = std::move(pending_);
    std::unique_ptr<FitsImage> fits = std::move(pending->file);
    Picture whole;
    wxImage complete;
    std::string error;
    if (!fits) {
        // Shown from a reader someone else opened: open the file again.
        fits = std::make_unique<FitsImage>();
        fits->Init(pending->path);
        if (fits->ReadHeader() != 0)
            error = fits->error;
    }
    if (!error.empty()) {
    } else if (fits->width != pending->width || fits->height != pending->height) {
        error = "The file changed while it was read: '" + pending->path + "'.";
    } else if (recycled_.IsOk() && recycled_.GetWidth() == pending->width &&
               recycled_.GetHeight() == pending->height) {
        const std::size_t size = 3 * static_cast<std::size_t>(pending->width) *
                                 static_cast<std::size_t>(pending->height);
        if (fits->ReadPixels(recycled_.GetData(), size) == 0)
            complete = recycled_;
        else
            error = fits->error;
    } else if (ReadFitsPicture(*fits, whole, error) == 0) {
        complete = AdoptPicture(std::move(whole));
    }
    recycled_ = wxImage(); // partly overwritten when the read failed
    fits.reset();          // closed before the picture is stored
    if (!complete.IsOk()) {
        // Gone or changed since its rows on screen were read: keep those rows, the rest black.
        host_->LogMessage(error);
        ShowWarning(this, FromUtf8(error));
        const std::size_t rowBytes = 3 * static_cast<std::size_t>(pending->width);
        if (!whole.Allocate(pending->width, pending->height)) {
            ShowWarning(this, "Out of memory!");
            return;
        }
        for (int row = 0; row < pending->height; ++row) {
            const unsigned char* source = pending->rowData[static_cast<std::size_t>(row)];
            std::uint8_t* target = whole.Data() + static_cast<std::size_t>(row) * rowBytes;
            if (source != nullptr)
                std::memcpy(target, source, rowBytes);
            else
                std::memset(target, 0, rowBytes);
        }
        complete = AdoptPicture(std::move(whole));
    }
    loaded_ = complete;
    original_ = loaded_;
    image_ = loaded_;
    ForgetTurnedSamples();
    WriteTemporaryPicture("temp_fits.png", loaded_);
}

int ImageViewer::ShowNextFrame() {
    // The reader's own position decides whether a frame is left: after a step back it is
    // behind the frame on show, and the last frame can then be left towards the first.
    if (!ser_ || !ser_->IsOpen() || ser_->frameIndex + 1 >= ser_->FramesInFile())
        return 1;
    Picture loaded;
    std::string error;
    if (ReadNextSerPicture(*ser_, loaded, error) != 0) {
        // Out of memory, or a frame that cannot be read (a truncated video): worth telling;
        // the picture on show stays.
        ShowWarning(this, FromUtf8(error));
        return 1;
    }
    const wxImage frame = AdoptPicture(std::move(loaded));
    WriteTemporaryPicture("temp_serframe.png", frame);
    showingSerFrame_ = true;
    host_->EnableFrameNavigation(true);
    ForgetSamples(SampleSource::Ser);
    light_ =
        LightSource{PictureKind::Ser, ser_->header.pixelDepth, ser_->path, ser_->frameIndex, false};
    // The first frame of a video is a new file; the others are frames of the video on show.
    ShowPicture(frame, FromUtf8(ser_->path), displayedFrame_ < 0, true, ser_->frameIndex,
                ser_->FramesInFile());
    return 0;
}

void ImageViewer::ShowPreviousFrame() {
    wxBusyCursor busy;
    if (ser_ && ser_->StepBack(2) == 0)
        ShowNextFrame();
}

void ImageViewer::ShowPicture(wxImage picture, const wxString& label, bool newFile, bool setFrame,
                              int frameIndex, int frameCount) {
    pending_.reset(); // another picture replaces one still being read
    recycled_ = wxImage();
    fileLabel_ = label.Left(kFileLabelCapacity);
    original_ = picture;
    loaded_ = picture;
    if (newFile)
        rotation_ = 0.0;
    if (!TurnLoadedPicture(rotation_, image_, centre_)) {
        rotation_ = 0.0; // no memory for the turned picture: show it unturned
        TurnLoadedPicture(0.0, image_, centre_);
    }
    ForgetTurnedSamples();
    const int height = image_.GetHeight();
    band_ = KeepBandInside(newFile ? CentredBand(height) : band_, height);
    if (setFrame) {
        displayedFrame_ = frameIndex;
        frameCount_ = frameCount;
    }
    if (Processing().IsActive())
        ApplyProcessingOrRefuse();
    if (newFile) {
        ExtractProfile();
    } else {
        // Frames of one video share their columns: the user's calibration still holds.
        const SampleProfile before = *profile_;
        ExtractProfile();
        profile_->AdoptCalibration(before);
    }
    FitToPanel();
    Refresh(true);
    if (newFile) {
        host_->NewPictureLoaded();
        const std::string date = FileDateText(label);
        if (!date.empty())
            host_->SetDateText(date);
    }
    host_->ProfileChanged();
    ReportRefusal();
}

bool ImageViewer::TurnLoadedPicture(double degrees, wxImage& turned, wxPoint& centre) const {
    if (degrees == 0.0 || !loaded_.IsOk()) {
        turned = loaded_;
        centre = wxPoint(loaded_.GetWidth() / 2, loaded_.GetHeight() / 2);
        return true;
    }
    if (loaded_.HasAlpha()) {
        // Only decoded pictures carry transparency; the toolkit turns it with the colours.
        wxPoint origin;
        centre = wxPoint(loaded_.GetWidth() / 2, loaded_.GetHeight() / 2);
        turned = loaded_.Rotate(degrees * kRotationRadiansPerDegree, centre, true, &origin);
        centre -= origin;
        return turned.IsOk();
    }
    Picture result;
    std::string error;
    if (TurnedPicture(ViewOfImage(loaded_), degrees, result, centre.x, centre.y, error) != 0)
        return false;
    turned = AdoptPicture(std::move(result));
    return true;
}

void ImageViewer::FitToPanel() {
    const wxSize client = GetClientSize();
    placement_ = FitToWidth(client.x, client.y, PictureWidth(), PictureHeight());
    fitted_ = true;
}

void ImageViewer::WriteTemporaryPicture(const char* fileName, const wxImage& picture) {
    // Without a folder of the user's own the picture is skipped (only other programs read it):
    // a shared folder would let another user plant a link under the fixed name.
    const std::string folder = TemporaryPictureFolder();
    if (folder.empty()) {
        host_->LogMessage(std::string("The temporary picture '") + fileName +
                          "' was not written: no folder private to this user was found.");
        return;
    }
    // Written once the picture has stayed on show for a moment, or when something needs it
    // sooner (WaitForTemporaryPictures): not on the drop's or the step's own time.
    tempWriter_.Defer(folder + "/" + fileName, picture);
}

void ImageViewer::ExportImage() {
    wxDirDialog dialog(this, "Choose a folder to store your image in", wxEmptyString);
    if (dialog.ShowModal() == wxID_OK)
        ExportImageTo(dialog.GetPath());
}

int ImageViewer::ExportImageTo(const wxString& folder) {
    CompletePicture();
    bool saved = false;
    if (image_.IsOk()) {
        wxImage picture = image_;
        picture.SetOption(wxIMAGE_OPTION_PNG_FORMAT, wxPNG_TYPE_COLOUR);
        wxLogNull quiet;
        saved = picture.SaveFile(folder + "/spectrum.png", wxBITMAP_TYPE_PNG);
    }
    if (!saved) {
        ShowWarning(this, "Unable to save file!");
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Sample band

void ImageViewer::ExtractProfile() {
    CompletePicture();
    if (!image_.IsOk())
        return; // a picture that never loaded leaves the profile as it was
    if (SumsSamples() && ExtractFullDepth())
        return;
    ::ExtractProfile(ViewOfImage(image_), band_, subtractBackground_,
                     settings_->backgroundRemovalPercentage, *profile_);
}

void ImageViewer::BandChanged() {
    // The flat is normalised over the band: a band elsewhere reduces the frame again.
    if (processedMade_ && Processing().Reduces() && !masters_->flat.IsEmpty() &&
        !(band_ == processedBand_))
        ApplyProcessingOrRefuse();
    ExtractProfile();
    Refresh();
    host_->ProfileChanged();
    ReportRefusal();
}

bool ImageViewer::BandLocked() const {
    return profile_->IsCalibrated();
}

void ImageViewer::MoveBand(int rows) {
    CompletePicture();
    if (!image_.IsOk())
        return;
    band_ = ::MoveBand(band_, rows, image_.GetHeight());
    BandChanged();
}

void ImageViewer::SpreadBand(int rows) {
    CompletePicture();
    if (!image_.IsOk())
        return;
    band_ = ::SpreadBand(band_, rows, image_.GetHeight());
    BandChanged();
}

void ImageViewer::RotatePicture(double degrees) {
    CompletePicture();
    if (!image_.IsOk())
        return;
    wxBusyCursor busy;
    // Always from the loaded picture by the total turn: turns that cancel give the loaded
    // picture back, and the picture's size stays bounded however often the buttons are used.
    const double total = AddTurn(rotation_, degrees);
    wxPoint centre;
    wxImage turned;
    if (!TurnLoadedPicture(total, turned, centre)) {
        ShowWarning(this, "Out of memory!");
        return;
    }
    // The band and the screen position follow the content's centre, which the turned picture
    // grows (or shrinks) around.
    const int shiftX = centre.x - centre_.x;
    const int shiftY = centre.y - centre_.y;
    band_ = ::MoveBand(band_, shiftY, turned.GetHeight());
    placement_ = PlacementAfterRotation(placement_, shiftX, shiftY);
    image_ = turned;
    centre_ = centre;
    rotation_ = total;
    ForgetTurnedSamples();
    BandChanged();
}

void ImageViewer::SetShowBandLines(bool show) {
    showBandLines_ = show;
    Refresh();
}

void ImageViewer::SetSubtractBackground(bool subtract) {
    subtractBackground_ = subtract;
    CompletePicture();
    if (image_.IsOk())
        BandChanged();
}

// ---------------------------------------------------------------------------------------------
// Painting

wxString ImageViewer::GetDisplayLabel() const {
    return wxString::FromUTF8(
        PictureLabel(std::string(fileLabel_.utf8_str()), displayedFrame_, frameCount_));
}

wxString ImageViewer::GetZoomText() const {
    return wxString::Format("%d%%", static_cast<int>(placement_.zoom * 100));
}

void ImageViewer::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}

void ImageViewer::OnSize(wxSizeEvent& event) {
    if (fitted_ && HasPicture())
        FitToPanel();
    Refresh();
    event.Skip();
}

ImageViewer::ScreenRegion ImageViewer::RegionOnScreen(const ViewPlacement& placement, int width,
                                                      int height) const {
    const wxSize client = GetClientSize();
    ScreenRegion region;
    region.left = std::max(0, placement.offsetX);
    region.top = std::max(0, placement.offsetY);
    region.right = static_cast<int>(
        std::min<double>(client.x, std::ceil(placement.offsetX + width * placement.zoom)));
    region.bottom = static_cast<int>(
        std::min<double>(client.y, std::ceil(placement.offsetY + height * placement.zoom)));
    return region;
}

void ImageViewer::Draw(wxDC& dc) {
    const wxSize client = GetClientSize();
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRectangle(0, 0, client.x, client.y);

    // Only the fitted picture as first shown can be drawn from the rows read so far.
    const bool fromRows = pending_ && pending_->client == client &&
                          pending_->placement.zoom == placement_.zoom &&
                          pending_->placement.offsetX == placement_.offsetX &&
                          pending_->placement.offsetY == placement_.offsetY;
    if (!fromRows)
        CompletePicture();
    if (!fromRows && !image_.IsOk()) {
        dc.SetFont(
            wxFont(14, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, "Arial"));
        dc.SetTextForeground(*wxWHITE);
        dc.SetBackgroundMode(wxTRANSPARENT);
        DrawAlignedText(dc, "Drag and drop spectrum here", wxRect(0, 0, client.x, client.y),
                        ALIGN_HCENTRE | ALIGN_VCENTRE);
        return;
    }

    // Scale only the part of the picture that is on screen, then make the bitmap: a bitmap of
    // the whole picture drawn through a scaled context costs far more on large pictures.
    const double zoom = placement_.zoom;
    const int width = PictureWidth();
    const int height = PictureHeight();
    const ScreenRegion region = RegionOnScreen(placement_, width, height);
    const int left = region.left;
    const int top = region.top;
    const int right = region.right;
    const int bottom = region.bottom;
    if (left < right && top < bottom) {
        wxImage screen(right - left, bottom - top, true);
        if (fromRows)
            DrawPictureRowsScaled(pending_->rowData, width, screen.GetData(), right - left,
                                  bottom - top, placement_.offsetX - left, placement_.offsetY - top,
                                  zoom);
        else {
            const wxImage& shown = GetShownPicture();
            DrawPictureScaled(shown.GetData(), shown.HasAlpha() ? shown.GetAlpha() : nullptr, width,
                              height, screen.GetData(), right - left, bottom - top,
                              placement_.offsetX - left, placement_.offsetY - top, zoom);
        }
        dc.DrawBitmap(wxBitmap(screen), left, top);
    }

    if (showBandLines_) {
        // Each line covers exactly the screen rows that show its picture row (one at least).
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxRED_BRUSH);
        for (const int row : {band_.top, band_.bottom}) {
            const ScreenRows rows = ScreenRowsOfPictureRow(row, placement_);
            if (rows.first < client.y && rows.first + rows.count > 0)
                dc.DrawRectangle(0, rows.first, client.x, rows.count);
        }
    }

    dc.SetFont(GetFont());
    dc.SetTextForeground(*wxWHITE);
    dc.SetTextBackground(*wxBLACK);
    dc.SetBackgroundMode(wxSOLID);
    dc.DrawText(GetZoomText(), 5, 5);
    DrawAlignedText(
        dc, GetDisplayLabel(),
        wxRect(5, client.y - (3 * characterHeight_) / 2, client.x, 2 * characterHeight_),
        ALIGN_LEFT | ALIGN_TOP);
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

void ImageViewer::OnLeftDoubleClick(wxMouseEvent&) {
    placement_ = ViewPlacement{};
    fitted_ = false;
    Refresh();
}

void ImageViewer::OnLeftDown(wxMouseEvent& event) {
    SetFocus();
    CompletePicture();
    if (!image_.IsOk())
        return;
    lastMouseX_ = event.GetX();
    lastMouseY_ = event.GetY();
    if (event.ShiftDown() && !BandLocked()) {
        // An 11-row band around the clicked row, cut to the picture; a click beside the
        // picture places nothing.
        const int row = PictureRowAt(event.GetY(), placement_);
        if (row >= 0 && row < image_.GetHeight()) {
            band_ = KeepBandInside(BandAroundRow(row), image_.GetHeight());
            BandChanged();
        }
    }
}

void ImageViewer::OnLeftUp(wxMouseEvent&) {
    if (lastMouseX_ >= 0) {
        lastMouseX_ = -1;
        lastMouseY_ = -1;
        Refresh();
    }
}

void ImageViewer::OnMotion(wxMouseEvent& event) {
    // Panning needs a press on the picture to start from.
    if (!event.Dragging() || lastMouseX_ < 0)
        return;
    placement_.offsetX += event.GetX() - lastMouseX_;
    placement_.offsetY += event.GetY() - lastMouseY_;
    fitted_ = false;
    lastMouseX_ = event.GetX();
    lastMouseY_ = event.GetY();
    Refresh();
}

void ImageViewer::OnWheel(wxMouseEvent& event) {
    placement_ = WheelZoom(placement_, event.GetWheelRotation());
    fitted_ = false;
    Refresh(false);
}

void ImageViewer::OnRightDown(wxMouseEvent& event) {
    wxMenu menu;
    menu.Append(kExportMenuId, "Export image");
    menu.Enable(kExportMenuId, HasPicture());
    PopupMenu(&menu, event.GetPosition());
}

void ImageViewer::OnChar(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case '+':
        placement_.zoom = StepZoom(placement_.zoom, 0.1f);
        fitted_ = false;
        Refresh(false);
        break;
    case '-':
        placement_.zoom = StepZoom(placement_.zoom, -0.1f);
        fitted_ = false;
        Refresh(false);
        break;
    default:
        event.Skip();
    }
}

void ImageViewer::OnKeyDown(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        if (showingSerFrame_)
            ShowPreviousFrame();
        break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        if (showingSerFrame_) {
            wxBusyCursor busy;
            ShowNextFrame();
        }
        break;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        if (!BandLocked())
            MoveBand(-1);
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        if (!BandLocked())
            MoveBand(1);
        break;
    default:
        event.Skip();
    }
}
