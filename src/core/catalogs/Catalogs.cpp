/*
 * Reads the catalog XML files and writes back the two files the user can edit. LoadFrom clears all
 * four documents, then parses gear, wavelengths, user lines and spectral types in that order,
 * stopping at the first failure among the required files. It also decides which paths the writers
 * may use. The readers walk the parsed trees with FirstChild and Next, which gives no entries when
 * an element is missing. The writers build the whole file text with CR LF line ends and check the
 * names with CheckNames before ReplaceFile makes the folder and writes the file atomically.
 */
#include "core/catalogs/Catalogs.h"

#include "core/base/EscapedText.h"
#include "core/base/FixedText.h"
#include "core/base/TextFiles.h"
#include "core/catalogs/WavelengthEntry.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// Takes null and returns null, so a missing element found by FindChild makes every reader's loop
// run zero times instead of failing.
const XmlNode* FirstChild(const XmlNode* node) {
    return node != nullptr ? node->firstChild.get() : nullptr;
}

// The caller must pass a non-null node: every loop calls this only after its own `!= nullptr`
// test.
const XmlNode* Next(const XmlNode* node) {
    return node->nextSibling.get();
}

// Attribute text, empty when missing.
std::string AttributeText(const XmlNode* node, const char* name) {
    const char* value = XmlDocument::GetAttribute(node, name);
    return value != nullptr ? std::string(value) : std::string();
}

// A null attribute and an empty one both count as absent, so `name=""` or `to=""` adds no
// separator to the built text.
bool HasText(const char* value) {
    return value != nullptr && value[0] != '\0';
}

// The catalogs always write numbers with '.', whatever the user's locale.
float LeadingNumber(const std::string& text) {
    return ParseLeadingFloat(text.c_str());
}

// Removes every comma, so a Lum of "1,000,000" becomes "1000000" before its length is checked and
// it is parsed.
std::string WithoutCommas(const char* value) {
    std::string text;
    for (const char* p = value; *p != '\0'; ++p) {
        if (*p != ',') {
            text.push_back(*p);
        }
    }
    return text;
}

// A name longer than this would make its entry tag exceed what the reader accepts.
constexpr std::size_t kMaxWrittenNameLength = 1000;

// Stops at the first name that fails and leaves `reason` about that name alone. Length is measured
// on the escaped text because that is what goes into the file, so a name full of characters that
// need escaping can pass as typed and still be refused. The message quotes only a prefix of the
// name, whose length Utf8PrefixLength(name, 40) gives.
bool CheckNames(const std::vector<std::string>& names, const char* what, std::string& reason) {
    for (const std::string& name : names) {
        if (name.find('"') != std::string::npos) {
            reason = std::string("The ") + what + " name '" + name +
                     "' cannot contain double quote characters.";
            return false;
        }
        if (EscapeText(name).size() > kMaxWrittenNameLength) {
            reason = std::string("The ") + what + " name '" +
                     name.substr(0, Utf8PrefixLength(name, 40)) + "...' is too long.";
            return false;
        }
    }
    return true;
}

// A bare file name has an empty parent path, so no folder is made for it. Any other folder must
// exist or be made before the atomic write, or the call returns 1 with the reason MakeUserFolder
// gave.
int ReplaceFile(const std::string& path, const std::string& text, std::string& reason) {
    reason.clear();
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty() && !MakeUserFolder(folder, &reason))
        return 1;
    return WriteFileAtomically(path, text, &reason);
}

