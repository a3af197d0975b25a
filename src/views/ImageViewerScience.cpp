// The image panel's work on the frame's own samples: full-depth profiles, the display stretch,
// straightening and stacking. The arithmetic lives in core/ and pictures/; this file keeps the
// panel's picture, band and samples in step.
#include "views/ImageViewer.h"

#include "core/calibration/SampleProfile.h"
#include "core/frames/ImageViewGeometry.h"
#include "core/frames/Straighten.h"
#include "core/settings/AppSettings.h"
#include "pictures/CameraNoise.h"
#include "pictures/ProfilePipeline.h"
#include "pictures/Reduction.h"
#include "pictures/SampleData.h"
#include "views/CancellableWork.h"
#include "views/ToolkitPictures.h"
#include "views/ViewerHosts.h"

#include <wx/utils.h>

#include <algorithm>
#include <memory>

#ifdef __GLIBC__
#include <malloc.h>
#endif

// Resets every sample cache to unread for the given source, so the next RawSamples call reads
// afresh. Alignment shifts survive only when the new source is a stack, because ExtractFullDepth
// counts them as frames averaged. Turned samples and the stretched picture are dropped last, since
// they derive from the samples.
void ImageViewer::ForgetSamples(SampleSource source) {
    sampleSource_ = source;
    sumsSamples_ = false;
    samplePath_.clear();
    samplesRead_ = false;
    samples_ = SampleFrame{};
    processedMade_ = false;
    processed_ = SampleFrame{};
    if (source != SampleSource::Stacked)
        stackShifts_.clear();
    ForgetTurnedSamples();
}

// The turned samples and the stretched picture follow from the loaded samples and the rotation.
// Clearing them makes ShownSamples and GetShownPicture rebuild them on their next call.
void ImageViewer::ForgetTurnedSamples() {
    turnedSamplesMade_ = false;
    turnedSamples_ = SampleFrame{};
    stretched_ = wxImage();
}

// Samples made by ApplyProcessing (reduced or cleaned) come before the raw ones; nullptr when
// neither fits the picture.
const SampleFrame* ImageViewer::LoadedSamples() {
    if (processedMade_)
        return &processed_;
    return RawSamples();
}

// Reads at most once per ForgetSamples. The read flag is set before the read, so a failed read is
// not retried on every call, and the size check below turns its result into nullptr.
const SampleFrame* ImageViewer::RawSamples() {
    if (!samplesRead_) {
        samplesRead_ = true;
        std::string error;
        switch (sampleSource_) {
        case SampleSource::Fits:
            // A failed read is logged once, here; the size test below decides whether anything
            // usable is left.
            if (LoadSampleFrame(samplePath_, 0, samples_, error) != 0)
                host_->LogMessage(error);
            break;
        case SampleSource::Ser:
            // The reader still holds the frame on show: it was the last one read.
            samples_.width = ser_ ? ser_->Width() : 0;
            samples_.height = ser_ ? ser_->Height() : 0;
            // With no reader or a failed read, the frame is emptied so the size check returns
            // nullptr.
            if (!ser_ || ser_->FrameSamples(samples_.values) != 0)
                samples_ = SampleFrame{};
            break;
        case SampleSource::Picture:
            if (original_.IsOk())
                samples_ = SamplesFromRgb(original_.GetData(), original_.GetWidth(),
                                          original_.GetHeight());
            break;
        // A stack's samples are put in place by StackVideo, which also marks them read; None has
        // nothing to read.
        case SampleSource::Stacked:
        case SampleSource::None:
            break;
        }
    }
    // Samples of another size than the picture (a file changed since) are of no use.
    if (samples_.IsEmpty() || samples_.width != original_.GetWidth() ||
        samples_.height != original_.GetHeight())
        return nullptr;
    return &samples_;
}

