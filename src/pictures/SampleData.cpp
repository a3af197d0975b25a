/*
 * Brings a file's sample values into memory for full-depth work: whole frames, windows of rows
 * (unturned or turned), streak straightening, SER stacking, and pictures made from samples. FITS
 * images and SER frames are read a window of rows at a time through SampleRowReader, which keeps
 * the file open between reads; any other picture is decoded whole once and copied from. Frames,
 * rows, pictures and stacks are built in locals and moved into the caller's outputs only at the
 * end. Failures set `error` and return 1; a cancelled stack returns 2.
 */
#include "pictures/SampleData.h"

#include "core/frames/Stretch.h"
#include "pictures/ProfilePipeline.h"
#include "sources/FitsImage.h"
#include "sources/SerFile.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The one text every failed allocation here reports, whether a throwing resize, a failed Allocate
// or an empty result.
constexpr const char* kOutOfMemory = "Out of memory!";

} // namespace

// Works on a local frame, so `samples` keeps its old contents on any refusal; `frame` is checked
// only for SER videos and plain pictures, and a FITS image gives its one image whatever `frame`
// is.
int LoadSampleFrame(const std::string& path, int frame, SampleFrame& samples, std::string& error) {
    SampleFrame loaded;
    switch (ClassifyPictureName(path)) {
    case PictureKind::Ser: {
        SerFile ser;
        if (!ser.Open(path)) {
            error = ser.error;
            return 1;
        }
        // With 100 frames, a `frame` of 100 or -1 is refused with the text "frames 0 to 99".
        if (frame < 0 || frame >= ser.FrameCount()) {
            error = "Frame " + std::to_string(frame) + " is not in the video (frames 0 to " +
                    std::to_string(ser.FrameCount() - 1) + ").";
            return 1;
        }
        ser.frameIndex = frame - 1;
        std::vector<std::uint8_t> rgb;
        // FrameSamples runs only after ReadNextFrame succeeded; the 8-bit rgb is not kept, only
        // the samples, and either failure reports the video's own text.
        if (ser.ReadNextFrame(rgb) != 0 || ser.FrameSamples(loaded.values) != 0) {
            error = ser.error;
            return 1;
        }
        loaded.width = ser.Width();
        loaded.height = ser.Height();
        break;
    }
    case PictureKind::Fits: {
        FitsImage fits;
        fits.Init(path);
        // ReadSamples runs only when the header was read, and the header supplies the width and
        // height taken below.
        if (fits.ReadHeader() != 0 || fits.ReadSamples(loaded.values) != 0) {
            error = fits.error;
            return 1;
        }
        loaded.width = fits.width;
        loaded.height = fits.height;
        break;
    }
    case PictureKind::Picture: {
        // A decoded picture has only frame 0; any other number is refused before the file is
        // decoded.
        if (frame != 0) {
            error = "Only SER videos have more than one frame.";
            return 1;
        }
        Picture picture;
        if (DecodePictureFile(path, picture, error) != 0) {
            return 1;
        }
        loaded = SamplesFromRgb(picture.Data(), picture.Width(), picture.Height());
        // An empty frame from SamplesFromRgb is taken as a failed allocation.
        if (loaded.IsEmpty()) {
            error = kOutOfMemory;
            return 1;
        }
        break;
    }
    case PictureKind::Unsupported:
        error = kUnsupportedFormatMessage;
        return 1;
    }
    samples = std::move(loaded);
    return 0;
}

// A SER frame without full depth gives false, so its 8-bit picture is summed; a FITS image with
// BITPIX 16 gives false, with -32 or 8 true; any kind with `fullDepth` gives true.
bool ProfileSumsSamples(PictureKind kind, int bitDepth, bool fullDepth) {
    return fullDepth || (kind == PictureKind::Fits && bitDepth != 16);
}

