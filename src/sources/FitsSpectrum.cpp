#include "sources/FitsSpectrum.h"
#include "sources/FitsUnits.h"

#include "core/base/Dates.h"
#include "core/base/TextFiles.h"
#include "core/base/Version.h"
#include "core/spectrum/ReferenceSpectrum.h"

#include <fitsio.h>

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>

namespace {

// Most samples a spectrum may hold.
constexpr long kMaxSamples = 16L << 20;
// Characters of a text value one header card holds.
constexpr std::size_t kMaxCardText = 68;
constexpr std::size_t kFitsBlock = 2880;

// The library's own text for a status, without its message stack.
std::string FitsReason(int status) {
    char text[FLEN_STATUS] = {};
    fits_get_errstatus(status, text);
    fits_clear_errmsg();
    return text;
}

// Printable ASCII only, as header cards must hold.
std::string PrintableText(const std::string& text) {
    std::string out;
    for (unsigned char c : text)
        out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    return out;
}

// A header text value: printable, at most one card's worth, no trailing blanks.
std::string CardText(const std::string& text) {
    std::string out = PrintableText(text.substr(0, kMaxCardText));
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// "yyyy-mm-dd" naming a real day.
bool IsIsoDay(const std::string& text) {
    CalendarDay day;
    return text.size() == 10 && text[4] == '-' && text[7] == '-' &&
           ParseIsoDate(text.c_str(), day) == 0;
}

// An open CFITSIO file, closed (status ignored) when dropped.
struct FitsCloser {
    void operator()(fitsfile* f) const {
        int status = 0;
        fits_close_file(f, &status);
    }
};
using FitsHandle = std::unique_ptr<fitsfile, FitsCloser>;

// A CFITSIO memory file grows its buffer with realloc; the buffer is released with free.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// ORIGIN (this program and its version), DATE (now) and a HISTORY card per line (printable).
void WriteProvenance(fitsfile* raw, const std::vector<std::string>& history, int* status) {
    const std::string origin = std::string(starlume::kProgramName) + " " + starlume::kVersion;
    fits_write_key_str(raw, "ORIGIN", origin.c_str(), "program that wrote the file", status);
    fits_write_date(raw, status);
    for (const std::string& line : history)
        fits_write_history(raw, PrintableText(line).c_str(), status);
}

// The made file's bytes to `path`, replacing it whole; 1 with the reason in `error`.
int WriteBytes(const std::string& path, const std::string& bytes, std::string& error) {
    std::string reason;
    if (WriteFileAtomically(path, bytes, &reason) != 0) {
        error = reason + ".";
        return 1;
    }
    return 0;
}

// A FITS file made in memory by `write` (which adds its units to the open file and reports
// through CFITSIO's status): its bytes, whole blocks up to the end of the last unit's data.
// 0, or 1 with "Out of memory!" or "<failure>: <CFITSIO's reason>." in `error`.
int FitsInMemory(const std::function<void(fitsfile*, int*)>& write, const std::string& failure,
                 std::string& bytes, std::string& error) {
    std::size_t size = 4 * kFitsBlock;
    std::unique_ptr<void, FreeDeleter> memory(std::malloc(size));
    if (!memory) {
        error = "Out of memory!";
        return 1;
    }
    void* buffer = memory.release(); // CFITSIO may move it; it is taken back below
    fitsfile* raw = nullptr;
    int status = 0;
    fits_create_memfile(&raw, &buffer, &size, kFitsBlock, std::realloc, &status);
    FitsHandle file(raw);
    if (status == 0) {
        write(raw, &status);
    }
    LONGLONG headStart = 0;
    LONGLONG dataStart = 0;
    LONGLONG dataEnd = 0;
    fits_flush_file(raw, &status);
    fits_get_hduaddrll(raw, &headStart, &dataStart, &dataEnd, &status);
    fits_close_file(file.release(), &status);
    memory.reset(buffer);
    if (status != 0) {
        error = failure + ": " + FitsReason(status) + ".";
        return 1;
    }
    const std::size_t length =
        (static_cast<std::size_t>(dataEnd) + kFitsBlock - 1) / kFitsBlock * kFitsBlock;
    if (length > size) {
        error = failure + ": it came out shorter than its header says.";
        return 1;
    }
    bytes.assign(static_cast<const char*>(buffer), length);
    return 0;
}

HeaderValue ReadHeaderValue(fitsfile* f, const char* name) {
    HeaderValue v;
    char value[FLEN_VALUE] = {};
    int status = 0;
    if (fits_read_keyword(f, name, value, nullptr, &status) != 0 || value[0] == '\0') {
        fits_clear_errmsg();
        return v;
    }
    if (value[0] == '\'') {
        char text[FLEN_VALUE] = {};
        status = 0;
        if (fits_read_key(f, TSTRING, name, text, nullptr, &status) == 0) {
            v.present = true;
            v.isText = true;
            v.text = CardText(text);
        }
    } else {
        double number = 0.0;
        status = 0;
        if (fits_read_key(f, TDOUBLE, name, &number, nullptr, &status) == 0 &&
            std::isfinite(number)) {
            v.present = true;
            v.number = number;
        }
    }
    fits_clear_errmsg();
    return v;
}

void WriteHeaderValue(fitsfile* f, const char* name, const HeaderValue& v, const char* comment,
                      int* status) {
    if (!v.present)
        return;
    if (v.isText) {
        fits_write_key_str(f, name, v.text.c_str(), comment, status);
    } else {
        fits_write_key_dbl(f, name, v.number, -15, comment, status);
    }
}

void WriteText(fitsfile* f, const char* name, const std::string& text, const char* comment,
               int* status) {
    const std::string value = CardText(text);
    if (!value.empty())
        fits_write_key_str(f, name, value.c_str(), comment, status);
}

// Opens a FITS file for reading as the disk file it is: the name is taken literally (no
// filter syntax), and only a regular file is opened (CFITSIO's open blocks forever on a FIFO).
// The disk driver stops at the end of the file whatever a damaged header claims.
int OpenForReading(const std::string& path, fitsfile*& file, std::string& error) {
    std::error_code ec;
    const auto kind = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(kind)) {
        error = "Unable to read '" + path + "': " + std::strerror(ENOENT) + ".";
        return 1;
    }
    if (!std::filesystem::is_regular_file(kind)) {
        error = "Unable to read '" + path + "': it is not a regular file.";
        return 1;
    }
    const std::uint64_t size = std::filesystem::file_size(path, ec);
    if (const std::uint64_t claimed = ec ? 0 : ImpossibleUnpackedSize(path.c_str(), size);
        claimed != 0) {
        error =
            "Unable to read '" + path + "': " + ImpossibleUnpackedSizeReason(claimed, size) + ".";
        return 1;
    }
    int status = 0;
    if (fits_open_diskfile(&file, LiteralDiskPath(path).c_str(), READONLY, &status) != 0) {
        file = nullptr; // CFITSIO frees what it allocated on failure
        error = "Unable to read '" + path + "': " + FitsReason(status) + ".";
        return 1;
    }
    return 0;
}

// Angstrom per unit of a CUNIT1 text; 0 for a unit that is no length.
double AngstromPerUnit(std::string unit) {
    for (char& c : unit)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!unit.empty() && unit.back() == ' ')
        unit.pop_back();
    if (unit.empty() || unit == "angstrom" || unit == "angstroms" || unit == "a" ||
        unit == "0.1 nm" || unit == "aa")
        return 1.0;
    if (unit == "nm" || unit == "nanometer" || unit == "nanometers")
        return 10.0;
    if (unit == "um" || unit == "micron" || unit == "microns")
        return 1.0e4;
    if (unit == "m" || unit == "meter" || unit == "meters")
        return 1.0e10;
    return 0.0;
}

} // namespace

