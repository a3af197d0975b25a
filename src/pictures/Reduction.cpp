#include "pictures/Reduction.h"

#include "pictures/ProfilePipeline.h"
#include "pictures/SampleData.h"
#include "sources/FitsImage.h"
#include "sources/FitsSpectrum.h"
#include "sources/SerFile.h"

#include <cmath>
#include <new>

namespace {

constexpr const char* kOutOfMemory = "Out of memory!";

// What a calibration check needs to know of a file before reading its samples.
struct FrameFileFacts {
    FrameFormat format;
    int frames = 1;
    double exposure = 0.0; // seconds, 0 unknown
};

// A FITS file's depth: BITDEPTH when a master written here says what it was made from, else
// BITPIX.
int FitsDepth(const std::string& path, int bitpix) {
    HeaderValue depth;
    std::string ignored;
    if (ReadHeaderKeyword(path, "BITDEPTH", depth, ignored) == 0 && depth.present &&
        !depth.isText && std::isfinite(depth.number) && std::fabs(depth.number) <= 64.0 &&
        depth.number == std::floor(depth.number) && depth.number != 0.0) {
        return static_cast<int>(depth.number);
    }
    return bitpix;
}

double FitsExposure(const std::string& path) {
    PictureObservation observation;
    std::string ignored;
    if (ReadPictureObservation(path, observation, ignored) != 0 || !observation.exposure.present ||
        observation.exposure.isText || !(observation.exposure.number > 0.0)) {
        return 0.0;
    }
    return observation.exposure.number;
}

// The size, depth, frame count and exposure of a light or calibration file. `kind` names a
// calibration frame's kind for the refusal of other files; empty for a light, which may be any
// picture (a decoded picture has depth 0). 0, or 1 with the reader's text.
int ProbeFrameFile(const std::string& path, const std::string& kind, FrameFileFacts& facts,
                   std::string& error) {
    FrameFileFacts found;
    switch (ClassifyPictureName(path)) {
    case PictureKind::Fits: {
        FitsImage fits;
        fits.Init(path);
        if (fits.ReadHeader() != 0) {
            error = fits.error;
            return 1;
        }
        found.format = {fits.width, fits.height, FitsDepth(path, fits.bitpix)};
        found.exposure = FitsExposure(path);
        break;
    }
    case PictureKind::Ser: {
        SerFile ser;
        if (!ser.Open(path)) {
            error = ser.error;
            return 1;
        }
        found.format = {ser.Width(), ser.Height(), ser.header.pixelDepth};
        found.frames = ser.FramesInFile();
        if (found.frames < 1) {
            error = "The video '" + path + "' holds no frames: please choose another one.";
            return 1;
        }
        break;
    }
    case PictureKind::Picture:
    case PictureKind::Unsupported:
        if (!kind.empty()) {
            error = "The " + kind + " frame '" + path +
                    "' is neither a FITS image nor a SER video: please choose calibration "
                    "frames of those kinds.";
            return 1;
        }
        // A light of another kind: its size comes from its samples, its depth is 0.
        break;
    }
    facts = found;
    return 0;
}

// Rows first ... first + count - 1 of frame `frame` of a FITS image or SER video into `out`.
int ReadFrameRows(const std::string& path, int frame, int first, int count, float* out,
                  std::size_t size, std::string& error) {
    if (ClassifyPictureName(path) == PictureKind::Ser) {
        SerFile ser;
        std::vector<std::uint8_t> raw;
        if (!ser.Open(path) || ser.ReadFrameSamples(frame, first, count, out, size, raw) != 0) {
            error = ser.error;
            return 1;
        }
        return 0;
    }
    FitsImage fits;
    fits.Init(path);
    if (fits.ReadHeader() != 0 || fits.ReadSampleRows(first, count, out, size) != 0) {
        error = fits.error;
        return 1;
    }
    return 0;
}

// The files of one kind, probed.
struct KindFiles {
    const char* kind;
    const std::vector<std::string>* paths;
    std::vector<FrameFileFacts> facts;
    int frames = 0;
};

// Reports the frames done so far; false when the user cancelled.
class ProgressCount {
public:
    ProgressCount(const ReductionProgress& progress, int total)
        : progress_(progress), total_(total) {}
    // `rows` more rows of frames `height` rows high were read.
    bool Advance(long long rows, int height) {
        rows_ += rows;
        const int done = static_cast<int>(rows_ / std::max(height, 1));
        return !progress_ || progress_(std::min(done, total_), total_);
    }

private:
    const ReductionProgress& progress_;
    int total_;
    long long rows_ = 0;
};

// The master of one kind: a single frame as it is, else combined a block of rows at a time.
// 0; 1 with a sentence; 2 cancelled.
int BuildMaster(const KindFiles& files, const FrameFormat& format, StackRejection rule,
                ProgressCount& count, SampleFrame& master, std::string& error) {
    if (files.frames == 1) {
        SampleFrame single;
        if (LoadSampleFrame(files.paths->front(), 0, single, error) != 0) {
            return 1;
        }
        master = std::move(single);
        return count.Advance(format.height, format.height) ? 0 : 2;
    }
    BlockCombiner combiner;
    if (!combiner.Start(format.width, format.height, files.frames, rule)) {
        error = kOutOfMemory;
        return 1;
    }
    const std::size_t rowLength = static_cast<std::size_t>(format.width);
    while (!combiner.Done()) {
        const int first = combiner.FirstRow();
        const int rows = combiner.RowCount();
        int slot = 0;
        for (std::size_t f = 0; f < files.paths->size(); ++f) {
            const std::string& path = (*files.paths)[f];
            for (int frame = 0; frame < files.facts[f].frames; ++frame, ++slot) {
                if (ReadFrameRows(path, frame, first, rows, combiner.Fill(slot),
                                  rowLength * static_cast<std::size_t>(rows), error) != 0) {
                    return 1;
                }
                if (!count.Advance(rows, format.height)) {
                    return 2;
                }
            }
        }
        combiner.Combine();
    }
    master = combiner.Take();
    return 0;
}

// The exposure all files of a kind share; 0 when one is unknown or they differ.
double CommonExposure(const std::vector<FrameFileFacts>& facts) {
    for (const FrameFileFacts& f : facts) {
        if (!(f.exposure > 0.0) ||
            std::fabs(f.exposure - facts.front().exposure) > 1e-6 * facts.front().exposure) {
            return 0.0;
        }
    }
    return facts.empty() ? 0.0 : facts.front().exposure;
}

// The first master given and its kind, for the messages.
const SampleFrame& FirstMaster(const CalibrationMasters& masters, const char*& kind,
                               const std::string*& source) {
    if (!masters.bias.IsEmpty()) {
        kind = "bias";
        source = &masters.biasSource;
        return masters.bias;
    }
    if (!masters.dark.IsEmpty()) {
        kind = "dark";
        source = &masters.darkSource;
        return masters.dark;
    }
    kind = "flat";
    source = &masters.flatSource;
    return masters.flat;
}

// The masters checked against a light of `lightFormat` (from `lightPath`): 0, or 1 with
// FrameMismatchMessage.
int CheckMastersFit(const CalibrationMasters& masters, const std::string& lightPath,
                    const FrameFormat& lightFormat, std::string& error) {
    const char* kind = nullptr;
    const std::string* source = nullptr;
    const SampleFrame& master = FirstMaster(masters, kind, source);
    const FrameFormat masterFormat{master.width, master.height, masters.bitDepth};
    if (masterFormat != lightFormat) {
        error = FrameMismatchMessage(kind, *source, masterFormat, lightPath, lightFormat);
        return 1;
    }
    return 0;
}

// The band the flat is normalised over: the centred one for a band not placed yet.
SampleBand FlatBand(const SampleBand& band, int height) {
    return band.top < 0 && band.bottom < 0 ? CentredBand(height) : band;
}

CalibrationSet SetOf(const CalibrationMasters& masters, double lightExposure) {
    CalibrationSet set;
    set.bias = masters.bias.IsEmpty() ? nullptr : &masters.bias;
    set.dark = masters.dark.IsEmpty() ? nullptr : &masters.dark;
    set.flat = masters.flat.IsEmpty() ? nullptr : &masters.flat;
    set.lightExposure = lightExposure;
    set.darkExposure = masters.darkExposure;
    set.flatExposure = masters.flatExposure;
    return set;
}

} // namespace