int ExtractFileProfile(const std::string& path, int frame, const SampleBand* band, bool fullDepth,
                       bool subtractBackground, float backgroundFraction, SampleProfile& profile,
                       SampleBand& usedBand, std::string& error) {
    const PictureKind kind = ClassifyPictureName(path);
    int bitDepth = 0;
    // Only a FITS image without full depth needs its BITPIX, so only then is its header read;
    // otherwise bitDepth stays 0, which ProfileSumsSamples does not look at in those cases.
    if (kind == PictureKind::Fits && !fullDepth) {
        FitsImage fits;
        fits.Init(path);
        if (fits.ReadHeader() != 0) {
            error = fits.error;
            return 1;
        }
        bitDepth = fits.bitpix;
    }
    if (ProfileSumsSamples(kind, bitDepth, fullDepth)) {
        // Only the band's and the sky's rows are read.
        SampleRows rows;
        if (LoadSampleBandRows(path, frame, band, subtractBackground, rows, usedBand, error) != 0) {
            return 1;
        }
        return ExtractSampleProfile(rows, usedBand, subtractBackground, backgroundFraction,
                                    profile);
    }
    // The picture path: the band's rows of the 8-bit picture, summed by ExtractProfile.
    PictureRows rows;
    if (LoadBandRows(path, frame, band, subtractBackground, rows, usedBand, error) != 0) {
        return 1;
    }
    return ExtractProfile(rows, usedBand, subtractBackground, backgroundFraction, profile);
}

namespace {

// A frame's samples read a window of rows at a time: from the disk for a FITS image or a SER
// frame, from the whole decoded picture otherwise.
class SampleRowReader {
public:
    // Opens the file and learns the frame's size; the refusals and texts of LoadSampleFrame
    // followed by LoadPictureFile.
    int Open(const std::string& path, int frame, std::string& error) {
        // Must come before Read, since it fixes kind_, frame_, width and height, which Read uses.
        // A SER video or FITS image stays open in ser_ or fits_ for later reads; any other picture
        // is decoded whole into whole_ now and held for the reader's life.
        kind_ = ClassifyPictureName(path);
        frame_ = frame;
        if (kind_ != PictureKind::Ser && kind_ != PictureKind::Fits) {
            if (LoadSampleFrame(path, frame, whole_, error) != 0) {
                return 1;
            }
            width = whole_.width;
            height = whole_.height;
            return 0;
        }
        PictureInfo found;
        if (OpenFileRows(path, frame, ser_, fits_, found, error) != 0) {
            return 1;
        }
        width = found.width;
        height = found.height;
        return 0;
    }

    // Rows first ... first + count - 1 into `values` (resized to width * count).
    int Read(int first, int count, std::vector<float>& values, std::string& error) {
        // The product is taken in size_t so a large frame cannot overflow int: width 6000 and
        // count 500 ask 3,000,000 floats. `first` and `count` must lie within the frame's rows.
        const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(count);
        try {
            values.resize(n);
        } catch (const std::bad_alloc&) {
            error = kOutOfMemory;
            return 1;
        }
        if (kind_ == PictureKind::Ser) {
            std::vector<std::uint8_t> raw;
            if (ser_.ReadFrameSamples(frame_, first, count, values.data(), n, raw) != 0) {
                error = ser_.error;
                return 1;
            }
        } else if (kind_ == PictureKind::Fits) {
            if (fits_.ReadSampleRows(first, count, values.data(), n) != 0) {
                error = fits_.error;
                return 1;
            }
        } else {
            // A decoded picture is copied out of whole_ from row `first`: first 10 of a 640-wide
            // frame starts at value 6400.
            std::copy_n(whole_.values.begin() +
                            static_cast<std::ptrdiff_t>(first) * static_cast<std::ptrdiff_t>(width),
                        n, values.begin());
        }
        return 0;
    }

    // Set by Open; 0 until then.
    int width = 0;
    int height = 0;

private:
    // Unsupported until Open classifies the file; Read's last branch serves every kind but Ser and
    // Fits.
    PictureKind kind_ = PictureKind::Unsupported;
    int frame_ = 0;
    SerFile ser_;
    FitsImage fits_;
    SampleFrame whole_;
};

} // namespace

// When NeededRows leaves first above last (band and sky miss the frame), `rows` comes back with no
// values and rowCount 0, yet the call returns 0; ExtractSampleProfile then gives 1.
int LoadSampleBandRows(const std::string& path, int frame, const SampleBand* band,
                       bool subtractBackground, SampleRows& rows, SampleBand& usedBand,
                       std::string& error) {
    SampleRowReader reader;
    if (reader.Open(path, frame, error) != 0) {
        return 1;
    }
    SampleRows window;
    window.width = reader.width;
    window.height = reader.height;
    // `usedBand` is written before the rows are read, so it changes even when the read below
    // fails.
    usedBand = band != nullptr ? *band : CentredBand(window.height);
    int first = 0;
    int last = -1;
    SampleProfile::NeededRows(window.height, usedBand.top, usedBand.bottom, subtractBackground,
                              first, last);
    if (first <= last) {
        window.firstRow = first;
        window.rowCount = last - first + 1;
        if (reader.Read(first, window.rowCount, window.values, error) != 0) {
            return 1;
        }
    }
    rows = std::move(window);
    return 0;
}

