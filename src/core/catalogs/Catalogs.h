#pragma once
// The four catalogs of the "Resources" folder: what each window takes from them, the start-up
// loading order with its log lines, and the two writers (gear, user-defined wavelengths).
//
// Readers take a parsed XmlDocument and return entries in file order; an empty (or failed and
// cleared) document gives no entries. Nothing here shows anything: the windows decide.
#include "core/base/UserFiles.h"
#include "core/base/XmlDocument.h"
#include "core/calibration/AutoCalibration.h"

#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// File names and paths

inline constexpr const char* kResourcesFolderName = "Resources";
inline constexpr const char* kGearFileName = "Gear.xml";
inline constexpr const char* kWavelengthsFileName = "Wavelengths.xml";
inline constexpr const char* kUserWavelengthsFileName = "UserDefinedWavelengths.xml";
inline constexpr const char* kSpectralTypesFileName = "SpectralTypes.xml";

// The shipped resources beside the program (ShippedResourcesFolder): the folder of the button
// pictures too.
std::string ResourcesFolder(const std::string& applicationFolder);
// "<ResourcesFolder(applicationFolder)>/<fileName>".
std::string CatalogPath(const std::string& applicationFolder, const char* fileName);

// ---------------------------------------------------------------------------------------------
// Loading

// The four documents the application owns, and the two paths the writers write back to.
struct CatalogSet {
    XmlDocument gear;
    XmlDocument wavelengths;
    XmlDocument userWavelengths;
    XmlDocument spectralTypes;
    // Where the writers write the gear and the user lines file back: set when the file was read
    // or does not exist yet; empty when it exists but was not read (writing it would lose it).
    std::string gearPath;
    std::string userWavelengthsPath;
};

struct CatalogLoadReport {
    // False when the gear, wavelengths or spectral types file failed; a missing or malformed
    // user lines file is normal and only warned about.
    bool ok = false;
    bool gearLoaded = false;
    bool wavelengthsLoaded = false;
    bool userWavelengthsLoaded = false;
    bool spectralTypesLoaded = false;
    // Lines for the log, in order, without line ends (hand each to the log as "%s").
    std::vector<std::string> logLines;
};

// Loads gear, wavelengths, user lines and spectral types in that order, each from the user's
// copy when there is one (UserFiles::ReadPath) and otherwise from the shipped resources. A
// failure of the gear, wavelengths or spectral types file stops the sequence: that document and
// all later ones are left empty. The user lines file may be missing. The button pictures are
// loaded (and their failure shown) by the caller first.
// The gear and the user lines are written back only to the user's data folder, never into the
// shipped resources; a user's copy that exists but was not read is never replaced.
CatalogLoadReport LoadCatalogs(const UserFiles& files, CatalogSet& catalogs);

// ---------------------------------------------------------------------------------------------
// Readers

struct GearLists {
    std::vector<std::string> optics;
    std::vector<std::string> cameras;
    std::vector<std::string> scopes;
};

// The `name` of every entry of the optics, cameras and scopes lists under `gear`, whatever the
// entry tags, as the user typed it (the file keeps the escaped form, core/EscapedText.h);
// entries without a name are skipped.
GearLists ReadGearLists(const XmlDocument& gear);

// Entry shown first (and only) in the first calibration box: reads as wavelength 0.
inline constexpr const char* kZeroOrderEntry = "0 - Zero order";

// "value - name" (or "value" when the name is missing or empty) of every line whose
// `calibrate` is true or yes in any letter case, groups and lines in file order.
std::vector<std::string> ReadCalibrationLines(const XmlDocument& wavelengths);

// The two wavelength boxes of the calibration: the first starts with "0 - Zero order", then
// both list the calibration lines. Select entry 0 of each.
struct CalibrationBoxEntries {
    std::vector<std::string> first;
    std::vector<std::string> second;
};
CalibrationBoxEntries ReadCalibrationBoxEntries(const XmlDocument& wavelengths);

