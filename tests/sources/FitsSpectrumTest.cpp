// 1-D FITS spectra: the written file passes CFITSIO's checker, carries the keywords the amateur
// databases ask for, and reads back to the same values; spectra written elsewhere (other units,
// a grid running backwards) are read too, and what is no 1-D spectrum is refused.
#include "sources/FitsSpectrum.h"
#include "sources/SpectrumExport.h"
#include "support/FitsFixture.h"
#include "support/FitsVerify.h"
#include "support/TempDir.h"

#include <fitsio.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// Every keyword card of the primary header: name -> value as written (strings unquoted).
std::map<std::string, std::string> HeaderCards(const std::string& path,
                                               std::vector<std::string>* history = nullptr) {
    std::map<std::string, std::string> cards;
    fitsfile* f = nullptr;
    int status = 0;
    // If the file cannot be opened, the test is marked failed and an empty map is returned, so
    // later lookups fail instead of crashing.
    if (fits_open_diskfile(&f, path.c_str(), READONLY, &status) != 0) {
        ADD_FAILURE() << "cannot open " << path;
        return cards;
    }
    int count = 0;
    // count is the number of keyword cards in the current (primary) header. The cards are then
    // read by position, 1 to count.
    fits_get_hdrspace(f, &count, nullptr, &status);
    for (int i = 1; i <= count; ++i) {
        char name[FLEN_KEYWORD] = {};
        char value[FLEN_VALUE] = {};
        char card[FLEN_CARD] = {};
        // fits_read_keyn returns the value text as written, so string values still carry their
        // quotes.
        fits_read_keyn(f, i, name, value, nullptr, &status);
        fits_read_record(f, i, card, &status);
        std::string v = value;
        // A quoted value is read again by name as TSTRING to get the unquoted text. That reread
        // has its own status, s2, so a failure there does not stop the reading of later cards.
        if (!v.empty() && v.front() == '\'') {
            char text[FLEN_VALUE] = {};
            int s2 = 0;
            fits_read_key(f, TSTRING, name, text, nullptr, &s2);
            v = text;
        }
        // substr(8) drops the eight-character keyword field of a HISTORY card. Without a history
        // vector, HISTORY goes into the map like any other card. For names that repeat, the map
        // keeps only the last value.
        if (std::string(name) == "HISTORY" && history != nullptr)
            history->push_back(std::string(card).substr(8));
        else
            cards[name] = v;
    }
    fits_close_file(f, &status);
    return cards;
}

// 1200 samples on a linear grid from 3800.25 in steps of 1.75. Each value is a rising line, 1000 +
// 0.5i, minus a Gaussian dip 400 deep, centred on i = 600 with a variance of 25. At i = 600 the
// value is 1000 + 300 - 400 = 900.
LinearSpectrum SampleSpectrum() {
    LinearSpectrum s;
    s.start = 3800.25;
    s.step = 1.75;
    for (int i = 0; i < 1200; ++i)
        s.values.push_back(1000.0f + 0.5f * i -
                           400.0f * std::exp(-0.5f * (i - 600) * (i - 600) / 25.0f));
    return s;
}

ObservationKeywords SampleKeywords() {
    ObservationKeywords k;
    k.object = "Vega";
    k.date = "2026-08-14";
    k.observer = "A. Observer";
    k.instrument = "Star Analyser 100, C8, ASI 183MM";
    return k;
}

