// profile FILE [options]: a band of a picture summed into a profile, calibrated, corrected and
// written as the window does it. The steps: read the request, extract, calibrate, write.
#include "cli/CliCommand.h"
#include "cli/OptionReader.h"
#include "cli/ProfileOptions.h"

#include "core/calibration/PolynomialFit.h"
#include "core/calibration/ProfileSeries.h"
#include "core/frames/ImageViewGeometry.h"
#include "core/spectrum/InstrumentResponse.h"
#include "core/spectrum/Spectrum.h"
#include "pictures/ProfilePipeline.h"
#include "pictures/SampleData.h"

#include <utility>

namespace {

const char kProfileHelp[] =
    R"(profile sums a band of picture rows column by column into an intensity profile and writes it as
spectrum data (one line per column: x with six decimals, a tab, y with four; CR LF line ends).
Without --raw or --calibrated the raw profile (pixel, intensity) goes to standard output.

Options of profile:
  --frame N             frame N of a SER video, counted from 0 (default 0)
  --band TOP:BOTTOM     the band's first and last row of the loaded picture, inclusive;
                        rows outside the picture are left out. Default: the 11 rows across
                        the middle. Through --rotate the band moves with the picture's
                        content, as in the window
  --subtract-background remove the sky level from every row: a 10-row patch 20 rows above
                        the band, or below it when the band is too near the top
  --fraction F          part of the sky level removed per row (default 0.85)
  --rotate DEG          rotate the picture about its centre first, counter-clockwise for
                        positive degrees (the picture grows; corners are black); columns
                        and rows of --linear and --two-point are those of the turned picture
  --full-depth          sum the frame's own sample values (FITS physical values after BSCALE
                        and BZERO, SER samples) in floating point instead of the 8-bit
                        picture's grey levels; turning and --subtract-background work on them
  --straighten          find the streak, turn the picture by its tilt and lay the band over it
                        (its centre -+ 2.5 sigma of its profile across rows); reports
                        "straightened by A degrees" (counter-clockwise positive, as --rotate)
                        and "band TOP:BOTTOM" on standard error. Not with --rotate or --band
  --stack               align every frame of a SER video onto frame 0 (sub-pixel shifts from
                        cross-correlation) and average them into one picture; reports
                        "frame N: shift DX DY" per frame (columns and rows that lay frame N on
                        frame 0) on standard error. Not with --frame
  --linear ZERO_PIXEL:DISPERSION
                        linear calibration from the zero-order image's column (1 or more,
                        fractions allowed) and the dispersion in angstrom per pixel
  --two-point P1:W1:P2:W2
                        linear calibration through two columns (fractions allowed, as line
                        centres) and their wavelengths in angstrom (W1 = 0 marks P1 as the
                        zero-order image)
  --poly C0,C1,...      polynomial calibration: wavelength = C0 + C1 x + C2 x^2 + ...
  --fit-order N --pairs P:W,P:W,...
                        polynomial calibration fitted as by fit (below) through up to five
                        pixels P and their wavelengths W in angstrom
  --raw OUT.dat         write the raw profile (pixel, intensity) to OUT.dat ("-" is
                        standard output)
  --calibrated OUT.dat  write the calibrated spectrum (wavelength, intensity) to OUT.dat;
                        needs one of --linear, --two-point, --poly, --fit-order

  --smooth [N]          smooth once as "Smooth curve" does: the calibrated spectrum when
                        calibrated, else the raw profile, averaged over N points on either
                        side (default: smoothingWindowSize of the settings, 10 without them)
  --ir CURVE.dat        apply an instrument-response curve as "Load" does (its first 4196
                        points); needs a calibration
  --corrected OUT.dat   write the calibrated spectrum divided by the --ir curve to OUT.dat
  --settings INI        the settings file (default: the user's, ./Starlume.ini when it exists,
                        else $XDG_CONFIG_HOME/starlume/Starlume.ini)
  --fits OUT.fits       write the calibrated spectrum (the corrected one with --ir) as a
                        1-D FITS spectrum: 32-bit values on a linear wavelength grid (CRVAL1,
                        CDELT1, CRPIX1 = 1, CTYPE1 'Wavelength', CUNIT1 'Angstrom'); a
                        polynomial calibration is resampled onto the grid conserving flux.
                        Needs a calibration and --object. EXPTIME, DATE-OBS with its time,
                        RA and DEC are copied from a FITS picture's header
  --object NAME         OBJNAME and OBJECT of the FITS spectrum
  --date YYYY-MM-DD     DATE-OBS of the FITS spectrum
  --observer NAME       OBSERVER (default: yourName of the settings)
  --instrument TEXT     BSS_INST: optics, telescope and camera

)";