int ReadPictureObservation(const std::string& path, PictureObservation& observation,
                           std::string& error) {
    fitsfile* raw = nullptr;
    if (OpenForReading(path, raw, error) != 0)
        return 1;
    const FitsHandle file(raw);
    PictureObservation found;
    // The primary header first, then the following image units (a picture stored in an
    // extension); a unit that is no image, or is damaged, ends the walk.
    for (bool more = true; more; more = MoveToNextSafeImageUnit(raw, nullptr)) {
        for (auto [field, name] : {std::pair{&found.exposure, "EXPTIME"},
                                   {&found.exposure, "EXPOSURE"},
                                   {&found.dateObs, "DATE-OBS"},
                                   {&found.ra, "RA"},
                                   {&found.dec, "DEC"},
                                   {&found.object, "OBJECT"},
                                   {&found.gain, "GAIN"},
                                   {&found.readNoise, "RDNOISE"}}) {
            if (!field->present)
                *field = ReadHeaderValue(raw, name);
        }
    }
    fits_clear_errmsg();
    if (found.exposure.isText)
        found.exposure = HeaderValue{};
    if (found.dateObs.present && !found.dateObs.isText)
        found.dateObs = HeaderValue{};
    if (found.object.present && !found.object.isText)
        found.object = HeaderValue{};
    for (HeaderValue* number : {&found.gain, &found.readNoise}) {
        if (number->isText)
            *number = HeaderValue{};
    }
    observation = found;
    return 0;
}