int BuildCalibrationMasters(const CalibrationFrameFiles& files, CalibrationMasters& masters,
                            std::string& error, const ReductionProgress& progress,
                            StackRejection rule) {
    KindFiles kinds[] = {
        {"bias", &files.bias, {}, 0}, {"dark", &files.dark, {}, 0}, {"flat", &files.flat, {}, 0}};
    // Every file is looked at before any is read: a mismatch is refused at once.
    const std::string* firstPath = nullptr;
    FrameFormat format;
    int total = 0;
    for (KindFiles& k : kinds) {
        for (const std::string& path : *k.paths) {
            FrameFileFacts facts;
            if (ProbeFrameFile(path, k.kind, facts, error) != 0) {
                return 1;
            }
            if (firstPath == nullptr) {
                firstPath = &path;
                format = facts.format;
            } else if (facts.format != format) {
                error = FrameMismatchMessage(k.kind, path, facts.format, *firstPath, format);
                return 1;
            }
            k.facts.push_back(facts);
            k.frames += facts.frames;
        }
        total += k.frames;
    }
    CalibrationMasters built;
    built.bitDepth = format.bitDepth;
    ProgressCount count(progress, total);
    SampleFrame* outputs[] = {&built.bias, &built.dark, &built.flat};
    std::string* sources[] = {&built.biasSource, &built.darkSource, &built.flatSource};
    for (int i = 0; i < 3; ++i) {
        const KindFiles& k = kinds[i];
        if (k.frames == 0) {
            continue;
        }
        if (const int status = BuildMaster(k, format, rule, count, *outputs[i], error);
            status != 0) {
            if (status == 2) {
                error = kReductionCancelledMessage;
            }
            return status;
        }
        *sources[i] = k.paths->front();
    }
    built.darkExposure = CommonExposure(kinds[1].facts);
    built.flatExposure = CommonExposure(kinds[2].facts);
    masters = std::move(built);
    return 0;
}

