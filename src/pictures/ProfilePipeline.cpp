/*
 * Reads pictures of the supported kinds into 8-bit RGB and cuts out the rows a profile band needs.
 * The file name picks the kind: SER and FITS go through their own readers, other pictures through
 * a decoder installed with SetPictureDecoder and read through an atomic. LoadPictureFile loads a
 * whole frame, while LoadBandRows and LoadTurnedBandRows open a PictureRowReader and read only the
 * rows SampleProfile::NeededRows asks for (for a turn, the source rows SourceRowsOfPictureTurn
 * names) into a PictureRows window. ExtractProfile works on a whole picture or on such a window.
 */
#include "pictures/ProfilePipeline.h"

#include "core/frames/ImageViewGeometry.h"
#include "pictures/PictureRotation.h"
#include "sources/FitsImage.h"
#include "sources/SerFile.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace {

// Null until SetPictureDecoder runs; atomic so installing on one thread and reading on another do
// not race.
std::atomic<PictureDecoder> installedDecoder{nullptr};

std::string QuotedPathMessage(const char* what, const std::string& path) {
    return std::string(what) + " '" + path + "'.";
}

// Opens a SER video and notes its size, frame count and depth in `found`.
int OpenSerVideo(const std::string& path, SerFile& ser, PictureInfo& found, std::string& error) {
    if (!ser.Open(path)) {
        error = ser.error;
        return 1;
    }
    found.width = ser.Width();
    found.height = ser.Height();
    // frameCount gets the frames the file holds and headerFrameCount the header's count;
    // OpenFileRows refuses a frame between the two as a file that ends early.
    found.frameCount = ser.FramesInFile();
    found.headerFrameCount = ser.FrameCount();
    found.bitDepth = ser.header.pixelDepth;
    return 0;
}

// Reads a FITS header and notes its size and sample width in `found`.
int ReadFitsHeader(const std::string& path, FitsImage& fits, PictureInfo& found,
                   std::string& error) {
    fits.Init(path);
    if (fits.ReadHeader() != 0) {
        error = fits.error;
        return 1;
    }
    found.width = fits.width;
    found.height = fits.height;
    // bitDepth takes BITPIX as it stands, which FITS makes negative for floating-point data.
    found.bitDepth = fits.bitpix;
    return 0;
}

// The refusal of a frame number outside the video.
int RefuseFrame(int frame, int frameCount, std::string& error) {
    // e.g. frame 12 of a 10-frame video gives "Frame 12 is not in the video (frames 0 to 9)."
    error = "Frame " + std::to_string(frame) + " is not in the video (frames 0 to " +
            std::to_string(frameCount - 1) + ").";
    return 1;
}

} // namespace

// SER is checked before FITS and both before other picture names, so a name matching several takes
// the first.
PictureKind ClassifyPictureName(const std::string& path) {
    if (SerFile::IsSerName(path)) {
        return PictureKind::Ser;
    }
    if (FitsImage::IsFitsName(path)) {
        return PictureKind::Fits;
    }
    if (IsPictureName(path)) {
        return PictureKind::Picture;
    }
    return PictureKind::Unsupported;
}

void SetPictureDecoder(PictureDecoder decoder) {
    installedDecoder = decoder;
}

int ReadFitsPicture(FitsImage& fits, Picture& picture, std::string& error) {
    Picture fresh;
    // A zero RgbSize is reported as out of memory too; the buffer is only moved into `picture`
    // after the read succeeds, so a failure leaves the caller's picture as it was.
    if (fits.RgbSize() == 0 || !fresh.Allocate(fits.width, fits.height)) {
        error = "Out of memory!";
        return 1;
    }
    if (fits.ReadPixels(fresh.Data(), fresh.Size()) != 0) {
        error = fits.error;
        return 1;
    }
    picture = std::move(fresh);
    return 0;
}

int ReadNextSerPicture(SerFile& ser, Picture& picture, std::string& error) {
    Picture fresh;
    if (ser.RgbSize() == 0 || !fresh.Allocate(ser.Width(), ser.Height())) {
        error = "Out of memory!";
        return 1;
    }
    // Reads the frame after ser.frameIndex, which LoadPictureFile sets to pick a frame; a failure
    // leaves `picture` as it was.
    if (ser.ReadNextFrame(fresh.Data(), fresh.Size()) != 0) {
        error = ser.error;
        return 1;
    }
    picture = std::move(fresh);
    return 0;
}

