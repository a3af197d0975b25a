// profile FILE [options]: a band of a picture summed into a profile, calibrated, corrected and
// written as the window does it. The steps: read the request, extract, calibrate, write.
#include "cli/AutoCalibrationRequest.h"
#include "cli/CliCommand.h"
#include "cli/OptionReader.h"
#include "cli/ProfileExtraction.h"
#include "cli/ProfileOptions.h"

#include "core/base/TextFiles.h"
#include "core/calibration/AutoCalibration.h"
#include "core/calibration/PolynomialFit.h"
#include "core/calibration/ProfileSeries.h"
#include "core/spectrum/InstrumentResponse.h"
#include "core/spectrum/Spectrum.h"

#include <cstdio>
#include <utility>

namespace {

// This is the help text registered with the command at the end. RunProfile answers --help through
// io.Help() before any other option is read, so a wrong option next to --help still gets help.
const char kProfileHelp[] =
    R"(profile sums a band of picture rows column by column into an intensity profile and writes it as
spectrum data (one line per column: x with six decimals, a tab, y with four decimals, or with
the significant digits a small value needs, "1e-14", negative sums kept; CR LF line ends).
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
                        picture's grey levels; turning and --subtract-background work on them.
                        FITS images of 8, 32, 64, -32 and -64 bits are always summed so, their
                        picture being only the display stretch
  --straighten          find the streak, turn the picture by its tilt and lay the band over it
                        (its centre -+ 2.5 sigma of its profile across rows); reports
                        "straightened by A degrees" (counter-clockwise positive, as --rotate)
                        and "band TOP:BOTTOM" on standard error. Not with --rotate or --band
  --stack               align every frame of a SER video onto frame 0 (sub-pixel shifts from
                        cross-correlation) and average them into one picture; reports
                        "frame N: shift DX DY" per frame (columns and rows that lay frame N on
                        frame 0) on standard error. Not with --frame
<<<<<<< HEAD
  --reject sigma|median with --stack, combine each pixel over the frames without its outliers:
                        sigma, the mean of the values within 3 robust standard deviations
                        (1.4826 median absolute deviations) of their median, the median itself
                        below 5 frames; median, their median. A cosmic ray in one frame is
                        left out instead of averaged in
  --bias F, --dark F, --flat F
                        reduce the frame (or every frame of --stack) first: light - bias -
                        dark, divided by the flat (less its bias and dark) normalised to 1 over
                        the band. Repeat an option for more frames of its kind (FITS images or
                        SER videos, every video frame counting); several are combined per pixel
                        as by --reject sigma, one FITS file is used as it is (a saved master).
                        With a bias the dark's current is scaled by EXPTIME (or EXPOSURE) of
                        the light over the dark's when both headers give it. Frames of another
                        size or depth than the picture are refused. The profile is summed from
                        the frame's own samples, as with --full-depth. Progress goes to
                        standard error when it is a terminal
  --save-masters DIR    write the masters combined as DIR/master-bias.fits, master-dark.fits
                        and master-flat.fits (32-bit floating point, BITDEPTH the frames'
                        depth, EXPTIME when known), to be given again as single files
  --clean-cosmics       replace isolated hot or cosmic-ray pixels of the frame by the median of
                        their 8 neighbours (a pixel more than 5 noise levels above them, rising
                        more than twice what they rise above the ring around them); reports
                        "cosmic pixels cleaned: N" on standard error; sums the samples too
=======
  --optimal             weight each band row by the streak's profile across the rows and
                        by the pixel's variance (optimal extraction, Horne 1986) instead of
                        summing the rows; the profile is the data's own, averaged over the
                        41 columns around each column
  --sky-both-sides      remove the sky fitted, column by column, as a straight line across
                        the rows of two 10-row patches 11 to 20 rows above and below the
                        band (the whole sky: --fraction is the one-sided patch's)
  --gain G              the camera's gain in electrons per ADU, for the variances (default:
                        a FITS picture's GAIN, else cameraGain of the settings, else 1)
  --read-noise R        the camera's read noise in electrons (default: a FITS picture's
                        RDNOISE, else cameraReadNoise of the settings, else 0)
  --errors              write each point's 1-sigma uncertainty as a third column of the
                        data files (photon and read noise of the samples, the sky's
                        included; a stack's is that of the mean of its frames; carried
                        through --smooth and --ir) and as the 'ERROR' image extension of
                        --fits. --optimal, --sky-both-sides and --errors sum the frame's own
                        samples, as --full-depth does
>>>>>>> h31b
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
  --auto-calibrate LIST polynomial calibration through the lines found and identified by
                        calibrate (below), with its options --order, --dispersion and
                        --lamp; the fit's summary goes to standard error, and a refusal
                        fails as calibrate does
  --raw OUT.dat         write the raw profile (pixel, intensity) to OUT.dat ("-" is
                        standard output)
  --calibrated OUT.dat  write the calibrated spectrum (wavelength, intensity) to OUT.dat;
                        needs one of --linear, --two-point, --poly, --fit-order,
                        --auto-calibrate
  --from A --to B       keep only the wavelengths from A to B angstrom (A below B) in the
                        calibrated, corrected and FITS outputs; refused (status 1) when no
                        point lies between them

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
                        Needs a calibration, and --object unless a FITS picture's header
                        has OBJECT. EXPTIME, DATE-OBS with its time, RA and DEC are copied
                        from a FITS picture's header
  --object NAME         OBJNAME and OBJECT of the FITS spectrum (default: the picture's
                        OBJECT)
  --date YYYY-MM-DD     DATE-OBS of the FITS spectrum (default: the picture's DATE-OBS with
                        its time; another day given here is written as that day)
  --observer NAME       OBSERVER (default: yourName of the settings)
  --instrument TEXT     BSS_INST: optics, telescope and camera

)";