// Every wavelengths reader starts from this element; when the document is empty or was cleared
// after a failure, FirstChild of the null result ends the walk at once.
const XmlNode* WavelengthsElement(const XmlDocument& doc) {
    return XmlDocument::FindChild(&doc.root, "wavelengths", true);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Paths and loading

std::string ResourcesFolder(const std::string& applicationFolder) {
    return ShippedResourcesFolder(applicationFolder);
}

std::string CatalogPath(const std::string& applicationFolder, const char* fileName) {
    return ResourcesFolder(applicationFolder) + "/" + fileName;
}

namespace {

// Where each catalog is read from, and where the two writers write.
struct CatalogPlaces {
    std::string gear, wavelengths, userWavelengths, spectralTypes; // read
    std::string gearTarget, userWavelengthsTarget;                 // written
};

// All four documents are cleared first so that a reload never keeps an earlier tree behind a file
// that now fails or is skipped.
CatalogLoadReport LoadFrom(const CatalogPlaces& places, CatalogSet& catalogs) {
    CatalogLoadReport report;
    catalogs.gear.Clear();
    catalogs.wavelengths.Clear();
    catalogs.userWavelengths.Clear();
    catalogs.spectralTypes.Clear();

    // A failed document is cleared: its partial tree must read as a catalog without entries.
    auto load = [&](XmlDocument& doc, const std::string& path, const char* prefix) {
        // Parse returns 0 on success; any other value is taken as a failure, logged as two lines
        // (the message, then the parser's error after a tab).
        if (doc.Parse(path) == 0) {
            return true;
        }
        report.logLines.push_back(std::string(prefix) + "Unable to load '" + path + "'!");
        report.logLines.push_back(std::string("\t") + doc.GetError());
        doc.Clear();
        return false;
    };

    // A writer may replace only a file that was read, or create one that does not exist: a
    // save from an empty list must never overwrite a valid file that was skipped.
    // The target differs from the file read only when there is no user's copy yet.
    auto writePath = [](const std::string& target, const std::string& read, bool loaded) {
        std::error_code ec;
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // an existing file and is not replaced; the error_code form does not throw.
        const bool missing = !std::filesystem::exists(std::filesystem::symlink_status(target, ec));
        // Evaluated as (loaded && same path) || missing. Example: the user's Gear.xml exists and
        // was read, so its path is returned. No user's copy yet, with the shipped file read, so
        // the user path is returned because it is missing. The user's copy exists but failed to
        // parse, so an empty path blocks every save.
        return (loaded && read == target) || missing ? target : std::string();
    };
    report.gearLoaded = load(catalogs.gear, places.gear, "");
    catalogs.gearPath = writePath(places.gearTarget, places.gear, report.gearLoaded);
    // Set now with `loaded` false, so that if a later failure stops loading before the user lines
    // are read, only a user's file that does not exist yet may be written.
    catalogs.userWavelengthsPath =
        writePath(places.userWavelengthsTarget, places.userWavelengths, false);
    // A failed gear file ends loading here: the other three documents stay cleared and `ok` stays
    // false.
    if (!report.gearLoaded) {
        return report;
    }
    report.wavelengthsLoaded = load(catalogs.wavelengths, places.wavelengths, "");
    if (!report.wavelengthsLoaded) {
        return report;
    }
    // The only file whose failure neither stops the sequence nor changes `ok`; its log lines start
    // with "WARNING: ".
    report.userWavelengthsLoaded =
        load(catalogs.userWavelengths, places.userWavelengths, "WARNING: ");
    // Now that it is known whether the user lines were read, the write path is worked out again,
    // which may allow replacing the file that was just read.
    catalogs.userWavelengthsPath = writePath(places.userWavelengthsTarget, places.userWavelengths,
                                             report.userWavelengthsLoaded);
    report.spectralTypesLoaded = load(catalogs.spectralTypes, places.spectralTypes, "");
    // Every earlier required file has loaded by this point, so the spectral types file alone
    // decides `ok`.
    report.ok = report.spectralTypesLoaded;
    return report;
}

} // namespace

// ReadPath gives the user's copy or the shipped one; UserPath gives the user's data folder. Only
// gear and user lines get a target, because only they are ever written.
CatalogLoadReport LoadCatalogs(const UserFiles& files, CatalogSet& catalogs) {
    CatalogPlaces places;
    places.gear = files.ReadPath(kGearFileName);
    places.gearTarget = files.UserPath(kGearFileName);
    places.wavelengths = files.ReadPath(kWavelengthsFileName);
    places.userWavelengths = files.ReadPath(kUserWavelengthsFileName);
    places.userWavelengthsTarget = files.UserPath(kUserWavelengthsFileName);
    places.spectralTypes = files.ReadPath(kSpectralTypesFileName);
    return LoadFrom(places, catalogs);
}

// ---------------------------------------------------------------------------------------------
// Readers

GearLists ReadGearLists(const XmlDocument& gear) {
    GearLists lists;
    const XmlNode* top = XmlDocument::FindChild(&gear.root, "gear", true);
    // Entries are taken whatever their tag, so the differing entry tags GearFileText writes
    // ("optics", "camera", "scope") read back the same way.
    auto readList = [top](const char* tag, std::vector<std::string>& names) {
        const XmlNode* list = XmlDocument::FindChild(top, tag, true);
        for (const XmlNode* entry = FirstChild(list); entry != nullptr; entry = Next(entry)) {
            // The file holds the escaped form; UnescapeText returns the name as typed, and
            // GearFileText escapes it again on save.
            if (const char* name = XmlDocument::GetAttribute(entry, "name")) {
                names.push_back(UnescapeText(name));
            }
        }
    };
    readList("optics", lists.optics);
    readList("cameras", lists.cameras);
    readList("scopes", lists.scopes);
    return lists;
}

std::vector<std::string> ReadCalibrationLines(const XmlDocument& wavelengths) {
    std::vector<std::string> entries;
    for (const XmlNode* group = FirstChild(WavelengthsElement(wavelengths)); group != nullptr;
         group = Next(group)) {
        for (const XmlNode* line = FirstChild(group); line != nullptr; line = Next(line)) {
            const char* value = XmlDocument::GetAttribute(line, "value");
            // Lines without a value, or whose `calibrate` is not true, are skipped. Example:
            // value="6562.8" name="H alpha" calibrate="true" gives "6562.8 - H alpha".
            if (value == nullptr || !XmlDocument::GetBoolAttribute(line, "calibrate")) {
                continue;
            }
            std::string text = value;
            const char* name = XmlDocument::GetAttribute(line, "name");
            if (HasText(name)) {
                text += " - ";
                text += name;
            }
            entries.push_back(std::move(text));
        }
    }
    return entries;
}

bool CalibrationListFromName(const std::string& name, CalibrationListKind& kind) {
    // The match is exact and case-sensitive: "Neon" is refused. `kind` is written only on a match.
    static const std::pair<const char*, CalibrationListKind> kNames[] = {
        {"stellar", CalibrationListKind::Stellar},
        {"neon", CalibrationListKind::Neon},
        {"argon", CalibrationListKind::Argon},
        {"mercury", CalibrationListKind::Mercury},
    };
    for (const auto& [text, value] : kNames) {
        if (name == text) {
            kind = value;
            return true;
        }
    }
    return false;
}

LineKind CalibrationListLineKind(CalibrationListKind kind) {
    return kind == CalibrationListKind::Stellar ? LineKind::Dark : LineKind::Bright;
}

std::vector<ReferenceLine> ReadCalibrationList(const XmlDocument& wavelengths,
                                               CalibrationListKind kind) {
    std::vector<std::string> groups;
    // These titles must equal the groups' `name` attributes in the file exactly, or the list comes
    // back empty.
    switch (kind) {
    case CalibrationListKind::Stellar:
        groups = {"Hydrogen Balmer", "Calcium", "Sodium", "Magnesium", "Telluric"};
        break;
    case CalibrationListKind::Neon:
        groups = {"Calibration lamp: Neon (Ne I)"};
        break;
    case CalibrationListKind::Argon:
        groups = {"Calibration lamp: Argon (Ar I)"};
        break;
    case CalibrationListKind::Mercury:
        groups = {"Calibration lamp: Mercury (Hg I)"};
        break;
    }
    std::vector<ReferenceLine> lines;
    for (const XmlNode* group = FirstChild(WavelengthsElement(wavelengths)); group != nullptr;
         group = Next(group)) {
        // A group without a name gives an empty string, which matches none of the titles, so that
        // group is skipped.
        if (std::find(groups.begin(), groups.end(), AttributeText(group, "name")) == groups.end()) {
            continue;
        }
        for (const XmlNode* line = FirstChild(group); line != nullptr; line = Next(line)) {
            const char* value = XmlDocument::GetAttribute(line, "value");
            if (value == nullptr || !XmlDocument::GetBoolAttribute(line, "calibrate") ||
                HasText(XmlDocument::GetAttribute(line, "to"))) {
                continue;
            }
            lines.push_back({ParseLeadingDouble(value), AttributeText(line, "name")});
        }
    }
    return lines;
}

CalibrationBoxEntries ReadCalibrationBoxEntries(const XmlDocument& wavelengths) {
    CalibrationBoxEntries boxes;
    boxes.second = ReadCalibrationLines(wavelengths);
    // One slot more than the calibration lines, for the zero-order entry that only the first box
    // has.
    boxes.first.reserve(boxes.second.size() + 1);
    boxes.first.emplace_back(kZeroOrderEntry);
    boxes.first.insert(boxes.first.end(), boxes.second.begin(), boxes.second.end());
    return boxes;
}

// Example: value="7594" to="7621" name="O2" gives "7594-7621 : O2"; with an empty `to` and no name
// it gives just "7594".
std::string ElementLineText(const XmlNode* line) {
    const char* value = XmlDocument::GetAttribute(line, "value");
    if (value == nullptr) {
        return std::string();
    }
    std::string text = value;
    const char* to = XmlDocument::GetAttribute(line, "to");
    if (HasText(to)) {
        text += "-";
        text += to;
    }
    const char* name = XmlDocument::GetAttribute(line, "name");
    if (HasText(name)) {
        text += " : ";
        text += name;
    }
    return text;
}

namespace {

void AppendLines(const XmlNode* group, std::vector<std::string>& lines) {
    for (const XmlNode* line = FirstChild(group); line != nullptr; line = Next(line)) {
        // Only elements with a value are added, so ElementLineText never adds an empty entry here.
        if (XmlDocument::GetAttribute(line, "value") != nullptr) {
            lines.push_back(ElementLineText(line));
        }
    }
}

} // namespace

std::vector<ElementGroup> ReadElementGroups(const XmlDocument& wavelengths) {
    std::vector<ElementGroup> groups;
    for (const XmlNode* group = FirstChild(WavelengthsElement(wavelengths)); group != nullptr;
         group = Next(group)) {
        ElementGroup item;
        item.title = AttributeText(group, "name");
        AppendLines(group, item.lines);
        groups.push_back(std::move(item));
    }
    return groups;
}

ElementGroup ReadUserGroup(const XmlDocument& userWavelengths) {
    ElementGroup group;
    group.title = kUserDefinedGroupTitle;
    // Only the first child of the wavelengths element is read; any further groups in the user file
    // are ignored.
    AppendLines(FirstChild(WavelengthsElement(userWavelengths)), group.lines);
    return group;
}

std::vector<ElementGroup> ReadElementTree(const XmlDocument& wavelengths,
                                          const XmlDocument& userWavelengths) {
    std::vector<ElementGroup> groups = ReadElementGroups(wavelengths);
    groups.push_back(ReadUserGroup(userWavelengths));
    return groups;
}

std::vector<std::string> ReadUserWavelengthEntries(const XmlDocument& userWavelengths) {
    std::vector<std::string> entries;
    const XmlNode* group = FirstChild(WavelengthsElement(userWavelengths));
    for (const XmlNode* line = FirstChild(group); line != nullptr; line = Next(line)) {
        const char* name = XmlDocument::GetAttribute(line, "name");
        const char* value = XmlDocument::GetAttribute(line, "value");
        if (name == nullptr || value == nullptr) {
            continue;
        }
        ElementLine entry;
        entry.name = CutElementLineName(name);
        entry.wavelength = LeadingNumber(value);
        // The second wavelength is set only when `to` is present; otherwise it keeps ElementLine's
        // default.
        if (const char* to = XmlDocument::GetAttribute(line, "to")) {
            entry.secondWavelength = LeadingNumber(to);
        }
        entries.push_back(FormatWavelengthEntry(entry));
    }
    return entries;
}

std::vector<SpectralType> ReadSpectralTypes(const XmlDocument& spectralTypes) {
    std::vector<SpectralType> types;
    // The inner FirstChild takes the first top-level element whatever its tag; its children are
    // the entries, and any without `class` are skipped.
    for (const XmlNode* entry = FirstChild(FirstChild(&spectralTypes.root)); entry != nullptr;
         entry = Next(entry)) {
        const char* className = XmlDocument::GetAttribute(entry, "class");
        if (className == nullptr) {
            continue;
        }
        SpectralType type;
        type.className = className;
        const char* lum = XmlDocument::GetAttribute(entry, "Lum");
        const char* temp = XmlDocument::GetAttribute(entry, "Temp");
        if (lum != nullptr) {
            type.lum = WithoutCommas(lum);
        }
        if (temp != nullptr) {
            type.temp = WithoutCommas(temp);
        }
        // Both numbers must be present and at most 31 characters once the commas are removed;
        // otherwise luminosity and temperature stay 0.
        type.hasValues = lum != nullptr && temp != nullptr &&
                         type.lum.size() <= SpectralType::kMaxNumberLength &&
                         type.temp.size() <= SpectralType::kMaxNumberLength;
        if (type.hasValues) {
            type.luminosity = LeadingNumber(type.lum);
            type.temperature = LeadingNumber(type.temp);
        }
        types.push_back(std::move(type));
    }
    return types;
}

const SpectralType* FindSpectralType(const std::vector<SpectralType>& types,
                                     const std::string& className) {
    // Linear search that returns the first match, so with duplicate classes the later entries are
    // never found.
    for (const SpectralType& type : types) {
        if (type.className == className) {
            return &type;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Writers

std::string GearFileText(const std::vector<std::string>& optics,
                         const std::vector<std::string>& cameras,
                         const std::vector<std::string>& scopes) {
    // The list tags match what ReadGearLists looks up; every entry name goes through EscapeText
    // before it is quoted.
    std::string text = "<gear>\r\n";
    auto list = [&text](const char* listTag, const char* entryTag,
                        const std::vector<std::string>& names) {
        text += std::string("<") + listTag + ">\r\n";
        for (const std::string& name : names) {
            text += std::string("\t<") + entryTag + " name=\"" + EscapeText(name) + "\" />\r\n";
        }
        text += std::string("</") + listTag + ">\r\n";
    };
    list("optics", "optics", optics);
    list("cameras", "camera", cameras);
    list("scopes", "scope", scopes);
    text += "</gear>\r\n";
    return text;
}

int SaveGear(const std::string& path, const std::vector<std::string>& optics,
             const std::vector<std::string>& cameras, const std::vector<std::string>& scopes,
             std::string& reason) {
    // Short-circuit: the first list with a bad name sets `reason`, the later lists are not
    // checked, and no file is written.
    if (!CheckNames(optics, "optics", reason) || !CheckNames(cameras, "camera", reason) ||
        !CheckNames(scopes, "scope", reason)) {
        return 1;
    }
    return ReplaceFile(path, GearFileText(optics, cameras, scopes), reason);
}

std::string UserWavelengthsFileText(const std::vector<std::string>& entries) {
    // All entries go into a single group, the first one, which is the group ReadUserGroup and
    // ReadUserWavelengthEntries read back.
    std::string text = "<wavelengths>\r\n<group name=\"User definded\">\r\n";
    for (const std::string& entry : entries) {
        const ElementLine parts = ParseWavelengthEntry(entry);
        text += "\t<wavelength name=\"" + parts.name + "\" value=\"" +
                FormatWavelength(parts.wavelength) + "\"";
        // A second wavelength of exactly 0 is taken as "none", so such an entry is written, and
        // read back, as a single line.
        if (parts.secondWavelength != 0.0f) {
            text += " to=\"" + FormatWavelength(parts.secondWavelength) + "\"";
        }
        text += "/>\r\n";
    }
    text += "</group>\r\n</wavelengths>\r\n";
    return text;
}

int SaveUserWavelengths(const std::string& path, const std::vector<std::string>& entries,
                        std::string& reason) {
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const std::string& entry : entries) {
        // Only the names parsed from the entries are checked; the wavelengths are written as
        // FormatWavelength gives them.
        names.push_back(ParseWavelengthEntry(entry).name);
    }
    if (!CheckNames(names, "wavelength", reason)) {
        return 1;
    }
    return ReplaceFile(path, UserWavelengthsFileText(entries), reason);
}
