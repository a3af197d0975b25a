#include "cli/ProfileExtraction.h"

#include "core/frames/ImageViewGeometry.h"
#include "pictures/ProfilePipeline.h"
#include "pictures/SampleData.h"

#include <cstdio>
#include <string>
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

// The stacked frames of a video (each frame's shift reported on `messages`) and their picture.
int StackSamples(const ExtractionOptions& o, SampleFrame& samples, Picture& picture,
                 std::string& error, std::FILE* messages) {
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

// The profile of a stacked video, turned by --rotate or by the streak's tilt, summed from the
// stacked samples (`sumsSamples`) or from their 8-bit picture. The band follows the samples'
// turn, so the samples and the picture take the same band.
int StackedProfile(const ExtractionOptions& o, bool sumsSamples, BandPlace& place,
                   SampleProfile& profile, std::string& error, std::FILE* messages) {
    SampleFrame samples;
    Picture picture;
    double turn = 0.0;
    bool bandOnTurned = false;
    if (StackSamples(o, samples, picture, error, messages) != 0 ||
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
    if (sumsSamples) {
        return profile.ExtractSamples(used.values.data(), used.width, used.height, place.band.top,
                                      place.band.bottom, o.subtractBackground, o.fraction);
    }
    return TurnedPictureProfile(picture, turn, o, place, profile, error);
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
    const bool sumsSamples = SumsSamples(o);
    const double turn = AddTurn(0.0, o.rotation);
    const int status =
        o.stack        ? StackedProfile(o, sumsSamples, place, profile, error, io.Err())
        : o.straighten ? StraightenedProfile(o, sumsSamples, place, profile, error, io.Err())
        : sumsSamples
            ? FileSamplesProfile(o, turn, o.hasBand ? &o.band : nullptr, false, place, profile,
                                 error)
            : PictureProfile(o, turn, o.hasBand ? &o.band : nullptr, false, place, profile, error);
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