// ---- Extraction --------------------------------------------------------------------------
// Each way of extracting returns 0, 1 when the band holds no row of the picture (as
// ExtractProfile), or -1 with `error` set when the file cannot be used.

// Where the band lies and the height of the picture it lies on, for the refusal text.
struct BandPlace {
    SampleBand band;
    int height = 0;
};

// The one turn of a picture: the profile of `picture` turned by `turn` (0: the picture itself).
// With `bandFollows` the band, placed on the picture as loaded, moves with the picture's
// content to the turned picture; otherwise it is already placed on the turned picture.
int TurnedPictureProfile(const Picture& picture, double turn, bool bandFollows,
                         const ExtractionOptions& o, BandPlace& place, SampleProfile& profile,
                         std::string& error) {
    if (turn == 0.0) {
        return ExtractProfile(picture, place.band, o.subtractBackground, o.fraction, profile);
    }
    Picture turned;
    int centreX = 0;
    int centreY = 0;
    if (TurnedPicture(picture, turn, turned, centreX, centreY, error) != 0) {
        return -1;
    }
    if (bandFollows) {
        place.band = ShiftBand(place.band, centreY - picture.Height() / 2);
        place.height = turned.Height();
    }
    return ExtractProfile(turned, place.band, o.subtractBackground, o.fraction, profile);
}

// The 8-bit picture alone. Without a turn only the band's rows are read; a turn needs the
// whole picture.
int PictureProfile(const ExtractionOptions& o, double turn, BandPlace& place,
                   SampleProfile& profile, std::string& error) {
    if (turn == 0.0) {
        PictureRows rows;
        if (LoadBandRows(o.file, o.frame, o.hasBand ? &o.band : nullptr, o.subtractBackground, rows,
                         place.band, error) != 0) {
            return -1;
        }
        place.height = rows.height;
        return ExtractProfile(rows, place.band, o.subtractBackground, o.fraction, profile);
    }
    Picture picture;
    if (LoadPictureFile(o.file, o.frame, picture, error) != 0) {
        return -1;
    }
    place.band = o.hasBand ? o.band : CentredBand(picture.Height());
    return TurnedPictureProfile(picture, turn, true, o, place, profile, error);
}

// The frame's samples and their picture: the stacked frames of a video (each frame's shift
// reported on `messages`) or the loaded frame.
int LoadSamples(const ExtractionOptions& o, SampleFrame& samples, Picture& picture,
                std::string& error, std::FILE* messages) {
    if (!o.stack) {
        return LoadSampleFrame(o.file, o.frame, samples, error) != 0 ||
                       LoadPictureFile(o.file, o.frame, picture, error) != 0
                   ? -1
                   : 0;
    }
    std::vector<FrameShift> shifts;
    int depth = 0;
    if (StackSerVideo(o.file, samples, shifts, depth, error) != 0 ||
        PictureOfSamples(samples, depth, picture, error) != 0) {
        return -1;
    }
    for (std::size_t k = 0; k < shifts.size(); ++k) {
        std::fprintf(messages, "frame %zu: shift %.2f %.2f\n", k, shifts[k].dx, shifts[k].dy);
    }
    return 0;
}

