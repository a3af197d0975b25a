/*
 * Reads the automatic calibration's options out of a command line and runs core's AutoCalibrate on
 * the right profile. Every argument it does not take is left for the caller's own reader.
 * TakeAutoCalibrationOptions fills an AutoCalibrationRequest, and CheckLampOptions must pass
 * before RunAutoCalibration. RunAutoCalibration loads the line list, either a shipped catalog
 * named by kind or a user's wavelength file, and chooses the profile the lines are searched on.
 * ProfileValues turns a picture's extracted band or a profile data file into plain values indexed
 * by column, so the star and the lamp go through the same path.
 */
#include "cli/AutoCalibrationRequest.h"

#include "cli/CliValues.h"
#include "cli/OptionReader.h"
#include "cli/ProfileExtraction.h"
#include "cli/ProfileOptions.h"

#include "core/base/ApplicationFolder.h"
#include "core/base/TextFiles.h"
#include "core/base/XmlDocument.h"
#include "core/catalogs/Catalogs.h"
#include "core/spectrum/Spectrum.h"
#include "pictures/ProfilePipeline.h"
#include "sources/FitsSpectrum.h"

#include <filesystem>
#include <system_error>

namespace {

int ReadOrder(const std::string& value, AutoCalibrationRequest& r, CliOutput& io) {
    // A value that does not parse and one out of range get the same usage message; hasOrder is set
    // only once the value has passed both tests.
    if (!ParseInt(value, r.order) || r.order < 1 || r.order > kMaxAutoOrder) {
        return io.Usage("--order needs an order from 1 to " + std::to_string(kMaxAutoOrder) +
                        ", not '" + value + "'");
    }
    r.hasOrder = true;
    return kCliOk;
}

int ReadDispersion(const std::string& value, AutoCalibrationRequest& r, CliOutput& io) {
    const std::vector<std::string> f = Split(value, ':');
    // Needs exactly one colon: '0.5:5' gives 0.5 and 5, while '5:0.5', '0:5' and '1:2:3' are
    // refused. The tests are written as !(a > b) so that a NaN value fails them too.
    if (f.size() != 2 || !ParseDouble(f[0], r.minDispersion) ||
        !ParseDouble(f[1], r.maxDispersion) || !(r.minDispersion > 0.0) ||
        !(r.maxDispersion > r.minDispersion)) {
        return io.Usage("--dispersion needs MIN:MAX in angstrom per pixel with 0 < MIN < MAX, "
                        "not '" +
                        value + "'");
    }
    r.hasDispersion = true;
    return kCliOk;
}

// The shipped catalog, read from the Resources folder beside this program.
int ReadShippedList(CalibrationListKind kind, std::vector<ReferenceLine>& lines, CliOutput& io) {
    std::error_code ec;
    // /proc/self/exe names the running executable on Linux; when it cannot be read, ec is set and
    // an empty path goes to ApplicationFolderFromExecutable.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string path = CatalogPath(
        ApplicationFolderFromExecutable(ec ? std::string() : self.string()), kWavelengthsFileName);
    XmlDocument catalog;
    // Any nonzero Parse result stops the command with the catalog's path in the failure message.
    if (catalog.Parse(path) != 0) {
        return io.Fail("Unable to load '" + path + "'!");
    }
    lines = ReadCalibrationList(catalog, kind);
    return kCliOk;
}

// A list by its name, or the user's file of wavelengths, and how its lines appear (a file's may
// be either kind).
int ReadLineList(const std::string& list, std::vector<ReferenceLine>& lines, LineKind& lineKind,
                 CliOutput& io) {
    // The Stellar value only initialises the out-parameter. A name is checked against the list
    // names before it is tried as a path, so a file called 'neon' is taken as the neon list and
    // never read.
    CalibrationListKind kind = CalibrationListKind::Stellar;
    if (CalibrationListFromName(list, kind)) {
        lineKind = CalibrationListLineKind(kind);
        return ReadShippedList(kind, lines, io);
    }
    // A user's file may hold lines of either kind, so its lines are not restricted to one kind.
    lineKind = LineKind::Any;
    std::string text;
    std::string error;
    if (ReadWholeFile(list, text, &error) != 0) {
        return io.Fail("Unable to read the line list '" + list + "' (" + error +
                       "): give stellar, neon, argon, mercury or a file of wavelengths.");
    }
    std::string message;
    if (!ParseWavelengthList(text, lines, message)) {
        return io.Fail(message);
    }
    return kCliOk;
}

} // namespace