// Samples in the orientation of image_. Unturned, the loaded samples already match. Otherwise they
// are turned once and cached, and a turned frame whose size differs from the turned picture is
// refused rather than used out of step.
const SampleFrame* ImageViewer::ShownSamples() {
    const SampleFrame* loaded = LoadedSamples();
    if (loaded == nullptr)
        return nullptr;
    if (rotation_ == 0.0)
        return loaded;
    if (!turnedSamplesMade_) {
        turnedSamplesMade_ = true;
        turnedSamples_ = TurnFrame(*loaded, rotation_);
    }
    if (turnedSamples_.width != image_.GetWidth() || turnedSamples_.height != image_.GetHeight())
        return nullptr;
    return &turnedSamples_;
}

// Builds the profile from the band's rows of the shown samples. It returns false when no samples
// are in step with the picture. Plain extraction is used unless optimal or two-sided sky
// extraction is on, and those also need the camera's noise model.
bool ImageViewer::ExtractFullDepth() {
    const SampleFrame* samples = ShownSamples();
    if (samples == nullptr)
        return false;
    if (!optimal_ && !twoSidedSky_) {
        profile_->ExtractSamples(samples->values.data(), samples->width, samples->height, band_.top,
                                 band_.bottom, subtractBackground_,
                                 settings_->backgroundRemovalPercentage);
        return true;
    }
    ExtractionMethod method;
    method.optimal = optimal_;
    method.twoSidedSky = twoSidedSky_;
    // The noise model is filled from the light's path and the configured gain and read noise.
    TakeCameraNoise(light_.path, settings_->cameraGain, settings_->cameraReadNoise, method);
    if (light_.stacked)
        method.framesAveraged = std::max(1, static_cast<int>(stackShifts_.size()));
    profile_->ExtractSamples(samples->values.data(), samples->width, samples->height, band_.top,
                             band_.bottom, subtractBackground_,
                             settings_->backgroundRemovalPercentage, method);
    return true;
}

FrameProcessing ImageViewer::Processing() const {
    FrameProcessing processing;
    processing.masters = masters_.get();
    // A stack has left out each pixel's outliers already.
    processing.cleanCosmics = cleanCosmics_ && !light_.stacked;
    return processing;
}

// True when the profile must come from the samples rather than from the picture's bytes: any of
// full depth, processed samples, or a noise-aware extraction.
bool ImageViewer::SumsSamples() const {
    return fullDepth_ || sumsSamples_ || processedMade_ || optimal_ || twoSidedSky_;
}

// Always starts again from original_, so repeated calls never reduce twice. Raw samples are read
// only when some processing is active. Processed samples are adopted only when both processing and
// the picture made from them succeed. The picture is then turned again, and turned samples made
// from the previous samples are dropped.
int ImageViewer::ApplyProcessing(std::string& error) {
    processedMade_ = false;
    processed_ = SampleFrame{};
    loaded_ = original_;
    const FrameProcessing processing = Processing();
    const SampleFrame* raw = processing.IsActive() ? RawSamples() : nullptr;
    int status = 0;
    if (raw != nullptr) {
        // Raw samples are unturned, so the band drawn on the turned picture is mapped back onto
        // them.
        const SampleBand band = BandOnUnturnedFrame(band_, raw->width, raw->height, rotation_);
        SampleFrame made;
        status = ProcessLightFrame(light_.path, light_.frame, *raw, processing, band, made,
                                   cleanedPixels_, error);
        Picture picture;
        if (status == 0 &&
            PictureOfProcessedSamples(made, light_.kind, light_.bitDepth, picture, error) == 0) {
            processed_ = std::move(made);
            processedMade_ = true;
            // Remembers which band the processing was done for.
            processedBand_ = band_;
            loaded_ = AdoptPicture(std::move(picture));
        }
    }
    if (!TurnLoadedPicture(rotation_, image_, centre_)) {
        rotation_ = 0.0; // no memory for the turned picture: show it unturned
        TurnLoadedPicture(0.0, image_, centre_);
    }
    ForgetTurnedSamples();
    return status;
}