int LoadTurnedSampleBandRows(const std::string& path, int frame, double degrees,
                             const SampleBand* band, bool bandOnTurned, bool subtractBackground,
                             SampleRows& rows, SampleBand& usedBand, std::string& error) {
    // An angle of exactly 0 takes the unturned path; any other angle, however small, turns.
    if (degrees == 0.0) {
        return LoadSampleBandRows(path, frame, band, subtractBackground, rows, usedBand, error);
    }
    SampleRowReader reader;
    if (reader.Open(path, frame, error) != 0) {
        return 1;
    }
    const FrameTurn turn = TurnGeometry(reader.width, reader.height, degrees);
    // The default band is centred on the original height, not the turned one.
    SampleBand used = band != nullptr ? *band : CentredBand(reader.height);
    if (!bandOnTurned) {
        // The band follows the content: it moves as the frame's centre row does.
        double x = 0.0;
        double y = 0.0;
        // Where the frame's centre lands after the turn; the band moves by that row's change,
        // truncated toward zero: a 1000-row frame whose centre row 500 lands at y 512.7 moves its
        // band down 12 rows.
        turn.Forward(reader.width / 2, reader.height / 2, x, y);
        used = ShiftBand(used, static_cast<int>(y) - reader.height / 2);
    }
    SampleRows window;
    window.width = turn.width;
    window.height = turn.height;
    int first = 0;
    int last = -1;
    // Rows are chosen on the turned height, then traced back to the original rows they read.
    SampleProfile::NeededRows(turn.height, used.top, used.bottom, subtractBackground, first, last);
    if (first <= last) {
        window.firstRow = first;
        window.rowCount = last - first + 1;
        int sourceFirst = 0;
        int sourceLast = -1;
        SourceRowsOfTurn(turn, reader.height, first, last, sourceFirst, sourceLast);
        std::vector<float> source;
        try {
            // The turned window is allocated before any read, so it exists even when no original
            // row is needed and it is then filled with zeros.
            window.values.resize(static_cast<std::size_t>(turn.width) *
                                 static_cast<std::size_t>(window.rowCount));
        } catch (const std::bad_alloc&) {
            error = kOutOfMemory;
            return 1;
        }
        if (sourceFirst <= sourceLast) {
            if (reader.Read(sourceFirst, sourceLast - sourceFirst + 1, source, error) != 0) {
                return 1;
            }
            // Only original rows sourceFirst ... sourceLast were read, so TurnedRows is told where
            // they start in the frame.
            TurnedRows(source.data(), sourceFirst, reader.width, reader.height, turn, first,
                       window.rowCount, window.values.data());
        } else {
            std::fill(window.values.begin(), window.values.end(), 0.f);
        }
    }
    // Unlike the unturned path, usedBand is set only once everything succeeded.
    usedBand = used;
    rows = std::move(window);
    return 0;
}

int StraightenFile(const std::string& path, int frame, StraightenResult& result,
                   std::string& error) {
    SampleRowReader reader;
    if (reader.Open(path, frame, error) != 0) {
        return 1;
    }
    // Blocks of rows of about a megabyte: few reads, little memory.
    const int block = std::max(1, std::min(reader.height, (1 << 18) / std::max(1, reader.width)));
    StreakColumns columns;
    std::vector<float> rows;
    try {
        // The columns are allocated before any reading, so their failure costs no file reads.
        columns = ChooseStreakColumns(reader.width, reader.height);
    } catch (const std::bad_alloc&) {
        error = kOutOfMemory;
        return 1;
    }
    // `rows` is reused by every block, and each block's first row tells GatherStreakColumns where
    // it lies; height 100 with block 64 reads 64 then 36 rows.
    for (int first = 0; first < reader.height; first += block) {
        const int count = std::min(block, reader.height - first);
        if (reader.Read(first, count, rows, error) != 0) {
            return 1;
        }
        GatherStreakColumns(rows.data(), first, count, columns);
    }
    // `result` is written only after every block was read.
    result = Straighten(columns);
    return 0;
}

int ExtractSampleProfile(const SampleRows& rows, SampleBand band, bool subtractBackground,
                         float backgroundFraction, SampleProfile& profile) {
    // An empty window (the band missed the frame) returns 1 without touching the profile.
    if (rows.values.empty()) {
        return 1;
    }
    return profile.ExtractSampleRows(rows.values.data(), rows.firstRow, rows.rowCount, rows.width,
                                     rows.height, band.top, band.bottom, subtractBackground,
                                     backgroundFraction);
}