int TakeAutoCalibrationOptions(const std::vector<std::string>& args, const char* listOption,
                               AutoCalibrationRequest& request, std::vector<std::string>& rest,
                               CliOutput& io) {
    OptionReader reader(args, io);
    while (reader.Next()) {
        const std::string& name = reader.Name();
        // The list option and --lamp are file names, read with FileName; --order and --dispersion
        // are plain values.
        const bool file = name == listOption || name == "--lamp";
        if (!file && name != "--order" && name != "--dispersion") {
            // Every other argument, option or not, keeps its place in the order for the command's
            // own reader.
            rest.push_back(reader.Arg());
            continue;
        }
        std::string value;
        int status = file ? reader.FileName(value) : reader.Value(value);
        if (status == kCliOk) {
            // The comma expressions store a text option and yield kCliOk, while the numeric
            // options return their parser's status. The last branch can only be --dispersion, the
            // one name left.
            status = name == listOption  ? (request.lines = value, kCliOk)
                     : name == "--lamp"  ? (request.lampPath = value, kCliOk)
                     : name == "--order" ? ReadOrder(value, request, io)
                                         : ReadDispersion(value, request, io);
        }
        if (status != kCliOk) {
            return status;
        }
    }
    // Checked after all arguments are read, since the options may come in any order: '--order 2
    // --lines neon' passes, while '--order 2' alone is refused.
    if (request.lines.empty() &&
        (request.hasOrder || request.hasDispersion || !request.lampPath.empty())) {
        return io.Usage(std::string("--order, --dispersion and --lamp need ") + listOption);
    }
    return kCliOk;
}

int CheckLampOptions(const AutoCalibrationRequest& request, const ExtractionOptions& star,
                     CliOutput& io) {
    if (!request.lampPath.empty() && star.straighten) {
        return io.Usage("--lamp takes the band rows as given: leave out --straighten");
    }
    return kCliOk;
}

bool IsProfileDataName(const std::string& path) {
    return ClassifyPictureName(path) == PictureKind::Unsupported;
}

int ProfileValues(const ExtractionOptions& o, std::vector<float>& values, CliOutput& io) {
    values.clear();
    // A data file's points are taken in file order with their x values dropped, so value i stands
    // at column i whatever pixel numbers the file holds.
    if (IsProfileDataName(o.file)) {
        Spectrum series;
        std::string error;
        if (ReadSpectrumFile(o.file, series, error) != 0) {
            return io.Fail(error);
        }
        for (int i = 0; i < series.count(); ++i) {
            values.push_back(series.points()[i].y);
        }
        return kCliOk;
    }
    SampleProfile profile;
    // A picture goes through the same extraction as the profile command, and the samples' values
    // give the profile in sample order.
    if (int status = ExtractRequestedProfile(o, profile, io); status != kCliOk) {
        return status;
    }
    for (const ProfileSample& sample : profile.Samples()) {
        values.push_back(sample.value);
    }
    return kCliOk;
}

int RunAutoCalibration(const AutoCalibrationRequest& request, const ExtractionOptions& star,
                       const std::vector<float>& starValues, AutoCalibration& result,
                       CliOutput& io) {
    std::vector<ReferenceLine> lines;
    AutoCalibrationOptions options;
    // The list also sets options.lineKind: a named list gives its own kind of line, a file gives
    // Any.
    if (int status = ReadLineList(request.lines, lines, options.lineKind, io); status != kCliOk) {
        return status;
    }
    options.order = request.order;
    options.minDispersion = request.minDispersion;
    options.maxDispersion = request.maxDispersion;
    // Without --lamp the star's own values are searched, and the zero-order setting stays at the
    // options' default.
    if (request.lampPath.empty()) {
        result = AutoCalibrate(starValues, lines, options);
        return kCliOk;
    }
    // The lamp lit the slit the star's light came through: the same rows, one frame, no zero
    // order.
    ExtractionOptions lamp = star;
    lamp.file = request.lampPath;
    // From the lamp only the first frame is read, unstacked and without rejection. The band,
    // rotation and other settings are the star's, so the lamp's columns match the star's.
    lamp.frame = 0;
    lamp.stack = false;
    lamp.rejection = StackRejection::None;
    lamp.mastersFolder.clear(); // saved once, with the star's profile
    std::vector<float> lampValues;
    if (int status = ProfileValues(lamp, lampValues, io); status != kCliOk) {
        return status;
    }
    // The zero order is switched off only for the lamp. On this path starValues is not searched at
    // all: the lines come from the lamp's profile.
    options.zeroOrder = ZeroOrderUse::None;
    result = AutoCalibrate(lampValues, lines, options);
    return kCliOk;
}