namespace {

// The extension that holds a spectrum's uncertainties.
constexpr const char* kErrorExtension = "ERROR";

// The linear wavelength grid's keywords.
void WriteGrid(fitsfile* raw, const LinearSpectrum& spectrum, int* status) {
    double crpix = 1.0;
    double start = spectrum.start;
    double step = spectrum.step;
    fits_write_key(raw, TDOUBLE, "CRVAL1", &start, "[Angstrom] wavelength of the first sample",
                   status);
    fits_write_key(raw, TDOUBLE, "CDELT1", &step, "[Angstrom] wavelength step per sample", status);
    fits_write_key(raw, TDOUBLE, "CRPIX1", &crpix, "sample of CRVAL1", status);
    fits_write_key_str(raw, "CTYPE1", "Wavelength", "linear wavelength axis", status);
    fits_write_key_str(raw, "CUNIT1", "Angstrom", "wavelength unit", status);
}

// The uncertainties of a spectrum of `count` samples from the image unit after the current one
// when it is named 'ERROR' and holds as many; empty otherwise (the file is read without them).
std::vector<double> ReadErrorExtension(fitsfile* raw, long count) {
    std::vector<double> errors;
    int status = 0;
    int axisCount = 0;
    long axes[2] = {};
    char name[FLEN_VALUE] = {};
    if (!MoveToNextSafeImageUnit(raw, nullptr) ||
        fits_read_key(raw, TSTRING, "EXTNAME", name, nullptr, &status) != 0 ||
        std::string(name) != kErrorExtension ||
        fits_get_img_param(raw, 2, nullptr, &axisCount, axes, &status) != 0 || axisCount != 1 ||
        axes[0] != count || fits_is_compressed_image(raw, &status)) {
        fits_clear_errmsg();
        return errors;
    }
    errors.resize(static_cast<std::size_t>(count));
    double blank = 0.0;
    int anyBlank = 0;
    if (fits_read_img(raw, TDOUBLE, 1, count, &blank, errors.data(), &anyBlank, &status) != 0) {
        fits_clear_errmsg();
        errors.clear();
    }
    return errors;
}

} // namespace