// The turn and the band: --rotate and --band, or the streak's tilt and band (reported on
// `messages`), which already lies on the turned frame.
int ChooseTurn(const ExtractionOptions& o, const SampleFrame& samples, double& turn,
               BandPlace& place, bool& bandOnTurned, std::string& error, std::FILE* messages) {
    turn = AddTurn(0.0, o.rotation);
    place.band = o.hasBand ? o.band : CentredBand(samples.height);
    bandOnTurned = false;
    if (!o.straighten) {
        return 0;
    }
    const StraightenResult found = Straighten(samples);
    if (!found.found) {
        error = kNoStreakMessage;
        return -1;
    }
    turn = found.degrees;
    place.band = found.band.band;
    bandOnTurned = true;
    std::fprintf(messages, "straightened by %.3f degrees\nband %d:%d\n", turn, place.band.top,
                 place.band.bottom);
    return 0;
}

// The profile from the frame's own samples (--full-depth, --straighten, --stack), turned by
// --rotate or by the streak's tilt, summed from the samples or from their 8-bit picture. The
// band follows the samples' turn, so the samples and the picture take the same band.
int SamplesProfile(const ExtractionOptions& o, BandPlace& place, SampleProfile& profile,
                   std::string& error, std::FILE* messages) {
    SampleFrame samples;
    Picture picture;
    double turn = 0.0;
    bool bandOnTurned = false;
    if (LoadSamples(o, samples, picture, error, messages) != 0 ||
        ChooseTurn(o, samples, turn, place, bandOnTurned, error, messages) != 0) {
        return -1;
    }
    FrameTurn geometry;
    const SampleFrame turnedSamples =
        turn == 0.0 ? SampleFrame{} : TurnFrame(samples, turn, &geometry);
    const SampleFrame& used = turn == 0.0 ? samples : turnedSamples;
    if (used.IsEmpty()) {
        error = "Out of memory!";
        return -1;
    }
    if (turn != 0.0 && !bandOnTurned) {
        double x = 0.0;
        double y = 0.0;
        geometry.Forward(samples.width / 2, samples.height / 2, x, y);
        place.band = ShiftBand(place.band, static_cast<int>(y) - samples.height / 2);
    }
    place.height = used.height;
    if (o.fullDepth) {
        return profile.ExtractSamples(used.values.data(), used.width, used.height, place.band.top,
                                      place.band.bottom, o.subtractBackground, o.fraction);
    }
    return TurnedPictureProfile(picture, turn, false, o, place, profile, error);
}

int Extract(const ExtractionOptions& o, SampleProfile& profile, CliOutput& io) {
    std::string error;
    BandPlace place;
    const int status = o.NeedsSamples()
                           ? SamplesProfile(o, place, profile, error, io.Err())
                           : PictureProfile(o, AddTurn(0.0, o.rotation), place, profile, error);
    if (status < 0) {
        return io.Fail(error);
    }
    if (status != 0) {
        return io.Fail("The sample band " + std::to_string(place.band.top) + ":" +
                       std::to_string(place.band.bottom) +
                       " holds no row of the picture (rows 0 to " +
                       std::to_string(place.height - 1) + ").");
    }
    return kCliOk;
}

// ---- Calibration -------------------------------------------------------------------------

int Calibrate(const CalibrationOptions& c, SampleProfile& profile, CliOutput& io) {
    switch (c.kind) {
    case CalibrationOption::None:
        break;
    case CalibrationOption::Linear:
    case CalibrationOption::TwoPoint: {
        CalibrationInputs in = c.inputs;
        in.hasRawSpectrum = profile.Count() > 0;
        const CalibrationDecision d = DecideCalibration(in);
        if (d.kind == CalibrationKind::Refused) {
            return io.Fail(d.message);
        }
        profile.CalibrateLinear(d.zeroOrderPixel, d.dispersion);
        break;
    }
    case CalibrationOption::Polynomial:
        profile.CalibratePolynomial(static_cast<int>(c.coefficients.size()), c.coefficients.data());
        break;
    case CalibrationOption::Fitted: {
        std::vector<double> coefficients;
        std::string message;
        if (FitPolynomial(c.fitPixels, c.fitWavelengths, c.fitOrder, coefficients, message) != 0) {
            return io.Fail(message);
        }
        profile.CalibratePolynomial(static_cast<int>(coefficients.size()), coefficients.data());
        break;
    }
    }
    return kCliOk;
}