// Empty samples are reported as out of memory, like a failed Allocate. At 8 bits or less a finite
// value is rounded and held to 0 ... 255 (200.6 gives 201, -3 gives 0, 300 gives 255) and NaN or
// infinity gives 0; each grey fills all three channels.
int PictureOfSamples(const SampleFrame& samples, int bitDepth, Picture& picture,
                     std::string& error) {
    Picture made;
    if (samples.IsEmpty() || !made.Allocate(samples.width, samples.height)) {
        error = kOutOfMemory;
        return 1;
    }
    std::uint8_t* out = made.Data();
    for (const float v : samples.values) {
        std::uint8_t grey = 0;
        if (bitDepth > 8) {
            grey = FitsImage::GreyFromPhysical(v);
        } else if (std::isfinite(v)) {
            grey = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 255.f)));
        }
        out[0] = out[1] = out[2] = grey;
        out += 3;
    }
    picture = std::move(made);
    return 0;
}

// The plain mean: default StackSettings, no rejection and no prepare.
int StackSerVideo(const std::string& path, SampleFrame& stacked, std::vector<FrameShift>& shifts,
                  int& bitDepth, std::string& error, const StackProgress& progress) {
    return StackSerVideo(path, stacked, shifts, bitDepth, error, progress, StackSettings{});
}

namespace {

// The second reading of a rejecting stack: every frame's rows, a block at a time, moved by its
// shift and combined per pixel; progress goes on from the first reading (frameCount of 2 *
// frameCount steps).
int CombineShiftedFrames(SerFile& ser, const std::vector<FrameShift>& measured,
                         const StackSettings& settings, SampleFrame& result, std::string& error,
                         const StackProgress& progress) {
    // The shifts from the first reading fix the frame count, and BlockCombiner chooses how many
    // output rows a block holds from the byte budget.
    const int width = ser.Width();
    const int height = ser.Height();
    const int frameCount = static_cast<int>(measured.size());
    BlockCombiner combiner;
    if (!combiner.Start(width, height, frameCount, settings.rejection, settings.budgetBytes)) {
        error = kOutOfMemory;
        return 1;
    }
    std::vector<float> window;
    std::vector<std::uint8_t> raw;
    while (!combiner.Done()) {
        const int first = combiner.FirstRow();
        const int count = combiner.RowCount();
        for (int k = 0; k < frameCount; ++k) {
            const FrameShift shift = measured[static_cast<std::size_t>(k)];
            int sourceFirst = 0;
            int sourceLast = -1;
            // The original rows of frame k that its shift moves into block rows first ... first +
            // count - 1; sourceCount is held at 0 when ShiftedSourceRows gives none.
            ShiftedSourceRows(height, shift, first, first + count - 1, sourceFirst, sourceLast);
            const int sourceCount = std::max(sourceLast - sourceFirst + 1, 0);
            if (sourceCount > 0) {
                try {
                    window.resize(static_cast<std::size_t>(width) *
                                  static_cast<std::size_t>(sourceCount));
                } catch (const std::bad_alloc&) {
                    error = kOutOfMemory;
                    return 1;
                }
                if (ser.ReadFrameSamples(k, sourceFirst, sourceCount, window.data(), window.size(),
                                         raw) != 0) {
                    error = ser.error;
                    return 1;
                }
                // prepare runs on these rows as it did in the first reading, so the combined
                // values are the same calibrated values the shifts were measured on.
                if (settings.prepare) {
                    settings.prepare(window.data(), sourceFirst, sourceCount);
                }
            }
            // Each frame's moved rows go to its own slot of the combiner; every slot is filled
            // before Combine works per pixel across them.
            ShiftedRows(window.data(), sourceFirst, width, height, shift, first, count,
                        combiner.Fill(k));
        }
        combiner.Combine();
        // Progress continues from the first reading: 100 frames, 1000 rows and the next block at
        // row 250 give 100 + 100 * 250 / 1000 = 125 of 200; the product is taken in long long, and
        // the final block reports 200.
        const int rowsDone = combiner.Done() ? height : combiner.FirstRow();
        const int done =
            frameCount + static_cast<int>(static_cast<long long>(frameCount) * rowsDone / height);
        // A cancel returns 2 before Take, so `result` is left as it was.
        if (progress && !progress(done, 2 * frameCount)) {
            error = kStackCancelledMessage;
            return 2;
        }
    }
    result = combiner.Take();
    return 0;
}

} // namespace

