#include "cli/ProfileExtraction.h"

#include "core/frames/ImageViewGeometry.h"
#include "pictures/CameraNoise.h"
#include "pictures/ProfilePipeline.h"
#include "pictures/Reduction.h"
#include "pictures/SampleData.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Each way of extracting returns 0, 1 when the band holds no row of the picture (as
// ExtractProfile), or -1 with `error` set when the file cannot be used.

// Where the band lies and the height of the picture it lies on, for the refusal text.
struct BandPlace {
    SampleBand band;
    int height = 0;
};

// The profile of a picture in memory turned by `turn` (0: the picture itself), the band
// already placed on the turned picture: only the rows the band and sky need are turned.
int TurnedPictureProfile(const Picture& picture, double turn, const ExtractionOptions& o,
                         BandPlace& place, SampleProfile& profile, std::string& error) {
    if (turn == 0.0) {
        return ExtractProfile(picture, place.band, o.subtractBackground, o.fraction, profile);
    }
    PictureRows rows;
    if (TurnedBandRows(picture, turn, &place.band, true, o.subtractBackground, rows, place.band,
                       error) != 0) {
        return -1;
    }
    return ExtractProfile(rows, place.band, o.subtractBackground, o.fraction, profile);
}

// The 8-bit picture alone, turned by `turn` (0: not turned) with the band following its
// content: only the rows the band and sky need are made, from only the rows they read. The
// band of a turned picture lies on the turned picture; it is placed on the picture as loaded
// (`band`, null for the centred one), or already on the turned one with `bandOnTurned`.
int PictureProfile(const ExtractionOptions& o, double turn, const SampleBand* band,
                   bool bandOnTurned, BandPlace& place, SampleProfile& profile,
                   std::string& error) {
    PictureRows rows;
    if (LoadTurnedBandRows(o.file, o.frame, turn, band, bandOnTurned, o.subtractBackground, rows,
                           place.band, error) != 0) {
        return -1;
    }
    place.height = rows.height;
    return ExtractProfile(rows, place.band, o.subtractBackground, o.fraction, profile);
}

// The profile summed from a file's own samples (no stack): only the rows the band and sky need
// are read, and only those turned. A --rotate band (`band`, null for the centred one) follows
// the content; a straightened band (`bandOnTurned`) already lies on the turned frame.
int FileSamplesProfile(const ExtractionOptions& o, double turn, const SampleBand* band,
                       bool bandOnTurned, BandPlace& place, SampleProfile& profile,
                       std::string& error) {
    SampleRows rows;
    if (LoadTurnedSampleBandRows(o.file, o.frame, turn, band, bandOnTurned, o.subtractBackground,
                                 rows, place.band, error) != 0) {
        return -1;
    }
    place.height = rows.height;
    return ExtractSampleProfile(rows, place.band, o.subtractBackground, o.fraction, profile);
}

// --straighten on a file: the tilt and band found from columns of its rows read once (reported
// on `messages`), then the band of the turned samples or of the turned 8-bit picture.
int StraightenedProfile(const ExtractionOptions& o, bool sumsSamples, BandPlace& place,
                        SampleProfile& profile, std::string& error, std::FILE* messages) {
    StraightenResult found;
    if (StraightenFile(o.file, o.frame, found, error) != 0) {
        return -1;
    }
    if (!found.found) {
        error = kNoStreakMessage;
        return -1;
    }
    std::fprintf(messages, "straightened by %.3f degrees\nband %d:%d\n", found.degrees,
                 found.band.band.top, found.band.band.bottom);
    if (sumsSamples) {
        return FileSamplesProfile(o, found.degrees, &found.band.band, true, place, profile, error);
    }
    return PictureProfile(o, found.degrees, &found.band.band, true, place, profile, error);
}

// Progress of a long step as "\rLABEL: DONE/TOTAL" on `messages` when it is a terminal (a
// line that rewrites itself, ended once all is done); nothing otherwise, so logs and pipes get
// only the results.
ReductionProgress TerminalProgress(std::FILE* messages, const char* label) {
    if (messages == nullptr || isatty(fileno(messages)) == 0) {
        return {};
    }
    return [messages, label](int done, int total) {
        std::fprintf(messages, "\r%s: %d/%d", label, done, total);
        if (done >= total) {
            std::fputc('\n', messages);
        }
        std::fflush(messages);
        return true;
    };
}