int FitsSpectrumBytes(const LinearSpectrum& spectrum, const ObservationKeywords& keywords,
                      const PictureObservation& picture, std::string& bytes, std::string& error) {
    const long count = static_cast<long>(spectrum.values.size());
    if (count < 2 || !(spectrum.step > 0.0) || !std::isfinite(spectrum.start)) {
        error = "The spectrum holds no wavelength grid to write.";
        return 1;
    }
    const auto write = [&](fitsfile* raw, int* status) {
        long axes[1] = {count};
        fits_create_img(raw, FLOAT_IMG, 1, axes, status);
        WriteGrid(raw, spectrum, status);
        WriteText(raw, "OBJNAME", keywords.object, "object observed", status);
        WriteText(raw, "OBJECT", keywords.object, "object observed", status);
        // The picture's own date and time is more precise than the day in the window, as long as
        // the user did not change the day.
        const HeaderValue& pictureDate = picture.dateObs;
        if (pictureDate.present && pictureDate.isText && IsIsoDay(keywords.date) &&
            pictureDate.text.compare(0, 10, keywords.date) == 0 && pictureDate.text.size() > 10) {
            WriteHeaderValue(raw, "DATE-OBS", pictureDate, "start of the observation (UT)", status);
        } else if (IsIsoDay(keywords.date)) {
            WriteText(raw, "DATE-OBS", keywords.date, "date of the observation", status);
        }
        WriteHeaderValue(raw, "EXPTIME", picture.exposure, "[s] exposure time", status);
        WriteHeaderValue(raw, "RA", picture.ra, "right ascension of the target", status);
        WriteHeaderValue(raw, "DEC", picture.dec, "declination of the target", status);
        WriteText(raw, "OBSERVER", keywords.observer, "observer", status);
        WriteText(raw, "BSS_INST", keywords.instrument, "optics, telescope and camera", status);
        WriteProvenance(raw, keywords.history, status);
        std::vector<float> values = spectrum.values;
        fits_write_img(raw, TFLOAT, 1, count, values.data(), status);
        if (spectrum.errors.size() == spectrum.values.size()) {
            // The uncertainties behind the primary unit, which stays as the databases read it.
            fits_create_img(raw, FLOAT_IMG, 1, axes, status);
            fits_write_key_str(raw, "EXTNAME", kErrorExtension, "1-sigma uncertainty per sample",
                               status);
            WriteGrid(raw, spectrum, status);
            std::vector<float> errors = spectrum.errors;
            fits_write_img(raw, TFLOAT, 1, count, errors.data(), status);
        }
    };
    return FitsInMemory(write, "Unable to write the FITS file", bytes, error);
}

int WriteFitsSpectrum(const std::string& path, const LinearSpectrum& spectrum,
                      const ObservationKeywords& keywords, const PictureObservation& picture,
                      std::string& error) {
    std::string bytes;
    if (FitsSpectrumBytes(spectrum, keywords, picture, bytes, error) != 0)
        return 1;
    return WriteBytes(path, bytes, error);
}

bool IsFitsFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    char start[9] = {};
    in.read(start, sizeof start);
    if (in.gcount() >= 2 && start[0] == '\x1f' && start[1] == '\x8b')
        return true; // gzip: CFITSIO unpacks it and says whether it holds FITS
    return in.gcount() == 9 && std::memcmp(start, "SIMPLE  =", 9) == 0;
}