int DecodePictureFile(const std::string& path, Picture& picture, std::string& error) {
    // Copied once so the null check and the call use the same function even if another one is
    // installed meanwhile.
    const PictureDecoder decoder = installedDecoder;
    if (decoder == nullptr) {
        error = QuotedPathMessage("Unable to load picture", path);
        return 1;
    }
    Picture fresh;
    if (decoder(path, fresh, error) != 0) {
        return 1;
    }
    picture = std::move(fresh);
    return 0;
}

int LoadPictureFile(const std::string& path, int frame, Picture& picture, std::string& error,
                    PictureInfo* info) {
    PictureInfo found;
    found.kind = ClassifyPictureName(path);
    found.frameCount = 1;
    // A frame other than 0 is refused for files that are not SER before any file is opened.
    if (found.kind != PictureKind::Ser && frame != 0) {
        error = "Only SER videos have more than one frame.";
        return 1;
    }
    Picture loaded;
    switch (found.kind) {
    case PictureKind::Ser: {
        SerFile ser;
        if (OpenSerVideo(path, ser, found, error) != 0) {
            return 1;
        }
        // Checked against the header's count from 0, so a negative frame is refused here too.
        if (frame < 0 || frame >= ser.FrameCount()) {
            return RefuseFrame(frame, ser.FrameCount(), error);
        }
        // The reader reads the frame after frameIndex at its place in the file, so a frame deep
        // in a long video is one read, not a walk through every frame before it.
        ser.frameIndex = frame - 1;
        if (ReadNextSerPicture(ser, loaded, error) != 0) {
            return 1;
        }
        break;
    }
    case PictureKind::Fits: {
        FitsImage fits;
        if (ReadFitsHeader(path, fits, found, error) != 0 ||
            ReadFitsPicture(fits, loaded, error) != 0) {
            return 1;
        }
        break;
    }
    case PictureKind::Picture:
        if (DecodePictureFile(path, loaded, error) != 0) {
            return 1;
        }
        // Decoded pictures are 8-bit RGB; SER and FITS took their depth from their headers.
        found.bitDepth = 8;
        break;
    case PictureKind::Unsupported:
        error = kUnsupportedFormatMessage;
        return 1;
    }
    // The size comes from the loaded picture, replacing what a header said.
    found.width = loaded.Width();
    found.height = loaded.Height();
    picture = std::move(loaded);
    if (info != nullptr) {
        *info = found;
    }
    return 0;
}

int OpenFileRows(const std::string& path, int frame, SerFile& ser, FitsImage& fits,
                 PictureInfo& info, std::string& error) {
    PictureInfo found;
    // Only opens and checks the file, reading no pixels; decoded picture kinds get the
    // unsupported-format text, as PictureRowReader loads those whole itself.
    found.kind = ClassifyPictureName(path);
    found.frameCount = 1;
    if (found.kind == PictureKind::Fits) {
        if (frame != 0) {
            error = "Only SER videos have more than one frame.";
            return 1;
        }
        if (ReadFitsHeader(path, fits, found, error) != 0) {
            return 1;
        }
    } else if (found.kind == PictureKind::Ser) {
        if (OpenSerVideo(path, ser, found, error) != 0) {
            return 1;
        }
        if (frame < 0 || frame >= ser.FrameCount()) {
            return RefuseFrame(frame, ser.FrameCount(), error);
        }
        if (frame >= ser.FramesInFile()) {
            // Refused as a whole-frame read refuses it, even if the rows asked for are there.
            error = "Unable to read frame " + std::to_string(frame) + " (frames 0 to " +
                    std::to_string(ser.FrameCount() - 1) + "): the file ends early.";
            return 1;
        }
    } else {
        error = kUnsupportedFormatMessage;
        return 1;
    }
    // `info` is written only when every check passed.
    info = found;
    return 0;
}