// On failure the masters are dropped and processing runs again with cosmic cleaning alone. The
// error is kept in refusal_ for ReportRefusal rather than shown here.
void ImageViewer::ApplyProcessingOrRefuse() {
    std::string error;
    if (ApplyProcessing(error) == 0)
        return;
    masters_.reset();
    std::string ignored;
    ApplyProcessing(ignored); // cleaning alone refuses nothing
    refusal_ = error;
}

// Reports a stored refusal once. It is moved out and cleared before the host is called, so a
// second call finds nothing.
void ImageViewer::ReportRefusal() {
    if (refusal_.empty())
        return;
    const std::string sentence = std::move(refusal_);
    refusal_.clear();
    host_->LogMessage(sentence);
    host_->ReductionRefused(sentence);
}

// Returns 0 without processing when no picture is shown; the masters are kept for the next one. A
// failure falls back to processing without masters, as ApplyProcessingOrRefuse does, but returns 1
// and leaves the error to the caller.
int ImageViewer::SetReduction(std::shared_ptr<const CalibrationMasters> masters,
                              std::string& error) {
    masters_ = std::move(masters);
    CompletePicture();
    if (!image_.IsOk())
        return 0;
    int status = 0;
    if (ApplyProcessing(error) != 0) {
        masters_.reset();
        std::string ignored;
        ApplyProcessing(ignored);
        status = 1;
    }
    // Rebuilt after processing so the profile comes from the new samples.
    BandChanged();
    return status;
}

// The extraction method affects only the profile, so the band is rebuilt without processing again.
void ImageViewer::SetExtraction(bool optimal, bool twoSidedSky) {
    optimal_ = optimal;
    twoSidedSky_ = twoSidedSky;
    CompletePicture();
    if (image_.IsOk())
        BandChanged();
}

void ImageViewer::SetCleanCosmics(bool on) {
    cleanCosmics_ = on;
    CompletePicture();
    if (!image_.IsOk())
        return;
    // Cleaning changes the samples themselves, so the frame is processed again; a refusal waits in
    // refusal_.
    ApplyProcessingOrRefuse();
    BandChanged();
}

// The stretched picture is cached until SetStretch or ForgetTurnedSamples clears it. If stretching
// fails, the plain picture is returned and nothing is cached, so the next call tries again.
const wxImage& ImageViewer::GetShownPicture() {
    CompletePicture();
    if (!stretch_ || !image_.IsOk())
        return image_;
    if (!stretched_.IsOk()) {
        Picture shown;
        std::string error;
        // A decoded picture is stretched in its own colours; frames from their samples.
        const SampleFrame* samples =
            sampleSource_ == SampleSource::Picture ? nullptr : ShownSamples();
        if (StretchedPicture(ViewOfImage(image_), samples, shown, error) != 0)
            return image_;
        stretched_ = AdoptPicture(std::move(shown));
    }
    return stretched_;
}

void ImageViewer::SetFullDepth(bool on) {
    fullDepth_ = on;
    CompletePicture();
    if (image_.IsOk())
        BandChanged();
}

void ImageViewer::SetStretch(bool on) {
    stretch_ = on;
    // The cached stretch belongs to the old setting; a repaint is enough to build the new one.
    stretched_ = wxImage();
    Refresh();
}