int StackSerVideo(const std::string& path, SampleFrame& stacked, std::vector<FrameShift>& shifts,
                  int& bitDepth, std::string& error, const StackProgress& progress,
                  const StackSettings& settings) {
    // Checked on the name before the file is opened.
    if (ClassifyPictureName(path) != PictureKind::Ser) {
        error = kStackNeedsVideoMessage;
        return 1;
    }
    SerFile ser;
    if (!ser.Open(path)) {
        error = ser.error;
        return 1;
    }
    // The frames the file holds, as info reports them: a header may promise more (up to 2^31 - 1)
    // than were ever written.
    const int frameCount = ser.FramesInFile();
    const bool rejecting = settings.rejection != StackRejection::None;
    // Twice the frames when they are read twice.
    const int steps = rejecting ? 2 * frameCount : frameCount;
    FrameStacker stacker;
    std::vector<float> frame;
    std::vector<std::uint8_t> raw;
    std::vector<FrameShift> measured;
    FrameProfiles reference;
    FrameProfiles profiles;
    try {
        // A file with no frames written is also refused with kOutOfMemory; the mean's buffers are
        // started only for a plain mean, a rejecting stack combining in CombineShiftedFrames
        // instead.
        if (frameCount < 1 || (!rejecting && !stacker.Start(ser.Width(), ser.Height()))) {
            error = kOutOfMemory;
            return 1;
        }
        frame.resize(static_cast<std::size_t>(ser.Width()) *
                     static_cast<std::size_t>(ser.Height()));
        // Every shift starts default-made, and frame 0's entry is never measured, so it keeps that
        // value.
        measured.resize(static_cast<std::size_t>(frameCount));
    } catch (const std::bad_alloc&) {
        error = kOutOfMemory;
        return 1;
    }
    // The first reading, in order: each frame whole, prepared, profiled and measured against frame
    // 0, which must come first since every later shift needs `reference`.
    for (int k = 0; k < frameCount; ++k) {
        if (ser.ReadFrameSamples(k, 0, ser.Height(), frame.data(), frame.size(), raw) != 0) {
            error = ser.error;
            return 1;
        }
        if (settings.prepare) {
            settings.prepare(frame.data(), 0, ser.Height());
        }
        // Frame 0 is the reference: only its profiles are kept.
        ProfilesOf(frame.data(), ser.Width(), ser.Height(), k == 0 ? reference : profiles);
        if (k > 0) {
            measured[static_cast<std::size_t>(k)] = MeasureShift(reference, profiles);
        }
        if (!rejecting) {
            // A plain mean adds each frame as soon as its shift is known, so only one frame's
            // samples are held at a time.
            stacker.Add(frame.data(), measured[static_cast<std::size_t>(k)]);
        }
        // Progress counts k + 1 of `steps`, so a rejecting stack reaches only half its steps here.
        if (progress && !progress(k + 1, steps)) {
            error = kStackCancelledMessage;
            return 2;
        }
    }
    // The frame buffers go before the result is made, so the peak is one frame lower.
    std::vector<float>().swap(frame);
    std::vector<std::uint8_t>().swap(raw);
    SampleFrame result;
    if (rejecting) {
        if (const int status =
                CombineShiftedFrames(ser, measured, settings, result, error, progress);
            status != 0) {
            return status;
        }
    } else {
        result = stacker.Mean();
    }
    // An empty result from either path is taken as a failed allocation.
    if (result.IsEmpty()) {
        error = kOutOfMemory;
        return 1;
    }
    // The outputs are written only here, after every step succeeded; bitDepth comes from the SER
    // header's pixel depth.
    stacked = std::move(result);
    shifts = std::move(measured);
    bitDepth = ser.header.pixelDepth;
    return 0;
}

int StretchedPicture(PictureView picture, const SampleFrame* samples, Picture& shown,
                     std::string& error) {
    Picture made;
    if (picture.Empty() || !made.Allocate(picture.width, picture.height)) {
        error = kOutOfMemory;
        return 1;
    }
    // The samples are used only when they match the picture's size and hold values; otherwise the
    // picture's own RGB is copied and stretched in place.
    if (samples != nullptr && samples->width == picture.width &&
        samples->height == picture.height && !samples->IsEmpty()) {
        StretchFrameToRgb(*samples, StretchCurve::Asinh, made.Data());
    } else {
        std::copy_n(picture.rgb, made.Size(), made.Data());
        StretchRgbInPlace(made.Data(), made.Width(), made.Height(), StretchCurve::Asinh);
    }
    shown = std::move(made);
    return 0;
}