// The line lists of the automatic calibration, by the names the command line takes.
enum class CalibrationListKind {
    Stellar, // "stellar": Balmer lines, Ca II H and K, Na D, Mg b
    Neon,    // "neon": the neon lamp's lines
    Argon,   // "argon"
    Mercury, // "mercury"
};
// The kind named `name` ("stellar", "neon", "argon" or "mercury"); false for anything else.
bool CalibrationListFromName(const std::string& name, CalibrationListKind& kind);
// How the kind's lines appear in a profile: the stellar list's as absorption, the lamps' as
// emission.
LineKind CalibrationListLineKind(CalibrationListKind kind);
// The lines of the kind's groups whose `calibrate` is true, with their names, in file order.
// Bands (a line with a `to`) are left out: at a few angstrom per pixel the centre of a band's
// absorption lies pixels away from its head, so the telluric O2 heads are not matched.
std::vector<ReferenceLine> ReadCalibrationList(const XmlDocument& wavelengths,
                                               CalibrationListKind kind);

// Text of a line of the element tree: value, "-to" when `to` is not empty, " : name" when
// `name` is not empty. Empty when the element has no `value`.
std::string ElementLineText(const XmlNode* line);

struct ElementGroup {
    std::string title;
    std::vector<std::string> lines; // ElementLineText of each line that has a value
};

inline constexpr const char* kUserDefinedGroupTitle = "User defined";

// One group per child of `wavelengths`, titled with its `name` (empty when missing).
std::vector<ElementGroup> ReadElementGroups(const XmlDocument& wavelengths);
// The lines of the first group of the user lines file, titled "User defined" (empty group when
// the file is empty or has no group).
ElementGroup ReadUserGroup(const XmlDocument& userWavelengths);
// The whole element tree: the catalog's groups, then "User defined".
std::vector<ElementGroup> ReadElementTree(const XmlDocument& wavelengths,
                                          const XmlDocument& userWavelengths);

// The user lines as the preferences list shows them, "name : value" or "name : value-to"
// (numbers with FormatWavelength, decimals kept); lines without `name` or `value` are skipped.
std::vector<std::string> ReadUserWavelengthEntries(const XmlDocument& userWavelengths);

struct SpectralType {
    static constexpr std::size_t kMaxNumberLength = 31; // after the commas are removed

    std::string className; // the `class` attribute, for example "G2v"
    std::string lum;       // `Lum` without commas
    std::string temp;      // `Temp` without commas
    // True when both numbers are present and within 31 characters; luminosity and temperature
    // are then their leading decimal numbers (0 when there is none).
    bool hasValues = false;
    float luminosity = 0.0f;  // in solar units
    float temperature = 0.0f; // in kelvin
};

// Children of the first top-level element, whatever the tags, that have a `class`.
std::vector<SpectralType> ReadSpectralTypes(const XmlDocument& spectralTypes);
// First entry whose class equals className exactly (letter case counts), or null.
const SpectralType* FindSpectralType(const std::vector<SpectralType>& types,
                                     const std::string& className);

// ---------------------------------------------------------------------------------------------
// Writers. Both return 0 on success and 1 on failure with `reason` set (the caller shows its
// own message). The file is written in full to a temporary file in the same folder and then
// renamed over the old one, so a failure leaves the old file as it was. A missing folder is
// made first (the user's data folder does not exist before the first save).

// The exact text of the gear file (CR LF line ends). Names are given as typed and written in
// their escaped form, which ReadGearLists turns back.
std::string GearFileText(const std::vector<std::string>& optics,
                         const std::vector<std::string>& cameras,
                         const std::vector<std::string>& scopes);

// Refuses names holding a double quote (they would end the quoted attribute) or too long for
// the reader to take back.
int SaveGear(const std::string& path, const std::vector<std::string>& optics,
             const std::vector<std::string>& cameras, const std::vector<std::string>& scopes,
             std::string& reason);

// The exact text of the user lines file for list entries "name : value[-end]" (CR LF), each
// split by ParseWavelengthEntry.
std::string UserWavelengthsFileText(const std::vector<std::string>& entries);

// Refuses entries whose name holds a double quote.
int SaveUserWavelengths(const std::string& path, const std::vector<std::string>& entries,
                        std::string& reason);