// ---- Calibration -------------------------------------------------------------------------

// --auto-calibrate: the polynomial of the lines found, its summary on standard error.
int CalibrateAutomatically(const ProfileRequest& r, SampleProfile& profile, CliOutput& io) {
    // Only the intensities are passed on, in the profile's sample order. The sample positions are
    // not part of what the automatic calibration receives.
    std::vector<float> values;
    for (const ProfileSample& sample : profile.Samples()) {
        values.push_back(sample.value);
    }
    AutoCalibration result;
    // There are two ways to fail. A status other than kCliOk is returned unchanged, while a result
    // whose ok is false becomes a failure carrying the result's own message.
    if (int status =
            RunAutoCalibration(r.calibration.automatic, r.extraction, values, result, io);
        status != kCliOk) {
        return status;
    }
    if (!result.ok) {
        return io.Fail(result.message);
    }
    // The summary is printed only after a success and goes to the error stream, leaving standard
    // output to any spectrum printed there.
    std::fprintf(io.Err(), "%s\n", AutoCalibrationSummary(result).c_str());
    // The coefficient count is the polynomial's degree plus one; for example, three coefficients
    // give C0 + C1 x + C2 x^2.
    profile.CalibratePolynomial(static_cast<int>(result.coefficients.size()),
                                result.coefficients.data());
    return kCliOk;
}