int ReadFitsSpectrum(const std::string& path, Spectrum& series, std::string& error,
                     ObservationKeywords* keywords) {
    fitsfile* raw = nullptr;
    if (OpenForReading(path, raw, error) != 0)
        return 1;
    const FitsHandle file(raw);
    int status = 0;
    const std::string refusal = "Unable to read the FITS spectrum '" + path + "': ";
    // The first unit with data: the primary one, or an image extension behind an empty one.
    int axisCount = 0;
    long axes[9] = {};
    // Only image units are entered, and only after their header was looked at: a damaged or
    // hostile unit ends the walk.
    for (bool first = true;; first = false) {
        status = 0;
        if (!first && !MoveToNextSafeImageUnit(raw, nullptr)) {
            error = refusal + "it holds no data.";
            return 1;
        }
        fits_get_img_param(raw, 9, nullptr, &axisCount, axes, &status);
        if (status != 0) {
            error = refusal + FitsReason(status) + ".";
            return 1;
        }
        if (axisCount > 0)
            break;
    }
    if (fits_is_compressed_image(raw, &status)) {
        error = refusal + "it is a compressed image, not a one-dimensional spectrum.";
        return 1;
    }
    for (int a = 1; a < axisCount && a < 9; ++a) {
        if (axes[a] != 1) {
            error = refusal + "it is a picture, not a one-dimensional spectrum.";
            return 1;
        }
    }
    const long count = axes[0];
    if (count < 2 || count > kMaxSamples) {
        error = refusal + "it holds " + std::to_string(count) + " samples.";
        return 1;
    }
    double crval = 0.0;
    double cdelt = 0.0;
    double crpix = 1.0;
    status = 0;
    if (fits_read_key(raw, TDOUBLE, "CRVAL1", &crval, nullptr, &status) != 0) {
        error = refusal + "it has no wavelength grid (CRVAL1).";
        fits_clear_errmsg();
        return 1;
    }
    if (fits_read_key(raw, TDOUBLE, "CDELT1", &cdelt, nullptr, &status) != 0) {
        status = 0;
        if (fits_read_key(raw, TDOUBLE, "CD1_1", &cdelt, nullptr, &status) != 0) {
            error = refusal + "it has no wavelength step (CDELT1).";
            fits_clear_errmsg();
            return 1;
        }
    }
    status = 0;
    if (fits_read_key(raw, TDOUBLE, "CRPIX1", &crpix, nullptr, &status) != 0) {
        crpix = 1.0;
        status = 0;
    }
    char text[FLEN_VALUE] = {};
    std::string ctype;
    if (fits_read_key(raw, TSTRING, "CTYPE1", text, nullptr, &status) == 0)
        ctype = text;
    status = 0;
    std::string cunit;
    if (fits_read_key(raw, TSTRING, "CUNIT1", text, nullptr, &status) == 0)
        cunit = text;
    status = 0;
    // Read as a number, not as CFITSIO's integer: the library's message for a long value it
    // cannot convert to an integer overruns its own buffer.
    const HeaderValue dcFlag = ReadHeaderValue(raw, "DC-FLAG");
    const bool logFlag = dcFlag.present && !dcFlag.isText && dcFlag.number != 0.0;
    fits_clear_errmsg();
    if (logFlag || ctype.find("LOG") != std::string::npos ||
        ctype.find("log") != std::string::npos) {
        error = refusal + "its wavelength grid is logarithmic, not linear.";
        return 1;
    }
    const double unit = AngstromPerUnit(cunit);
    if (unit == 0.0) {
        error = refusal + "its wavelength unit '" + cunit + "' is not a length.";
        return 1;
    }
    if (!std::isfinite(crval) || !std::isfinite(cdelt) || !std::isfinite(crpix) || cdelt == 0.0) {
        error = refusal + "its wavelength grid (CRVAL1, CDELT1, CRPIX1) is not usable.";
        return 1;
    }
    std::vector<double> values(static_cast<std::size_t>(count));
    double blank = std::nan("");
    int anyBlank = 0;
    if (fits_read_img(raw, TDOUBLE, 1, count, &blank, values.data(), &anyBlank, &status) != 0) {
        error = refusal + FitsReason(status) + ".";
        return 1;
    }
    ObservationKeywords found;
    if (keywords != nullptr) {
        for (const char* name : {"OBJNAME", "OBJECT"}) {
            if (found.object.empty() &&
                fits_read_key(raw, TSTRING, name, text, nullptr, &status) == 0)
                found.object = text;
            status = 0;
        }
        if (fits_read_key(raw, TSTRING, "DATE-OBS", text, nullptr, &status) == 0)
            found.date = text;
        fits_clear_errmsg();
        status = 0;
    }
    const std::vector<double> errors = ReadErrorExtension(raw, count);
    Spectrum result;
    if (result.Init("Intensity", static_cast<int>(count)) != 0 ||
        (!errors.empty() && result.EnableErrors() != 0)) {
        error = "Out of memory!";
        return 1;
    }
    for (long k = 0; k < count; ++k) {
        // Ascending wavelengths whichever way the grid runs.
        const long i = cdelt > 0.0 ? k : count - 1 - k;
        const double w = (crval + (static_cast<double>(i) + 1.0 - crpix) * cdelt) * unit;
        const double v = values[static_cast<std::size_t>(i)];
        if (!std::isfinite(v) || !std::isfinite(w) || std::fabs(v) >= 3.0e38 ||
            std::fabs(w) >= 3.0e38)
            continue;
        // A value below the smallest normal float is 0, as CFITSIO reads such a float sample:
        // the spectrum written from this one reads back the same.
        const float y = std::fabs(v) < FLT_MIN ? 0.0f : static_cast<float>(v);
        const double e = errors.empty() ? 0.0 : errors[static_cast<std::size_t>(i)];
        result.AddPoint(static_cast<float>(w), y,
                        std::isfinite(e) && e >= 0.0 && e < 3.0e38 ? static_cast<float>(e) : 0.0f);
    }
    if (keywords != nullptr) {
        *keywords = found;
    }
    series = std::move(result);
    return 0;
}