namespace {

// The rows of a file's 8-bit picture, read as asked: for a FITS image or a SER frame only the
// rows asked for are read and converted; a decoded picture is kept whole. Same refusals and
// texts as LoadPictureFile.
class PictureRowReader {
public:
    // Decoded pictures are loaded whole into whole_, while SER and FITS files are only opened so
    // Rows can read from ser_ or fits_; whether whole_ is empty tells the two paths apart.
    int Open(const std::string& path, int frame, std::string& error) {
        kind_ = ClassifyPictureName(path);
        frame_ = frame;
        if (kind_ != PictureKind::Ser && kind_ != PictureKind::Fits) {
            // Decoders give the whole picture anyway.
            if (LoadPictureFile(path, frame, whole_, error) != 0) {
                return 1;
            }
            width = whole_.Width();
            height = whole_.Height();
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

    // Rows first ... first + count - 1 (inside the picture), width * 3 bytes each: into
    // `read`, or, for a picture kept whole, a view of its own rows with `read` left empty.
    int Rows(int first, int count, Picture& read, const std::uint8_t*& rows, std::string& error) {
        if (!whole_.Empty()) {
            // RgbBytes(width, first) is the byte offset of row `first`, e.g. row 5 of a 100-wide
            // picture starts at byte 1500.
            rows = whole_.Data() + Picture::RgbBytes(width, first);
            return 0;
        }
        // A buffer of exactly `count` rows, so row 0 of `read` is picture row `first`.
        if (!read.Allocate(width, count)) {
            error = "Out of memory!";
            return 1;
        }
        if (kind_ == PictureKind::Ser) {
            if (ser_.ReadFrameRows(frame_, first, count, read.Data(), read.Size()) != 0) {
                error = ser_.error;
                return 1;
            }
        } else if (fits_.ReadRows(first, count, read.Data(), read.Size()) != 0) {
            error = fits_.error;
            return 1;
        }
        rows = read.Data();
        return 0;
    }

    // The picture whole when the decoder gave it (nothing read for FITS and SER).
    Picture TakeWhole() { return std::move(whole_); }

    int width = 0;
    int height = 0;

private:
    PictureKind kind_ = PictureKind::Unsupported;
    int frame_ = 0;
    SerFile ser_;
    FitsImage fits_;
    Picture whole_;
};

// Rows of a width x height picture turned by `degrees` about its centre that the band needs,
// from the picture's rows read by `read` (first, count, into `window`, pointing `rows` at
// them). The band (null: the centred band of the picture's height) moves with the content
// unless it already lies on the turned picture; `usedBand` receives it.
template <typename ReadRows>
int MakeTurnedBandRows(int width, int height, double degrees, const SampleBand* band,
                       bool bandOnTurned, bool subtractBackground, PictureRows& rows,
                       SampleBand& usedBand, std::string& error, ReadRows read) {
    // The turn is about the centre rounded down, e.g. (320, 240) for both 640 x 480 and 641 x 481.
    const PictureTurn turn = PictureTurnGeometry(width, height, degrees * kRotationRadiansPerDegree,
                                                 width / 2, height / 2);
    const SampleBand given = band != nullptr ? *band : CentredBand(height);
    // The centre point moves from centreY to centreY - offsetY: the band with it.
    const SampleBand used = bandOnTurned ? given : ShiftBand(given, -turn.offsetY);
    PictureRows window;
    window.width = turn.width;
    window.height = turn.height;
    int first = 0;
    int last = -1;
    // NeededRows names the turned rows the extraction reads for this band and background choice;
    // an empty range leaves the window without rows.
    SampleProfile::NeededRows(turn.height, used.top, used.bottom, subtractBackground, first, last);
    if (first <= last) {
        const int count = last - first + 1;
        if (!window.rows.Allocate(turn.width, count)) {
            error = "Out of memory!";
            return 1;
        }
        window.firstRow = first;
        int sourceFirst = 0;
        int sourceLast = -1;
        SourceRowsOfPictureTurn(turn, first, last, sourceFirst, sourceLast);
        // No needed turned pixel comes from inside the picture, so the rows are black and nothing
        // is read.
        if (sourceFirst > sourceLast) {
            std::fill_n(window.rows.Data(), window.rows.Size(), std::uint8_t{0});
        } else {
            Picture source;
            const std::uint8_t* sourceRows = nullptr;
            // Only the source rows these turned rows read are fetched; `source` owns them when
            // they had to be read.
            if (read(sourceFirst, sourceLast - sourceFirst + 1, source, sourceRows) != 0) {
                return 1;
            }
            // windowFirst = sourceFirst tells TurnPictureRows where the fetched rows sit in the
            // source.
            TurnPictureRows(turn, sourceRows, sourceFirst, first, count, window.rows.Data());
        }
    }
    // `rows` and `usedBand` are only written on success.
    rows = std::move(window);
    usedBand = used;
    return 0;
}

} // namespace

int LoadBandRows(const std::string& path, int frame, const SampleBand* band,
                 bool subtractBackground, PictureRows& rows, SampleBand& usedBand,
                 std::string& error) {
    PictureRowReader reader;
    if (reader.Open(path, frame, error) != 0) {
        return 1;
    }
    PictureRows window;
    window.width = reader.width;
    window.height = reader.height;
    usedBand = band != nullptr ? *band : CentredBand(reader.height);
    Picture whole = reader.TakeWhole();
    // A decoded picture is already in memory, so it becomes the window whole instead of being cut
    // down.
    if (!whole.Empty()) {
        window.rows = std::move(whole);
        rows = std::move(window);
        return 0;
    }
    int first = 0;
    int last = -1;
    SampleProfile::NeededRows(reader.height, usedBand.top, usedBand.bottom, subtractBackground,
                              first, last);
    if (first <= last) {
        const std::uint8_t* read = nullptr;
        // The rows are read straight into window.rows, so the returned pointer is not needed.
        if (reader.Rows(first, last - first + 1, window.rows, read, error) != 0) {
            return 1;
        }
        window.firstRow = first;
    }
    rows = std::move(window);
    return 0;
}

int LoadTurnedBandRows(const std::string& path, int frame, double degrees, const SampleBand* band,
                       bool bandOnTurned, bool subtractBackground, PictureRows& rows,
                       SampleBand& usedBand, std::string& error) {
    // Without a turn no interpolation is needed: the plain band rows are read and the band is used
    // as given.
    if (degrees == 0.0) {
        return LoadBandRows(path, frame, band, subtractBackground, rows, usedBand, error);
    }
    PictureRowReader reader;
    if (reader.Open(path, frame, error) != 0) {
        return 1;
    }
    return MakeTurnedBandRows(reader.width, reader.height, degrees, band, bandOnTurned,
                              subtractBackground, rows, usedBand, error,
                              [&](int first, int count, Picture& read, const std::uint8_t*& data) {
                                  return reader.Rows(first, count, read, data, error);
                              });
}

int TurnedBandRows(PictureView picture, double degrees, const SampleBand* band, bool bandOnTurned,
                   bool subtractBackground, PictureRows& rows, SampleBand& usedBand,
                   std::string& error) {
    // An empty view gets the same text as a failed allocation.
    if (picture.Empty()) {
        error = "Out of memory!";
        return 1;
    }
    return MakeTurnedBandRows(picture.width, picture.height, degrees, band, bandOnTurned,
                              subtractBackground, rows, usedBand, error,
                              [&](int first, int, Picture&, const std::uint8_t*& data) {
                                  data = picture.rgb + Picture::RgbBytes(picture.width, first);
                                  return 0;
                              });
}

int ReadPictureInfo(const std::string& path, PictureInfo& info, std::string& error) {
    PictureInfo found;
    found.kind = ClassifyPictureName(path);
    found.frameCount = 1;
    switch (found.kind) {
    case PictureKind::Ser: {
        SerFile ser;
        if (OpenSerVideo(path, ser, found, error) != 0) {
            return 1;
        }
        break;
    }
    case PictureKind::Fits: {
        FitsImage fits;
        if (ReadFitsHeader(path, fits, found, error) != 0) {
            return 1;
        }
        break;
    }
    // Decoded pictures have no header to read, so the whole file is decoded just for its size.
    case PictureKind::Picture: {
        Picture picture;
        if (DecodePictureFile(path, picture, error) != 0) {
            return 1;
        }
        found.width = picture.Width();
        found.height = picture.Height();
        found.bitDepth = 8;
        break;
    }
    case PictureKind::Unsupported:
        error = kUnsupportedFormatMessage;
        return 1;
    }
    info = found;
    return 0;
}

int TurnedPicture(PictureView picture, double degrees, Picture& turned, int& centreX, int& centreY,
                  std::string& error) {
    // e.g. a 641 x 481 picture turns about (320, 240); with the result starting at offset (-50,
    // -30), that point lies at (370, 270) in it.
    centreX = picture.width / 2;
    centreY = picture.height / 2;
    int offsetX = 0;
    int offsetY = 0;
    if (!TurnPicture(picture, degrees * kRotationRadiansPerDegree, centreX, centreY, turned,
                     offsetX, offsetY)) {
        error = "Out of memory!";
        return 1;
    }
    // The result's origin lies at (offsetX, offsetY) of the original; the centre point moves
    // by the opposite amount.
    centreX -= offsetX;
    centreY -= offsetY;
    return 0;
}

int ExtractProfile(PictureView picture, SampleBand band, bool subtractBackground,
                   float backgroundFraction, SampleProfile& profile) {
    if (picture.Empty()) {
        return 1;
    }
    return profile.Extract(picture.rgb, picture.width, picture.height, band.top, band.bottom,
                           subtractBackground, backgroundFraction);
}

int ExtractProfile(const PictureRows& rows, SampleBand band, bool subtractBackground,
                   float backgroundFraction, SampleProfile& profile) {
    if (rows.rows.Empty()) {
        return 1;
    }
    // The window's first row and row count go with the full picture size, so band rows stay in
    // whole-picture numbering.
    return profile.ExtractFromRows(rows.rows.Data(), rows.firstRow, rows.rows.Height(), rows.width,
                                   rows.height, band.top, band.bottom, subtractBackground,
                                   backgroundFraction);
}