// ---- Outputs -----------------------------------------------------------------------------

struct ProfileSpectra {
    Spectrum raw;
    Spectrum calibrated;
    Spectrum corrected; // with --ir
};

// "Smooth curve" once, then "Load" of an IR curve, as the window runs them.
int ApplyCorrection(const CorrectionOptions& c, bool isCalibrated, ProfileSpectra& s,
                    CliOutput& io) {
    if (c.smooth && (isCalibrated ? s.calibrated : s.raw).Smooth(-1.0f, -1.0f, c.smoothWindow)) {
        return io.Fail("Out of memory!");
    }
    if (c.curvePath.empty()) {
        return kCliOk;
    }
    Spectrum curve;
    if (ReadIRCurve(c.curvePath, curve) != 0) {
        return io.Fail("Unable to load IR curve! ('" + c.curvePath + "')");
    }
    if (CorrectForInstrument(s.calibrated, curve, s.corrected) != 0) {
        return io.Fail("Out of memory!");
    }
    return kCliOk;
}

// The bytes of the 1-D FITS spectrum, when --fits asks for one, added to `files`.
int BuildFitsFile(const ProfileRequest& r, const SampleProfile& profile, const ProfileSpectra& s,
                  std::vector<std::pair<std::string, std::string>>& files, CliOutput& io) {
    if (r.fits.path.empty()) {
        return kCliOk;
    }
    FitsExportRequest request;
    request.corrected = !r.correction.curvePath.empty();
    request.series = request.corrected ? &s.corrected : &s.calibrated;
    request.linearCalibration = profile.Dispersion() != 0.0f;
    request.keywords = r.fits.keywords;
    request.picturePath = r.extraction.file;
    std::string bytes;
    std::string error;
    if (BuildFitsExport(request, bytes, error) != 0) {
        return io.Fail(error);
    }
    files.emplace_back(std::move(bytes), r.fits.path);
    return kCliOk;
}

// The spectra to the files asked for, or the raw profile to standard output without any.
int WriteOutputs(const ProfileRequest& r, const SampleProfile& profile, CliOutput& io) {
    ProfileSpectra s;
    if (BuildRawSeries(profile, s.raw) != 0 ||
        (profile.IsCalibrated() && BuildCalibratedSeries(profile, s.calibrated) != 0)) {
        return io.Fail("Out of memory!");
    }
    std::vector<std::pair<std::string, std::string>> files;
    if (int status = ApplyCorrection(r.correction, profile.IsCalibrated(), s, io);
        status != kCliOk) {
        return status;
    }
    if (int status = BuildFitsFile(r, profile, s, files, io); status != kCliOk) {
        return status;
    }
    std::vector<std::pair<const Spectrum*, std::string>> outputs;
    for (const auto& [series, path] : {std::pair{&s.raw, &r.rawPath},
                                       {&s.calibrated, &r.calibratedPath},
                                       {&s.corrected, &r.correction.correctedPath}}) {
        if (!path->empty()) {
            outputs.emplace_back(series, *path);
        }
    }
    if (outputs.empty() && files.empty()) {
        return io.PrintSeries(s.raw);
    }
    return io.WriteAll(outputs, files);
}

int RunProfile(const std::vector<std::string>& args, CliOutput& io) {
    if (AsksForHelp(args)) {
        return io.Help();
    }
    ProfileRequest request;
    SampleProfile profile;
    if (int status = ReadProfileRequest(args, request, io); status != kCliOk) {
        return status;
    }
    if (int status = Extract(request.extraction, profile, io); status != kCliOk) {
        return status;
    }
    if (int status = Calibrate(request.calibration, profile, io); status != kCliOk) {
        return status;
    }
    return WriteOutputs(request, profile, io);
}

} // namespace

const CliCommand kProfileCommand = {"profile", "profile FILE [options]", kProfileHelp, RunProfile};