int ReduceLightFrame(const std::string& lightPath, int frame, const CalibrationMasters& masters,
                     const SampleBand& band, SampleFrame& light, std::string& error) {
    (void)frame; // every frame of a video shares the file's depth; SER carries no exposure
    if (!masters.HasAny()) {
        return 0;
    }
    FrameFileFacts facts;
    if (ProbeFrameFile(lightPath, "", facts, error) != 0) {
        return 1;
    }
    const FrameFormat lightFormat{light.width, light.height, facts.format.bitDepth};
    if (CheckMastersFit(masters, lightPath, lightFormat, error) != 0) {
        return 1;
    }
    if (!ApplyCalibration(light, SetOf(masters, facts.exposure), FlatBand(band, light.height))) {
        error = kOutOfMemory;
        return 1;
    }
    return 0;
}

int SaveMasterFits(const SampleFrame& master, const std::string& path, std::string& error,
                   int bitDepth, double exposure) {
    FitsFrameKeywords keywords;
    keywords.bitDepth = bitDepth;
    keywords.exposure = exposure;
    keywords.history.push_back("Calibration master combined from its frames.");
    return WriteFitsFrame(path, master.width, master.height, master.values, keywords, error);
}

int SaveCalibrationMasters(const CalibrationMasters& masters, const std::string& folder,
                           std::string& error) {
    const struct {
        const SampleFrame& frame;
        const char* name;
        double exposure;
    } outputs[] = {{masters.bias, "master-bias.fits", 0.0},
                   {masters.dark, "master-dark.fits", masters.darkExposure},
                   {masters.flat, "master-flat.fits", masters.flatExposure}};
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (const auto& o : outputs) {
        if (!o.frame.IsEmpty() &&
            SaveMasterFits(o.frame, prefix + o.name, error, masters.bitDepth, o.exposure) != 0) {
            return 1;
        }
    }
    return 0;
}

int StackReducedSerVideo(const std::string& path, const CalibrationMasters& masters,
                         const SampleBand& band, StackRejection rule, SampleFrame& stacked,
                         std::vector<FrameShift>& shifts, int& bitDepth, std::string& error,
                         const ReductionProgress& progress) {
    StackSettings settings;
    settings.rejection = rule;
    CalibrationPlan plan;
    if (masters.HasAny() && ClassifyPictureName(path) == PictureKind::Ser) {
        FrameFileFacts facts;
        if (ProbeFrameFile(path, "", facts, error) != 0 ||
            CheckMastersFit(masters, path, facts.format, error) != 0) {
            return 1;
        }
        if (!PlanCalibration(SetOf(masters, 0.0), facts.format.width, facts.format.height,
                             FlatBand(band, facts.format.height), plan)) {
            error = kOutOfMemory;
            return 1;
        }
        settings.prepare = [&plan](float* values, int firstRow, int rowCount) {
            ApplyCalibrationRows(plan, values, firstRow, rowCount);
        };
    }
    return StackSerVideo(path, stacked, shifts, bitDepth, error, progress, settings);
}
