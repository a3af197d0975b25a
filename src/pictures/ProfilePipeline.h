#pragma once
// From a file on disk to a sample profile, without any window: the steps the image panel and
// the command line share. Load a FITS image, a SER frame or a JPEG/GIF/PNG/BMP/TIFF picture as
// an 8-bit RGB picture, turn it as the rotate buttons do, and sum a band of it into a profile.
//
// FITS and SER files are read here; the other picture formats go through the decoder the
// program installs at start-up (SetPictureDecoder): the window toolkit's, which the command
// line loads only when such a file is given. Every step returns 0 on success and 1 on failure
// with the text for the user in `error`; nothing is shown or logged here.
#include "core/calibration/SampleProfile.h"
#include "core/frames/SampleBand.h"
#include "pictures/Picture.h"

#include <string>

class FitsImage;
class SerFile;

// What kind of file a name denotes. The tests run in this order, so a name carrying both a SER
// and a FITS extension is a SER video.
enum class PictureKind { Ser, Fits, Picture, Unsupported };
PictureKind ClassifyPictureName(const std::string& path);

inline constexpr const char* kUnsupportedFormatMessage =
    "This is not a supported image file format!";

struct PictureInfo {
    PictureKind kind = PictureKind::Unsupported;
    int width = 0;
    int height = 0;
    int frameCount = 0;       // whole frames in the file (SER videos); 1 for everything else
    int headerFrameCount = 0; // frames a SER header claims, which may be more than the file holds
    int bitDepth = 0;         // FITS BITPIX, SER pixel depth; 8 for decoded pictures
};

// Decodes a JPEG, GIF, PNG, BMP or TIFF file (any format the decoder knows) into an RGB
// picture: 0, or 1 with the text for the user.
using PictureDecoder = int (*)(const std::string& path, Picture& picture, std::string& error);
// Installs the decoder for the picture formats (none at first: such files are then refused
// with "Unable to load picture '<path>'.").
void SetPictureDecoder(PictureDecoder decoder);

// Reads what the header says (SER, FITS) or decodes the picture to learn its size.
int ReadPictureInfo(const std::string& path, PictureInfo& info, std::string& error);

// The grey picture of a FITS image whose header was read successfully (`fits.ReadHeader()`
// returned 0). The reader converts straight into the picture's own buffer.
int ReadFitsPicture(FitsImage& fits, Picture& picture, std::string& error);
// The next frame of an opened SER video as a grey picture (advances `ser.frameIndex`).
int ReadNextSerPicture(SerFile& ser, Picture& picture, std::string& error);
// A JPEG, GIF, PNG, BMP or TIFF picture through the installed decoder.
int DecodePictureFile(const std::string& path, Picture& picture, std::string& error);

// Any supported file by its name: frame `frame` (from 0) of a SER video, a FITS image or a
// picture. `frame` must be 0 for anything but a SER video. `info` (optional) receives the
// kind, size and frame count.
int LoadPictureFile(const std::string& path, int frame, Picture& picture, std::string& error,
                    PictureInfo* info = nullptr);

// Opens a FITS image (its header read) or a SER video at frame `frame` for reading rows of
// that frame only, with LoadPictureFile's refusals and texts; a frame the file does not wholly
// hold is refused as reading it whole refuses it. `info` receives the kind and size. Anything
// but a FITS or SER name is refused as not supported (decoded pictures are read whole).
int OpenFileRows(const std::string& path, int frame, SerFile& ser, FitsImage& fits,
                 PictureInfo& info, std::string& error);

// A window of a picture's rows: `rows` holds rows firstRow ... firstRow + rows.Height() - 1
// of a picture width x height (no rows at all when the band missed the picture).
struct PictureRows {
    Picture rows;
    int firstRow = 0;
    int width = 0;
    int height = 0;
};
// What a profile of an unturned picture needs, and only that: for a FITS image or a SER frame
// only the rows of the band (and of the sky patch with `subtractBackground`) are read and
// converted; a decoded picture is kept whole. `band` null means the centred band of the
// picture's height; `usedBand` receives the band. Same refusals and texts as LoadPictureFile.
int LoadBandRows(const std::string& path, int frame, const SampleBand* band,
                 bool subtractBackground, PictureRows& rows, SampleBand& usedBand,
                 std::string& error);

// What a profile of the picture turned by `degrees` (not 0; about its centre, as TurnedPicture
// turns it) needs, and only that: the turned picture's rows the band and sky patch sum, byte for
// byte as the whole turned picture has them, made from only the source rows they read (a FITS
// image or a SER frame reads no others). `rows` describes the turned picture. The band (null:
// the centred band of the loaded picture's height) moves with the content, as the band on show
// does when the picture is turned, unless `bandOnTurned` says it lies on the turned picture
// already; `usedBand` receives it. Same refusals and texts as LoadPictureFile.
int LoadTurnedBandRows(const std::string& path, int frame, double degrees, const SampleBand* band,
                       bool bandOnTurned, bool subtractBackground, PictureRows& rows,
                       SampleBand& usedBand, std::string& error);
// The same from a picture already in memory; 1 with "Out of memory!" when the rows cannot be
// allocated.
int TurnedBandRows(PictureView picture, double degrees, const SampleBand* band, bool bandOnTurned,
                   bool subtractBackground, PictureRows& rows, SampleBand& usedBand,
                   std::string& error);

// The picture turned about its centre (width / 2, height / 2) by `degrees` (positive turns it
// counter-clockwise on screen), with interpolation, into `turned`. The result grows to the
// bounding box of the turned content; uncovered corners are black. `centreX`, `centreY` receive
// where the centre point lies in the result, so a band or a screen position can follow the
// content. Callers turn the loaded picture by the total angle each time, so turns never
// re-sample an already turned picture; a turn of 0 is the picture itself and is not asked for.
// 1 with "Out of memory!" when the result cannot be allocated.
int TurnedPicture(PictureView picture, double degrees, Picture& turned, int& centreX, int& centreY,
                  std::string& error);

// Sums the band of `picture` into `profile` (see SampleProfile::Extract); 1 when the band leaves
// no rows of the picture, the profile then unchanged.
int ExtractProfile(PictureView picture, SampleBand band, bool subtractBackground,
                   float backgroundFraction, SampleProfile& profile);
// The same from a window of rows that holds what the band needs (LoadBandRows).
int ExtractProfile(const PictureRows& rows, SampleBand band, bool subtractBackground,
                   float backgroundFraction, SampleProfile& profile);