TEST(FitsSpectrum, WritesWhatTheDatabasesAskForAndReadsItBack) {
    TempDir dir;
    const std::string path = dir.file("vega.fits");
    const LinearSpectrum s = SampleSpectrum();
    std::string error;
    ASSERT_EQ(WriteFitsSpectrum(path, s, SampleKeywords(), PictureObservation{}, error), 0)
        << error;

    // The file is checked with CFITSIO's checker only when that tool is available. Otherwise the
    // check is skipped and the rest of the test still runs.
    if (fitsverify::Available()) {
        const fitsverify::Report report = fitsverify::Check(path, dir);
        EXPECT_TRUE(report.clean) << report.text;
    }

    const auto cards = HeaderCards(path);
    // Values are compared as text, as HeaderCards returns them. CRPIX1 is written as "1.".
    const std::map<std::string, std::string> expected = {
        {"SIMPLE", "T"},
        {"BITPIX", "-32"},
        {"NAXIS", "1"},
        {"NAXIS1", "1200"},
        {"CRPIX1", "1."},
        {"CTYPE1", "Wavelength"},
        {"CUNIT1", "Angstrom"},
        {"OBJNAME", "Vega"},
        {"OBJECT", "Vega"},
        {"DATE-OBS", "2026-08-14"},
        {"OBSERVER", "A. Observer"},
        {"BSS_INST", "Star Analyser 100, C8, ASI 183MM"},
        {"ORIGIN", "Starlume 1.10"},
    };
    for (const auto& [name, value] : expected) {
        ASSERT_TRUE(cards.count(name)) << name;
        EXPECT_EQ(cards.at(name), value) << name;
    }
    // The start and step are compared as numbers, because their text form is not fixed here.
    EXPECT_DOUBLE_EQ(std::stod(cards.at("CRVAL1")), 3800.25);
    EXPECT_DOUBLE_EQ(std::stod(cards.at("CDELT1")), 1.75);
    EXPECT_TRUE(cards.count("DATE")); // when the file was written
    // An empty PictureObservation gives no exposure, so no EXPTIME card is written.
    EXPECT_FALSE(cards.count("EXPTIME"));

    Spectrum back;
    ObservationKeywords read;
    ASSERT_EQ(ReadFitsSpectrum(path, back, error, &read), 0) << error;
    ASSERT_EQ(back.count(), 1200);
    for (int i = 0; i < back.count(); ++i) {
        // The wavelength is rebuilt as start + step * i and compared within float tolerance. The
        // intensity is compared exactly, because the data are 32-bit floats (BITPIX -32) and read
        // back bit for bit.
        ASSERT_FLOAT_EQ(back.points()[i].x, static_cast<float>(3800.25 + 1.75 * i)) << i;
        ASSERT_EQ(back.points()[i].y, s.values[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(read.object, "Vega");
    EXPECT_EQ(read.date, "2026-08-14");
}

TEST(FitsSpectrum, CopiesTheObservationFromAFitsPicture) {
    TempDir dir;
    // A picture as a camera program writes it: exposure, date with time, coordinates as
    // texts.
    const std::string picture = FitsFixture::Filled(20, 10, 0).Write(dir.file("frame.fits"));
    {
        fitsfile* f = nullptr;
        int status = 0;
        fits_open_diskfile(&f, picture.c_str(), READWRITE, &status);
        double exposure = 30.5;
        fits_write_key(f, TDOUBLE, "EXPTIME", &exposure, "seconds", &status);
        fits_write_key_str(f, "DATE-OBS", "2026-08-14T21:03:07.5", "", &status);
        fits_write_key_str(f, "RA", "18 36 56.3", "", &status);
        double dec = 38.7837;
        fits_write_key(f, TDOUBLE, "DEC", &dec, "", &status);
        fits_close_file(f, &status);
        ASSERT_EQ(status, 0);
    }
    Spectrum series;
    // The x grid is quadratic, 4000 + 2i + 0.004i², so it has no single step. With
    // linearCalibration false, the export resamples it onto a linear grid.
    series.Init("Intensity", 100);
    for (int i = 0; i < 100; ++i)
        series.AddPoint(4000.0f + 2.0f * i + 0.004f * i * i, 500.0f);
    FitsExportRequest request;
    request.series = &series;
    request.linearCalibration = false;
    request.keywords = SampleKeywords();
    request.picturePath = picture;
    std::string bytes;
    std::string error;
    ASSERT_EQ(BuildFitsExport(request, bytes, error), 0) << error;
    const std::string path = dir.write("out.fits", bytes);
    if (fitsverify::Available()) {
        const fitsverify::Report report = fitsverify::Check(path, dir);
        EXPECT_TRUE(report.clean) << report.text;
    }
    std::vector<std::string> history;
    auto cards = HeaderCards(path, &history);
    // The exposure, date and coordinates all come from the picture named by picturePath.
    EXPECT_DOUBLE_EQ(std::stod(cards["EXPTIME"]), 30.5);
    EXPECT_EQ(cards["DATE-OBS"], "2026-08-14T21:03:07.5");
    EXPECT_EQ(cards["RA"], "18 36 56.3");
    EXPECT_DOUBLE_EQ(std::stod(cards["DEC"]), 38.7837);
    // The polynomial grid was resampled, and the file says so.
    std::string all;
    for (const std::string& h : history)
        all += h;
    EXPECT_NE(all.find("Resampled from a polynomial wavelength calibration"), std::string::npos)
        << all;
    EXPECT_NE(all.find("from the calibrated spectrum"), std::string::npos) << all;
    EXPECT_DOUBLE_EQ(std::stod(cards["CRVAL1"]), 4000.0);
    // The step is the span divided by 99 intervals. The last x is 4000 + 198 + 0.004 * 9801 =
    // 4237.204, so CDELT1 is about 237.204 / 99 ≈ 2.396.
    EXPECT_NEAR(std::stod(cards["CDELT1"]), (series.points()[99].x - 4000.0) / 99, 1e-9);

    // A day changed in the window wins over the picture's date.
    request.keywords.date = "2026-08-15";
    ASSERT_EQ(BuildFitsExport(request, bytes, error), 0) << error;
    cards = HeaderCards(dir.write("out2.fits", bytes));
    EXPECT_EQ(cards["DATE-OBS"], "2026-08-15");
}

TEST(FitsSpectrum, KeepsHeaderTextsPrintableAndWithinACard) {
    TempDir dir;
    ObservationKeywords k = SampleKeywords();
    // The two non-ASCII bytes of the accented letter each become '?' in the header.
    k.object = "M\xC3\xA9rope";
    // 100 characters are cut to 68, so the string value fits within one 80-character card.
    k.instrument = std::string(100, 'x');
    k.date = "14/08/2026"; // not a day the format takes: left out
    std::string error;
    const std::string path = dir.file("m.fits");
    ASSERT_EQ(WriteFitsSpectrum(path, SampleSpectrum(), k, PictureObservation{}, error), 0);
    if (fitsverify::Available()) {
        const fitsverify::Report report = fitsverify::Check(path, dir);
        EXPECT_TRUE(report.clean) << report.text;
    }
    const auto cards = HeaderCards(path);
    EXPECT_EQ(cards.at("OBJECT"), "M??rope");
    EXPECT_EQ(cards.at("BSS_INST"), std::string(68, 'x'));
    EXPECT_FALSE(cards.count("DATE-OBS"));
}

TEST(FitsSpectrum, ReplacesAFileKeepingItsMode) {
    TempDir dir;
    const std::string path = dir.write("old.fits", "old contents");
    // The old file is given mode 0640, and the write must replace the contents while keeping that
    // mode.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    std::string error;
    ASSERT_EQ(WriteFitsSpectrum(path, SampleSpectrum(), SampleKeywords(), {}, error), 0) << error;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_TRUE(IsFitsFile(path));
    // A FITS file is a whole number of 2880-byte blocks.
    EXPECT_EQ(std::filesystem::file_size(path) % 2880, 0u);
    // Nothing beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
    // A folder that does not exist: a clear refusal, nothing written.
    EXPECT_EQ(
        WriteFitsSpectrum(dir.file("none/x.fits"), SampleSpectrum(), SampleKeywords(), {}, error),
        1);
    EXPECT_FALSE(error.empty());
}

// A 1-D spectrum written with other conventions than ours.
std::string ForeignSpectrum(const TempDir& dir, const std::string& name,
                            const std::vector<std::pair<std::string, std::string>>& stringKeys,
                            const std::vector<std::pair<std::string, double>>& numberKeys,
                            std::vector<long> axes = {5}) {
    // The float image is built with no data. The loop fills it with 10, 20, 30 and so on, one
    // value for every pixel of the given axes.
    FitsFixture f = FitsFixture::Image(-32, axes, {});
    long total = 1;
    for (long a : axes)
        total *= a;
    for (long i = 0; i < total; ++i)
        f.raw.push_back(10.0 * (i + 1));
    const std::string path = f.Write(dir.file(name));
    fitsfile* file = nullptr;
    int status = 0;
    // The caller's keywords are added to the written file afterwards, strings first and then
    // numbers.
    fits_open_diskfile(&file, path.c_str(), READWRITE, &status);
    for (const auto& [key, value] : stringKeys)
        fits_write_key_str(file, key.c_str(), value.c_str(), "", &status);
    for (const auto& [key, value] : numberKeys) {
        double v = value;
        fits_write_key(file, TDOUBLE, key.c_str(), &v, "", &status);
    }
    fits_close_file(file, &status);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // A failure still marks the test and the path is returned.
    EXPECT_EQ(status, 0);
    return path;
}

TEST(FitsSpectrum, ReadsSpectraWrittenElsewhere) {
    TempDir dir;
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> strings;
        std::vector<std::pair<std::string, double>> numbers;
        std::vector<float> x;
        std::vector<float> y;
    } cases[] = {
        {"plain",
         {},
         {{"CRVAL1", 6500}, {"CDELT1", 2}},
         {6500, 6502, 6504, 6506, 6508},
         {10, 20, 30, 40, 50}},
        {"nanometres_crpix3",
         {{"CUNIT1", "nm"}},
         {{"CRVAL1", 650}, {"CDELT1", 0.5}, {"CRPIX1", 3}},
         {6490, 6495, 6500, 6505, 6510},
         {10, 20, 30, 40, 50}},
        {"cd_matrix",
         {{"CTYPE1", "WAVE"}},
         {{"CRVAL1", 4000}, {"CD1_1", 1}},
         {4000, 4001, 4002, 4003, 4004},
         {10, 20, 30, 40, 50}},
        {"backwards",
         {},
         {{"CRVAL1", 5010}, {"CDELT1", -2.5}},
         {5000, 5002.5, 5005, 5007.5, 5010},
         {50, 40, 30, 20, 10}},
        {"gzip", // CFITSIO unpacks it: the whole name is kept, ".fits.gz"
         {},
         {{"CRVAL1", 6500}, {"CDELT1", 2}},
         {6500, 6502, 6504, 6506, 6508},
         {10, 20, 30, 40, 50}},
    };
    for (const Case& c : cases) {
        std::string path =
            ForeignSpectrum(dir, std::string(c.name) + ".fits", c.strings, c.numbers);
        // The written file is replaced by a gzip copy named with ".gz" added, and the reader is
        // given that name.
        if (std::string(c.name) == "gzip")
            path = WriteGzipStored(path + ".gz", TempDir::read(path));
        Spectrum s;
        std::string error;
        ASSERT_EQ(ReadSpectrumFile(path, s, error), 0) << c.name << ": " << error;
        ASSERT_EQ(s.count(), 5) << c.name;
        for (int i = 0; i < 5; ++i) {
            EXPECT_FLOAT_EQ(s.points()[i].x, c.x[static_cast<size_t>(i)]) << c.name << " " << i;
            EXPECT_FLOAT_EQ(s.points()[i].y, c.y[static_cast<size_t>(i)]) << c.name << " " << i;
        }
    }
}

// Found by fuzzing: a double sample too small for a float was kept as a subnormal float, which
// CFITSIO reads back from the written file as 0, so a read, write and read changed it.
TEST(FitsSpectrum, ValuesTooSmallForAFloatReadAsZero) {
    TempDir dir;
    // A double image with five samples. 1.08e-42 and -1e-300 are below the smallest normal float,
    // -0.0 is a negative zero, and 1.5e-38 is just above the smallest normal float.
    const std::string path =
        FitsFixture::Image(-64, {5}, {1.0851682167025248e-42, -0.0, 5.0, -1e-300, 1.5e-38})
            .Write(dir.file("tiny.fits"));
    {
        fitsfile* f = nullptr;
        int status = 0;
        fits_open_diskfile(&f, path.c_str(), READWRITE, &status);
        double start = 4000.0;
        double step = 2.0;
        fits_write_key(f, TDOUBLE, "CRVAL1", &start, "", &status);
        fits_write_key(f, TDOUBLE, "CDELT1", &step, "", &status);
        fits_close_file(f, &status);
        ASSERT_EQ(status, 0);
    }
    Spectrum first;
    std::string error;
    ASSERT_EQ(ReadFitsSpectrum(path, first, error), 0) << error;
    ASSERT_EQ(first.count(), 5);
    // Values too small for a normal float, and both signed zeros, read as +0 (signbit false).
    // 1.5e-38 is kept as it is.
    const float expected[] = {0.0f, 0.0f, 5.0f, 0.0f, 1.5e-38f};
    LinearSpectrum linear;
    linear.start = 4000.0;
    linear.step = 2.0;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(first.points()[i].y, expected[i]) << i;
        EXPECT_FALSE(std::signbit(first.points()[i].y)) << i;
        linear.values.push_back(first.points()[i].y);
    }
    std::string bytes;
    // The values read once are written again on the same grid and read back. The second read must
    // equal the first, exactly.
    ASSERT_EQ(FitsSpectrumBytes(linear, SampleKeywords(), PictureObservation{}, bytes, error), 0);
    Spectrum second;
    ASSERT_EQ(ReadFitsSpectrum(dir.write("again.fits", bytes), second, error), 0) << error;
    ASSERT_EQ(second.count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(second.points()[i].y, first.points()[i].y) << i;
}

TEST(FitsSpectrum, RefusesWhatIsNoLinearSpectrum) {
    TempDir dir;
    struct Case {
        std::string path;
        std::string error;
    } cases[] = {
        {ForeignSpectrum(dir, "picture.fits", {}, {{"CRVAL1", 1}, {"CDELT1", 1}}, {5, 4}),
         "it is a picture, not a one-dimensional spectrum."},
        {ForeignSpectrum(dir, "nogrid.fits", {}, {}), "it has no wavelength grid (CRVAL1)."},
        {ForeignSpectrum(dir, "nostep.fits", {}, {{"CRVAL1", 1}}),
         "it has no wavelength step (CDELT1)."},
        {ForeignSpectrum(dir, "log.fits", {{"CTYPE1", "WAVE-LOG"}},
                         {{"CRVAL1", 3.6}, {"CDELT1", 1e-4}}),
         "its wavelength grid is logarithmic, not linear."},
        {ForeignSpectrum(dir, "dcflag.fits", {},
                         {{"CRVAL1", 3.6}, {"CDELT1", 1e-4}, {"DC-FLAG", 1}}),
         "its wavelength grid is logarithmic, not linear."},
        {ForeignSpectrum(dir, "hertz.fits", {{"CUNIT1", "Hz"}}, {{"CRVAL1", 1}, {"CDELT1", 1}}),
         "its wavelength unit 'Hz' is not a length."},
        {ForeignSpectrum(dir, "flat.fits", {}, {{"CRVAL1", 1}, {"CDELT1", 0}}),
         "its wavelength grid (CRVAL1, CDELT1, CRPIX1) is not usable."},
    };
    for (const Case& c : cases) {
        Spectrum s;
        // The series starts with one point. A refused read must leave that point there.
        s.Init("Intensity", 3);
        s.AddPoint(1, 1);
        std::string error;
        EXPECT_EQ(ReadFitsSpectrum(c.path, s, error), 1) << c.path;
        EXPECT_EQ(error, "Unable to read the FITS spectrum '" + c.path + "': " + c.error);
        EXPECT_EQ(s.count(), 1) << "the series is left as it was";
    }
}

// Files found hostile to the picture reader are as hostile here: the spectrum reader and the
// observation copied from a picture must refuse or skip them, not stop the program or allocate
// what a damaged file claims.
TEST(FitsSpectrum, HostileFilesAreRefusedOrSkipped) {
    TempDir dir;
    // A tile-compressed unit with a tile size of 0: CFITSIO divides by it on entering the unit.
    FitsFixture tiled = FitsFixture::Signed16(3, 2, {-256, 255, 256, 0, 32767, 1000});
    tiled.tileCompressed = true;
    const std::string zeroTile = tiled.Write(dir.file("tiles.fits"));
    std::string bytes = TempDir::read(zeroTile);
    const std::size_t card = bytes.find("ZTILE2  = ");
    ASSERT_NE(card, std::string::npos);
    // "ZTILE2  = " is 10 characters long. The 20-character value field after it is replaced by 19
    // spaces and a 0, so the card keeps its length and form.
    bytes.replace(card + 10, 20, std::string(19, ' ') + "0");
    dir.write("tiles.fits", bytes);
    // STARLUME_SOURCE_DIR gives the path to a damaged file kept in the source tree.
    const std::string damaged =
        std::string(STARLUME_SOURCE_DIR) + "/tests/data/reproducers/damaged-bintable-header.fits";
    // A number CFITSIO cannot hold as an integer: the library's message for it overran its
    // own buffer when the flag was read as one (the program stopped).
    const std::string longFlag =
        ForeignSpectrum(dir, "flag.fits", {}, {{"CRVAL1", 4000}, {"CDELT1", 2}, {"DC-FLAG", 0}});
    bytes = TempDir::read(longFlag);
    const std::size_t flag = bytes.find("DC-FLAG = ");
    ASSERT_NE(flag, std::string::npos);
    // 70 characters after "DC-FLAG = " become 40 nines and 30 spaces, so the card stays 80
    // characters long. The reader then refuses the grid as logarithmic.
    bytes.replace(flag + 10, 70, std::string(40, '9') + std::string(30, ' '));
    dir.write("flag.fits", bytes);
    // An eight-byte file named as gzip. The expected message reports the unpacked size it claims,
    // which eight bytes cannot hold.
    const std::string bomb =
        dir.write("bomb.fits.gz", std::string("\x1f\x8b\x20\x20\x2a\x2e\x62\xc9", 8));
    const struct {
        std::string path;
        std::string error; // of the spectrum reader; the observation reader's when it refuses
        bool observationRefused;
    } cases[] = {
        {zeroTile, "Unable to read the FITS spectrum '" + zeroTile + "': it holds no data.", false},
        {damaged, "Unable to read the FITS spectrum '" + damaged + "': it holds no data.", false},
        {longFlag,
         "Unable to read the FITS spectrum '" + longFlag +
             "': its wavelength grid is logarithmic, not linear.",
         false},
        {bomb,
         "Unable to read '" + bomb +
             "': it is compressed and claims 3378654762 bytes unpacked from 8, more than "
             "compression can hold (the file is damaged).",
         true},
    };
    for (const auto& c : cases) {
        Spectrum s;
        s.Init("Intensity", 3);
        std::string error;
        // The spectrum reader refuses every one of these files.
        EXPECT_EQ(ReadFitsSpectrum(c.path, s, error), 1) << c.path;
        EXPECT_EQ(error, c.error);
        PictureObservation observation;
        error.clear();
        // The observation reader refuses only the compressed file, with the same message. For the
        // others it returns 0 with an empty error. In every case no exposure is found.
        EXPECT_EQ(ReadPictureObservation(c.path, observation, error), c.observationRefused ? 1 : 0);
        EXPECT_EQ(error, c.observationRefused ? c.error : "");
        EXPECT_FALSE(observation.exposure.present);
    }
}

TEST(FitsSpectrum, OverlaysAFitsSpectrumAsAReference) {
    TempDir dir;
    // Eight values, 10 to 80, at 4000, 4100 and so on up to 4700.
    const std::string path =
        ForeignSpectrum(dir, "ref.fits", {}, {{"CRVAL1", 4000}, {"CDELT1", 100}}, {8});
    Spectrum reference;
    // Cut to 4100 ... 4500 and scaled so that the largest point left (60 at 4500) reaches 300.
    ASSERT_EQ(LoadReferenceFile(path, 4100.0f, 4500.0f, 300.0f, reference), 0);
    ASSERT_EQ(reference.count(), 5);
    EXPECT_FLOAT_EQ(reference.points()[0].x, 4100.0f);
    EXPECT_FLOAT_EQ(reference.points()[0].y, 100.0f);
    EXPECT_FLOAT_EQ(reference.points()[4].y, 300.0f);
    // A reference data file still goes through the reference reader (three header lines).
    const std::string text = dir.write("ref.dat", "a\r\nb\r\nc\r\n4100 1\r\n4200 2\r\n");
    ASSERT_EQ(LoadReferenceFile(text, 0.0f, 1e9f, 10.0f, reference), 0);
    ASSERT_EQ(reference.count(), 2);
    EXPECT_FLOAT_EQ(reference.points()[1].y, 10.0f);
    // A missing file returns 1 and leaves the two points of the earlier load in place.
    EXPECT_EQ(LoadReferenceFile(dir.file("missing.fits"), 0.0f, 1e9f, 10.0f, reference), 1);
    EXPECT_EQ(reference.count(), 2);
}

} // namespace