int ReadSpectrumFile(const std::string& path, Spectrum& series, std::string& error) {
    if (IsFitsFile(path))
        return ReadFitsSpectrum(path, series, error);
    std::string bytes;
    std::string reason;
    if (ReadWholeFile(path, bytes, &reason) != 0) {
        error = reason + ".";
        return 1;
    }
    Spectrum result;
    const int lines = static_cast<int>(SplitLines(bytes).size());
    std::string why;
    if (result.Init("Intensity", lines) != 0 || result.ReadFile(path, &why) != 0) {
        // The reader's sentence names the line at fault; memory alone leaves it empty.
        error = why.empty() ? "Unable to read the spectrum data file '" + path + "'." : why;
        return 1;
    }
    series = std::move(result);
    return 0;
}

int LoadReferenceFile(const std::string& path, float lo, float hi, float targetLevel,
                      Spectrum& series, std::string* error) {
    if (!IsFitsFile(path))
        return LoadReferenceSeries(path, lo, hi, targetLevel, series, error);
    Spectrum spectrum;
    std::string reason;
    if (ReadFitsSpectrum(path, spectrum, reason) != 0) {
        if (error != nullptr)
            *error = reason;
        return 1;
    }
    std::vector<SpectrumPoint> points(spectrum.points(), spectrum.points() + spectrum.count());
    ScaleReferencePoints(points, lo, hi, targetLevel, series);
    return 0;
}

int WriteFitsFrame(const std::string& path, int width, int height, const std::vector<float>& values,
                   const FitsFrameKeywords& keywords, std::string& error) {
    if (width <= 0 || height <= 0 ||
        values.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        error = "The frame holds no samples to write.";
        return 1;
    }
    const auto write = [&](fitsfile* raw, int* status) {
        long axes[2] = {width, height};
        fits_create_img(raw, FLOAT_IMG, 2, axes, status);
        if (keywords.bitDepth != 0) {
            int depth = keywords.bitDepth;
            fits_write_key(raw, TINT, "BITDEPTH", &depth, "sample depth of the frames combined",
                           status);
        }
        if (keywords.exposure > 0.0 && std::isfinite(keywords.exposure)) {
            double exposure = keywords.exposure;
            fits_write_key(raw, TDOUBLE, "EXPTIME", &exposure, "[s] exposure time", status);
        }
        WriteProvenance(raw, keywords.history, status);
        std::vector<float> samples = values; // CFITSIO takes a non-const buffer
        fits_write_img(raw, TFLOAT, 1, static_cast<LONGLONG>(samples.size()), samples.data(),
                       status);
    };
    std::string bytes;
    if (FitsInMemory(write, "Unable to write the FITS file '" + path + "'", bytes, error) != 0) {
        return 1;
    }
    return WriteBytes(path, bytes, error);
}

int ReadHeaderKeyword(const std::string& path, const char* name, HeaderValue& value,
                      std::string& error) {
    fitsfile* raw = nullptr;
    if (OpenForReading(path, raw, error) != 0)
        return 1;
    const FitsHandle file(raw);
    HeaderValue found;
    for (bool more = true; more && !found.present; more = MoveToNextSafeImageUnit(raw, nullptr))
        found = ReadHeaderValue(raw, name);
    fits_clear_errmsg();
    value = found;
    return 0;
}
