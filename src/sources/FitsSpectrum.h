#pragma once
// One-dimensional FITS spectra: writing the calibrated spectrum in the form the amateur spectra
// databases take, and reading such a spectrum back (to overlay or measure it).
//
// Written file: a single primary HDU, BITPIX -32, NAXIS 1, one value per sample on a linear
// wavelength grid: CRVAL1 (first sample, angstrom), CDELT1 (step), CRPIX1 = 1,
// CTYPE1 = 'Wavelength', CUNIT1 = 'Angstrom'; then the observation: OBJNAME and OBJECT,
// DATE-OBS, OBSERVER, BSS_INST, and EXPTIME, RA, DEC as the picture's own header gave them;
// DATE (when written), ORIGIN, and HISTORY cards. When the spectrum carries uncertainties they
// follow as a second HDU, an IMAGE extension (EXTNAME 'ERROR', BITPIX -32, NAXIS1 as the
// primary's, the same wavelength grid keywords), the primary HDU staying as without them. Texts are
// cut to what one card holds (68 characters) and anything but printable ASCII becomes '?', as the
// format requires.
//
// Read file: the first HDU with data, one axis (further axes of length 1 are accepted), on a
// linear grid given by CRVAL1, CDELT1 (or CD1_1) and CRPIX1 (1 when absent), in angstrom,
// nanometres, micrometres or metres (CUNIT1; angstrom when absent). Blank (NaN) samples are
// left out, values too small for a float read as 0 (as CFITSIO reads float samples); a grid that
// runs backwards is turned round so the series ascends. An IMAGE extension named 'ERROR' of
// the same length after it gives the points' uncertainties.
//
// Everything returns 0 on success and 1 on failure with a sentence for the user in `error`.
#include "core/spectrum/LinearResample.h"
#include "core/spectrum/Spectrum.h"

#include <string>
#include <vector>

struct ObservationKeywords {
    std::string object;     // OBJNAME and OBJECT; must not be empty
    std::string date;       // "yyyy-mm-dd" of the observation (DATE-OBS); empty: none
    std::string observer;   // OBSERVER; empty: none
    std::string instrument; // BSS_INST: optics, scope and camera; empty: none
    std::vector<std::string> history;
};

// One keyword value taken from a picture's header: a text or a number.
struct HeaderValue {
    bool present = false;
    bool isText = false;
    std::string text; // when isText
    double number = 0.0;
};

// What a picture's FITS header says about the observation: EXPTIME (or EXPOSURE) in seconds,
// DATE-OBS, RA and DEC, each as the header wrote it (a text stays a text, a number a number),
// and OBJECT (a text only).
struct PictureObservation {
    HeaderValue exposure;
    HeaderValue dateObs;
    HeaderValue ra;
    HeaderValue dec;
    HeaderValue object;
    HeaderValue gain;      // GAIN, e- per ADU (a number only)
    HeaderValue readNoise; // RDNOISE, e- (a number only)
};

// Reads those keywords (and GAIN, RDNOISE) from the first HDU that has them (the primary one, else
// the image the picture came from). 1 when the file cannot be opened as FITS.
int ReadPictureObservation(const std::string& path, PictureObservation& observation,
                           std::string& error);

// The whole file as bytes. `picture` adds EXPTIME, RA and DEC, and DATE-OBS in place of the
// date when the picture's date and time fall on that date (a date the user changed wins).
int FitsSpectrumBytes(const LinearSpectrum& spectrum, const ObservationKeywords& keywords,
                      const PictureObservation& picture, std::string& bytes, std::string& error);

// Writes the file through the program's safe writer: a regular file is replaced through a
// temporary file in the same folder and a rename, keeping its mode; a symbolic link is written
// through; a FIFO or device in place. Nothing is left behind on failure.
int WriteFitsSpectrum(const std::string& path, const LinearSpectrum& spectrum,
                      const ObservationKeywords& keywords, const PictureObservation& picture,
                      std::string& error);

// True when the file starts as a FITS file does ("SIMPLE  ="), or is gzip-compressed (which
// CFITSIO unpacks; a packed file of another kind is refused by the FITS reader).
bool IsFitsFile(const std::string& path);

// Reads a 1-D FITS spectrum into `series` (name "Intensity"); `keywords` (optional) receives the
// object (OBJNAME, else OBJECT) and DATE-OBS.
int ReadFitsSpectrum(const std::string& path, Spectrum& series, std::string& error,
                     ObservationKeywords* keywords = nullptr);

// A spectrum from either kind of file: a 1-D FITS spectrum, or a two-column spectrum data file
// (wavelength and value per line, as "Save" writes it).
int ReadSpectrumFile(const std::string& path, Spectrum& series, std::string& error);

// The reference overlay from either kind of file: a 1-D FITS spectrum is cut to lo ... hi and
// scaled to targetLevel as LoadReferenceSeries does with a reference data file, which is read
// by LoadReferenceSeries itself. 1, series untouched, when the file cannot be read.
int LoadReferenceFile(const std::string& path, float lo, float hi, float targetLevel,
                      Spectrum& series);

// The keywords of a 2-D frame written by WriteFitsFrame.
struct FitsFrameKeywords {
    int bitDepth = 0;      // BITDEPTH: the depth of the frames it was made from; 0: none
    double exposure = 0.0; // EXPTIME in seconds; 0: none
    std::vector<std::string> history;
};

// Writes a width x height frame of float samples (a calibration master) as a 2-D FITS image:
// BITPIX -32, FITS row 1 the frame's top row (as the picture reader takes it), the keywords,
// ORIGIN and DATE, through the program's safe writer (as WriteFitsSpectrum).
int WriteFitsFrame(const std::string& path, int width, int height, const std::vector<float>& values,
                   const FitsFrameKeywords& keywords, std::string& error);

// The value of keyword `name` in the first unit that has it (the primary one, else the image
// units after it, as ReadPictureObservation looks); `value.present` false when none does. 1 when
// the file cannot be opened as FITS.
int ReadHeaderKeyword(const std::string& path, const char* name, HeaderValue& value,
                      std::string& error);