// Applies the one calibration the request chose. A refusal or failed fit ends the run through
// io.Fail with its own message. None leaves the profile uncalibrated, so WriteOutputs builds only
// the raw series.
int Calibrate(const ProfileRequest& r, SampleProfile& profile, CliOutput& io) {
    const CalibrationOptions& c = r.calibration;
    switch (c.kind) {
    case CalibrationOption::Automatic:
        return CalibrateAutomatically(r, profile, io);
    case CalibrationOption::None:
        break;
    case CalibrationOption::Linear:
    case CalibrationOption::TwoPoint: {
        CalibrationInputs in = c.inputs;
        // The request's inputs are copied because hasRawSpectrum is known only after extraction. A
        // profile with zero samples counts as having no raw spectrum.
        in.hasRawSpectrum = profile.Count() > 0;
        const CalibrationDecision d = DecideCalibration(in);
        // A refusal's sentence becomes the failure. Otherwise both the linear and the two-point
        // requests end as a zero-order pixel and a dispersion.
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
        // FitPolynomial reports success as 0. Any other value fails with the message it filled in,
        // and the profile is left uncalibrated.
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
    // Pixel and intensity; this series is always built from the profile.
    Spectrum raw;
    // Wavelength and intensity; built only for a calibrated profile, and empty otherwise.
    Spectrum calibrated;
    Spectrum corrected; // with --ir
};

// "Smooth curve" once, then "Load" of an IR curve, as the window runs them.
int ApplyCorrection(const CorrectionOptions& c, bool isCalibrated, ProfileSpectra& s,
                    CliOutput& io) {
    // A nonzero return from Smooth is reported as running out of memory. Only one series is
    // smoothed: the calibrated one when there is one, else the raw one. A calibrated run therefore
    // writes its raw profile unsmoothed.
    if (c.smooth && (isCalibrated ? s.calibrated : s.raw).Smooth(-1.0f, -1.0f, c.smoothWindow)) {
        return io.Fail("Out of memory!");
    }
    // Without a curve the corrected series stays empty, and KeepRange skips it by its zero count.
    if (c.curvePath.empty()) {
        return kCliOk;
    }
    // The readers' sentences say what is wrong: a curve that cannot be read or would be cut,
    // or one that shares no wavelength with the spectrum (nothing would be left to write).
    Spectrum curve;
    std::string error;
    // The curve is read first and then applied to the calibrated series, which has already been
    // smoothed when asked. Either call leaves its sentence in error.
    if (ReadIRCurve(c.curvePath, curve, &error) != 0 ||
        CorrectForInstrument(s.calibrated, curve, s.corrected, &error) != 0) {
        return io.Fail(error);
    }
    return kCliOk;
}

// The points of `series` with lo <= x <= hi. A polynomial with a falling slope makes wavelengths
// fall along the profile, where Crop (which stops at the first point beyond hi) would keep
// nothing: such a series keeps its in-range points in their order. 1 when memory runs out.
int KeepWavelengths(Spectrum& series, float lo, float hi) {
    // Ascending means no point has a smaller x than the one before, so equal neighbours still
    // count as ascending. For x = 4000, 4002, 4001 the loop ends at i = 2 with ascending false.
    const SpectrumPoint* p = series.points();
    bool ascending = true;
    for (int i = 1; i < series.count() && ascending; ++i) {
        ascending = !(p[i].x < p[i - 1].x);
    }
    if (ascending) {
        // Crop's status is returned as it is.
        return series.Crop(lo, hi);
    }
    Spectrum kept;
    // The copy keeps the series name and is sized for every point, the most that can be kept.
    if (kept.Init(series.name(), series.count()) != 0) {
        return 1;
    }
    // For example, x falling 6500, 6400, ..., 4000 with lo 5000 and hi 6000 keeps the points from
    // 6000 down to 5000, still in falling order.
    for (int i = 0; i < series.count(); ++i) {
        if (p[i].x >= lo && p[i].x <= hi) {
            kept.AddPoint(p[i].x, p[i].y);
        }
    }
    // The series is replaced only once the copy is complete, so a failed Init leaves it untouched.
    series = std::move(kept);
    return 0;
}

// --from and --to: the calibrated and corrected spectra keep the wavelengths in the range,
// after smoothing and correction so the ends are made from their neighbours as without it.
int KeepRange(const WavelengthRange& range, ProfileSpectra& s, CliOutput& io) {
    // With no range given, the spectra go out whole.
    if (!range.IsGiven()) {
        return kCliOk;
    }
    // A copy of the whole calibrated spectrum, kept so that the refusal can name the wavelengths
    // that were there before cropping.
    const Spectrum whole = s.calibrated;
    // Empty series are skipped: an uncalibrated run or one without --ir has nothing to crop there.
    for (Spectrum* series : {&s.calibrated, &s.corrected}) {
        if (series->count() > 0 && KeepWavelengths(*series, static_cast<float>(range.from),
                                                   static_cast<float>(range.to)) != 0) {
            return io.Fail("Out of memory!");
        }
    }
    // Only an empty calibrated result is refused. A corrected series emptied by the range while
    // calibrated points remain goes on as it is.
    if (s.calibrated.count() > 0) {
        return kCliOk;
    }
    float lowest = 0.0f;
    float highest = 0.0f;
    whole.GetXRange(lowest, highest);
    // The message quotes the range as typed (fromText, toText) and the available span rounded to
    // one decimal, for example "give a range within 3800.0 to 7200.0 A."
    return io.Fail("The calibrated spectrum has no point between " + range.fromText + " and " +
                   range.toText + " A: give a range within " + FormatFixed(lowest, 1) + " to " +
                   FormatFixed(highest, 1) + " A.");
}

// The bytes of the 1-D FITS spectrum, when --fits asks for one, added to `files`.
int BuildFitsFile(const ProfileRequest& r, const SampleProfile& profile, const ProfileSpectra& s,
                  std::vector<std::pair<std::string, std::string>>& files, CliOutput& io) {
    // Without a --fits path no FITS bytes are built, and the other outputs are unaffected.
    if (r.fits.path.empty()) {
        return kCliOk;
    }
    FitsExportRequest request;
    // With --ir the corrected spectrum is exported, else the calibrated one. Either has already
    // passed through smoothing and the range.
    request.corrected = !r.correction.curvePath.empty();
    request.series = request.corrected ? &s.corrected : &s.calibrated;
    // The exporter learns from the profile's dispersion whether the calibration is linear: any
    // nonzero value counts as linear.
    request.linearCalibration = profile.Dispersion() != 0.0f;
    request.keywords = r.fits.keywords;
    // The --errors choice travels with the request, so the export can add the uncertainties.
    request.withErrors = r.errors;
    // The picture's path is passed on, so the exporter reads the source file by itself.
    request.picturePath = r.extraction.file;
    std::string bytes;
    std::string error;
    if (BuildFitsExport(request, bytes, error) != 0) {
        return io.Fail(error);
    }
    // The FITS bytes join the files that WriteAll writes together with the spectrum files.
    files.emplace_back(std::move(bytes), r.fits.path);
    return kCliOk;
}

// The spectra to the files asked for, or the raw profile to standard output without any.
int WriteOutputs(const ProfileRequest& r, const SampleProfile& profile, CliOutput& io) {
    ProfileSpectra s;
    // The calibrated series is built only for a calibrated profile. A failure in either build is
    // taken as running out of memory.
    if (BuildRawSeries(profile, s.raw) != 0 ||
        (profile.IsCalibrated() && BuildCalibratedSeries(profile, s.calibrated) != 0)) {
        return io.Fail("Out of memory!");
    }
    // This list is filled only by BuildFitsFile and then handed to WriteAll or checked for
    // emptiness.
    std::vector<std::pair<std::string, std::string>> files;
    // The order matters. The range is cut after smoothing and correction, and the FITS export
    // comes after the range, so it holds only the kept wavelengths.
    if (int status = ApplyCorrection(r.correction, profile.IsCalibrated(), s, io);
        status != kCliOk) {
        return status;
    }
    if (int status = KeepRange(r.range, s, io); status != kCliOk) {
        return status;
    }
    if (int status = BuildFitsFile(r, profile, s, files, io); status != kCliOk) {
        return status;
    }
    std::vector<std::pair<const Spectrum*, std::string>> outputs;
    // Each series is paired with its path option. A series is written only when its path was
    // given, whether or not it holds points.
    for (const auto& [series, path] : {std::pair{&s.raw, &r.rawPath},
                                       {&s.calibrated, &r.calibratedPath},
                                       {&s.corrected, &r.correction.correctedPath}}) {
        if (!path->empty()) {
            outputs.emplace_back(series, *path);
        }
    }
    // Standard output gets the raw profile only when nothing at all was asked for, not even
    // --fits. If --smooth ran on an uncalibrated profile, that printed profile is the smoothed
    // one.
    if (outputs.empty() && files.empty()) {
        return io.PrintSeries(s.raw);
    }
    // All the spectrum files and the FITS bytes go out in one call, which returns the final
    // status.
    return io.WriteAll(outputs, files);
}

// Runs the steps in order and returns at the first failure. Nothing is written unless the request,
// the extraction and the calibration all succeeded.
int RunProfile(const std::vector<std::string>& args, CliOutput& io) {
    // Help is checked over all the arguments before parsing, so --help wins wherever it stands.
    if (AsksForHelp(args)) {
        return io.Help();
    }
    ProfileRequest request;
    SampleProfile profile;
    // A usage error here has already been reported by the reader, and its status is passed on.
    if (int status = ReadProfileRequest(args, request, io); status != kCliOk) {
        return status;
    }
    // The --errors setting is handed to the output before any series reaches it.
    io.WriteUncertainties(request.errors);
    // Extraction fills the profile from the picture named in the request, or fails with a reported
    // message.
    if (int status = ExtractRequestedProfile(request.extraction, profile, io); status != kCliOk) {
        return status;
    }
    // Calibration works on the extracted profile in place; None leaves it as extracted.
    if (int status = Calibrate(request, profile, io); status != kCliOk) {
        return status;
    }
    return WriteOutputs(request, profile, io);
}

} // namespace

// Registers the command under the name "profile", with its usage line, the help text above and
// RunProfile as its entry point.
const CliCommand kProfileCommand = {"profile", "profile FILE [options]", kProfileHelp, RunProfile};