// Measures the streak on unturned samples (the loaded ones, or samples made from loaded_'s RGB
// when there are none). The turn found therefore replaces any earlier rotation instead of adding
// to it. The band found with the streak becomes the new band.
int ImageViewer::Straighten(std::string& error) {
    CompletePicture();
    if (!image_.IsOk()) {
        error = "Please load a spectrum picture first.";
        return 1;
    }
    wxBusyCursor busy;
    const SampleFrame* samples = LoadedSamples();
    SampleFrame fromPicture;
    if (samples == nullptr) {
        fromPicture = SamplesFromRgb(loaded_.GetData(), loaded_.GetWidth(), loaded_.GetHeight());
        samples = &fromPicture;
    }
    const StraightenResult found = ::Straighten(*samples);
    if (!found.found) {
        error = kNoStreakMessage;
        return 1;
    }
    // Starts from 0, not rotation_, because the angle was measured on the unturned frame.
    const double total = AddTurn(0.0, found.degrees);
    wxPoint centre;
    wxImage turned;
    if (!TurnLoadedPicture(total, turned, centre)) {
        error = "Out of memory!";
        return 1;
    }
    // Shifts the placement by how far the turn moved the centre: from (500, 300) to (520, 310)
    // shifts it by (20, 10).
    placement_ = PlacementAfterRotation(placement_, centre.x - centre_.x, centre.y - centre_.y);
    image_ = turned;
    centre_ = centre;
    rotation_ = total;
    ForgetTurnedSamples();
    // Keeps the streak's band within the turned picture's height.
    band_ = KeepBandInside(found.band.band, image_.GetHeight());
    BandChanged();
    return 0;
}

namespace {

// Gives the heap's free pages back to the system: a stack's buffers are large, and the
// allocator would otherwise keep them for the life of the program.
void ReturnFreeMemory() {
#ifdef __GLIBC__
    // A pad of 0 leaves no spare free memory at the top of the heap.
    malloc_trim(0);
#endif
}

} // namespace

// Needs a video with a frame on show. The whole file is stacked under a progress dialog. Status 2
// means cancelled, and any other nonzero status means failure. On success the video is closed and
// the stack takes its place as samples already read, so RawSamples never reads them again.
int ImageViewer::StackVideo(std::string& error) {
    CompletePicture();
    if (!ser_ || !showingSerFrame_) {
        error = kStackNeedsVideoMessage;
        return 1;
    }
    const std::string path = ser_->path;
    // Copies taken so the work uses the path and band as they were when it began.
    const SampleBand band = band_;
    // The frames are read and added on their own thread; this one keeps the window drawn and
    // shows how far it got, with Cancel.
    SampleFrame stacked;
    std::vector<FrameShift> shifts;
    int depth = 0;
    std::string stackError;
    const int status = RunCancellable(
        wxGetTopLevelParent(this), "Stack", "Aligning and adding the video's frames.",
        ser_->FrameCount(), [&](const WorkProgress& progress) {
            // With cosmic cleaning on, each pixel's outliers among the frames are left out.
            if (cleanCosmics_)
                return StackReducedSerVideo(path, CalibrationMasters{}, band,
                                            StackRejection::SigmaClip, stacked, shifts, depth,
                                            stackError, progress);
            return StackSerVideo(path, stacked, shifts, depth, stackError, progress);
        });
    if (status == 2) {
        // Cancelled by the user: the video stays on show, nothing to report.
        stacked = SampleFrame{};
        // The stack is emptied first so its memory can be returned.
        ReturnFreeMemory();
        return 0;
    }
    Picture picture;
    if (status != 0 || PictureOfSamples(stacked, depth, picture, stackError) != 0) {
        error = stackError;
        stacked = SampleFrame{};
        ReturnFreeMemory();
        return 1;
    }
    // From here on the stack behaves as a loaded FITS image of the same file.
    CloseVideo();
    ForgetSamples(SampleSource::Stacked);
    // Set only after ForgetSamples, which would otherwise clear them.
    samples_ = std::move(stacked);
    samplesRead_ = true;
    stackShifts_ = std::move(shifts);
    // Marked as stacked: Processing then skips cosmic cleaning, and ExtractFullDepth counts the
    // frames averaged.
    light_ = LightSource{PictureKind::Ser, depth, path, 0, true};
    const wxImage shown = AdoptPicture(std::move(picture));
    // The stack's picture is written under the name used for converted frames.
    WriteTemporaryPicture("temp_fits.png", shown);
    ShowPicture(shown, wxString::FromUTF8(path.c_str()), true, true, -1, -1);
    ReturnFreeMemory();
    return 0;
}