// The masters of the calibration frames given (none without), saved with --save-masters.
int BuildMasters(const ExtractionOptions& o, CalibrationMasters& masters, std::string& error,
                 std::FILE* messages) {
    if (o.calibrationFrames.IsEmpty()) {
        return 0;
    }
    if (BuildCalibrationMasters(o.calibrationFrames, masters, error,
                                TerminalProgress(messages, "calibration frames")) != 0 ||
        (!o.mastersFolder.empty() &&
         SaveCalibrationMasters(masters, o.mastersFolder, error) != 0)) {
        return -1;
    }
    return 0;
}

// --clean-cosmics on the samples, reported on `messages`.
void CleanIfAsked(const ExtractionOptions& o, SampleFrame& samples, std::FILE* messages) {
    if (o.cleanCosmics) {
        std::fprintf(messages, "cosmic pixels cleaned: %d\n", CleanCosmicPixels(samples));
    }
}

// The stacked frames of a video (each frame's shift reported on `messages`), reduced by the
// masters and combined under --reject, and their picture. `frameShifts`, when given, receives
// the shifts.
int StackSamples(const ExtractionOptions& o, const CalibrationMasters& masters,
                 SampleFrame& samples, Picture& picture, std::string& error, std::FILE* messages,
                 std::vector<FrameShift>* frameShifts = nullptr) {
    std::vector<FrameShift> shifts;
    int depth = 0;
    if (StackReducedSerVideo(o.file, masters, o.hasBand ? o.band : SampleBand{}, o.rejection,
                             samples, shifts, depth, error,
                             TerminalProgress(messages, "stacking")) != 0) {
        return -1;
    }
    CleanIfAsked(o, samples, messages);
    if (PictureOfSamples(samples, depth, picture, error) != 0) {
        return -1;
    }
    for (std::size_t k = 0; k < shifts.size(); ++k) {
        std::fprintf(messages, "frame %zu: shift %.2f %.2f\n", k, shifts[k].dx, shifts[k].dy);
    }
    if (frameShifts != nullptr) {
        *frameShifts = std::move(shifts);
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

// The samples turned by `turn` into `turned` (without a turn they move there), the band
// following their content unless it already lies on the turned frame. -1 with "Out of memory!".
int TurnSamples(SampleFrame& samples, double turn, bool bandOnTurned, BandPlace& place,
                SampleFrame& turned, std::string& error) {
    FrameTurn geometry;
    const int width = samples.width;
    const int height = samples.height;
    turned = turn == 0.0 ? std::move(samples) : TurnFrame(samples, turn, &geometry);
    if (turned.IsEmpty()) {
        error = "Out of memory!";
        return -1;
    }
    if (turn != 0.0 && !bandOnTurned) {
        double x = 0.0;
        double y = 0.0;
        geometry.Forward(width / 2, height / 2, x, y);
        place.band = ShiftBand(place.band, static_cast<int>(y) - height / 2);
    }
    place.height = turned.height;
    return 0;
}

// ChooseTurn, then TurnSamples: the samples turned as asked into `turned`, the turn in `turn`.
int TurnAsAsked(const ExtractionOptions& o, SampleFrame& samples, BandPlace& place, double& turn,
                SampleFrame& turned, std::string& error, std::FILE* messages) {
    bool bandOnTurned = false;
    if (ChooseTurn(o, samples, turn, place, bandOnTurned, error, messages) != 0 ||
        TurnSamples(samples, turn, bandOnTurned, place, turned, error) != 0) {
        return -1;
    }
    return 0;
}

// The profile of whole samples (a stack, or a reduced frame), turned by --rotate or by the
// streak's tilt, summed from the samples (`picture` null) or from their 8-bit `picture`. The
// band follows the samples' turn, so the samples and the picture take the same band.
int WholeSamplesProfile(const ExtractionOptions& o, SampleFrame& samples, const Picture* picture,
                        BandPlace& place, SampleProfile& profile, std::string& error,
                        std::FILE* messages) {
    double turn = 0.0;
    SampleFrame used;
    if (TurnAsAsked(o, samples, place, turn, used, error, messages) != 0) {
        return -1;
    }
    if (picture == nullptr) {
        return profile.ExtractSamples(used.values.data(), used.width, used.height, place.band.top,
                                      place.band.bottom, o.subtractBackground, o.fraction);
    }
    return TurnedPictureProfile(*picture, turn, o, place, profile, error);
}

// The profile of a stacked video (StackSamples, then WholeSamplesProfile).
int StackedProfile(const ExtractionOptions& o, const CalibrationMasters& masters, bool sumsSamples,
                   BandPlace& place, SampleProfile& profile, std::string& error,
                   std::FILE* messages) {
    SampleFrame samples;
    Picture picture;
    if (StackSamples(o, masters, samples, picture, error, messages) != 0) {
        return -1;
    }
    return WholeSamplesProfile(o, samples, sumsSamples ? nullptr : &picture, place, profile, error,
                               messages);
}

// The samples of one frame, reduced by the masters and --clean-cosmics when asked.
int LoadReducedSamples(const ExtractionOptions& o, const CalibrationMasters& masters,
                       SampleFrame& samples, std::string& error, std::FILE* messages) {
    if (LoadSampleFrame(o.file, o.frame, samples, error) != 0) {
        return -1;
    }
    if (!o.Reduces()) {
        return 0;
    }
    if (ReduceLightFrame(o.file, o.frame, masters, o.hasBand ? o.band : SampleBand{}, samples,
                         error) != 0) {
        return -1;
    }
    CleanIfAsked(o, samples, messages);
    return 0;
}

// The profile of one frame reduced by the masters and --clean-cosmics, from its samples.
int ReducedProfile(const ExtractionOptions& o, const CalibrationMasters& masters, BandPlace& place,
                   SampleProfile& profile, std::string& error, std::FILE* messages) {
    SampleFrame samples;
    if (LoadReducedSamples(o, masters, samples, error, messages) != 0) {
        return -1;
    }
    return WholeSamplesProfile(o, samples, nullptr, place, profile, error, messages);
}

// The camera's noise: --gain and --read-noise, else the picture's GAIN and RDNOISE, else the
// settings'.
ExtractionMethod MethodOf(const ExtractionOptions& o) {
    ExtractionMethod method;
    method.optimal = o.optimal;
    method.twoSidedSky = o.twoSidedSky;
    TakeCameraNoise(o.file, o.settingsGain, o.settingsReadNoise, method);
    if (o.gain > 0.0) {
        method.gain = o.gain;
    }
    if (o.readNoise >= 0.0) {
        method.readNoise = o.readNoise;
    }
    return method;
}

// --optimal, --sky-both-sides, --errors: the frame's own samples (the stack's, the mean of its
// frames), reduced when asked, turned as the other ways turn them, extracted by the method with
// a variance per sample.
int MethodProfile(const ExtractionOptions& o, const CalibrationMasters& masters, BandPlace& place,
                  SampleProfile& profile, std::string& error, std::FILE* messages) {
    ExtractionMethod method = MethodOf(o);
    SampleFrame samples;
    if (o.stack) {
        Picture picture;
        std::vector<FrameShift> shifts;
        if (StackSamples(o, masters, samples, picture, error, messages, &shifts) != 0) {
            return -1;
        }
        method.framesAveraged = std::max<int>(static_cast<int>(shifts.size()), 1);
    } else if (LoadReducedSamples(o, masters, samples, error, messages) != 0) {
        return -1;
    }
    double turn = 0.0;
    SampleFrame used;
    if (TurnAsAsked(o, samples, place, turn, used, error, messages) != 0) {
        return -1;
    }
    return profile.ExtractSamples(used.values.data(), used.width, used.height, place.band.top,
                                  place.band.bottom, o.subtractBackground, o.fraction, method);
}

} // namespace

bool SumsSamples(const ExtractionOptions& o) {
    const PictureKind kind = ClassifyPictureName(o.file);
    int bitDepth = 0;
    if (kind == PictureKind::Fits && !o.fullDepth) {
        PictureInfo info;
        std::string ignored; // the samples' reader reports an unreadable header
        if (ReadPictureInfo(o.file, info, ignored) == 0) {
            bitDepth = info.bitDepth;
        }
    }
    return ProfileSumsSamples(kind, bitDepth, o.fullDepth);
}

int ExtractRequestedProfile(const ExtractionOptions& o, SampleProfile& profile, CliOutput& io) {
    std::string error;
    BandPlace place;
    // A reduced frame is always summed from its samples: the masters are subtracted from them.
    const bool sumsSamples = o.Reduces() || SumsSamples(o);
    const double turn = AddTurn(0.0, o.rotation);
    CalibrationMasters masters;
    if (BuildMasters(o, masters, error, io.Err()) != 0) {
        return io.Fail(error);
    }
    const int status =
        o.UsesMethod() ? MethodProfile(o, masters, place, profile, error, io.Err())
        : o.stack      ? StackedProfile(o, masters, sumsSamples, place, profile, error, io.Err())
        : o.Reduces()  ? ReducedProfile(o, masters, place, profile, error, io.Err())
        : o.straighten ? StraightenedProfile(o, sumsSamples, place, profile, error, io.Err())
        : sumsSamples  ? FileSamplesProfile(o, turn, o.hasBand ? &o.band : nullptr, false, place,
                                            profile, error)
                       : PictureProfile(o, turn, o.hasBand ? &o.band : nullptr, false, place,
                                         profile, error);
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
