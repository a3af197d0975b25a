/*
 * Builds the list of reference spectra from the "*.dat" files of a folder and searches it.
 * ReferenceFileNames collects the file names. ReferenceEntryFor turns each name into a
 * ReferenceEntry, using ParseLibraryName and falling back to the display name. ListReferences then
 * sorts the entries by a tuple key. FindFirstOfClass and FindReferenceForType search that sorted
 * list, so their "first" results depend on its order. The character helpers are ASCII-only and
 * ignore the locale.
 */
#include "core/catalogs/ReferenceList.h"

#include "core/catalogs/Catalogs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <utility>

namespace {

// The extension is compared case-sensitively at the end of the name, so "a.DAT" is not listed.
constexpr const char* kReferenceExtension = ".dat";

bool IsLowerAscii(char c) {
    return c >= 'a' && c <= 'z';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr const char* kClassOrder = "OBAFGKM";

// strchr would match the terminating zero for a zero character, hence the test. 'O' ranks 0
// through 'M' at 6, and anything else ranks 7, so it sorts after every class.
int ClassRank(char spectralClass) {
    const char* at = spectralClass == 0 ? nullptr : std::strchr(kClassOrder, spectralClass);
    return at == nullptr ? 7 : static_cast<int>(at - kClassOrder);
}

// Reads a luminosity class ("v", "iv", "iii", "ii", "i", in lower case) at `at`; 1 ... 5, or 0
// when there is none. `at` moves past it.
int ReadLuminosity(const std::string& text, std::size_t& at) {
    // "iii" is tried before "ii" and "i", and "iv" before "i", so a longer numeral is never read
    // as a shorter one with a stray letter left. At the end of the text the compared tail is empty
    // and nothing matches.
    static const std::pair<const char*, int> kClasses[] = {
        {"iii", 3}, {"ii", 2}, {"iv", 4}, {"i", 1}, {"v", 5}};
    for (const auto& [roman, value] : kClasses) {
        const std::size_t n = std::strlen(roman);
        if (text.compare(at, n, roman) == 0) {
            at += n;
            return value;
        }
    }
    return 0;
}

// The library's naming: [r|w] letter digits [p digit] luminosity, nothing after it.
bool ParseLibraryName(const std::string& stem, ReferenceEntry& entry) {
    std::size_t at = 0;
    char metallicity = 0;
    // A leading 'r' or 'w' is the metallicity flag only when more follows and the next character
    // is no digit: "rk0v" keeps 'r' and goes on at "k0v".
    if (stem.size() > 1 && (stem[0] == 'r' || stem[0] == 'w') && !IsDigit(stem[1])) {
        metallicity = stem[0];
        ++at;
    }
    // A class letter is required; a stem holding only the flag, or starting with another letter,
    // is no library name.
    if (at >= stem.size() || std::strchr("obafgkm", stem[at]) == nullptr) {
        return false;
    }
    const char letter = static_cast<char>(stem[at] - 'a' + 'A');
    ++at;
    std::string digits;
    while (at < stem.size() && IsDigit(stem[at])) {
        digits += stem[at++];
    }
    // One or two digits are accepted: "b57" gives "57". Three digits or none refuse the name.
    if (digits.empty() || digits.size() > 2) {
        return false;
    }
    std::string half;
    // A "p" and one digit give a half subtype: "m2p5v" reads "2", then "5", then "v".
    if (at + 1 < stem.size() && stem[at] == 'p' && IsDigit(stem[at + 1])) {
        half = stem.substr(at + 1, 1);
        at += 2;
    }
    const int luminosity = ReadLuminosity(stem, at);
    // The luminosity class must end the stem, so "g2va" is refused and falls back to its display
    // name. Every refusal comes before the entry is written.
    if (luminosity == 0 || at != stem.size()) {
        return false;
    }
    // Two digits rising are a range of subtypes (b57: B5-7); "10" is M10.
    std::string subtype = digits;
    entry.subtypeFrom = entry.subtypeTo = std::stod(digits);
    // A second digit above the first makes a range: "57" gives the name "5-7", from 5 to 7. "55"
    // and "21" stay the single numbers 55 and 21.
    if (digits.size() == 2 && digits != "10" && digits[1] > digits[0]) {
        subtype = digits.substr(0, 1) + "-" + digits.substr(1);
        entry.subtypeFrom = digits[0] - '0';
        entry.subtypeTo = digits[1] - '0';
    }
    if (!half.empty()) {
        subtype += "." + half;
        // With a half the range collapses to one value: "2" and "5" give 2.5 for both ends.
        entry.subtypeFrom = entry.subtypeTo = entry.subtypeFrom + (half[0] - '0') / 10.0;
    }
    static const char* const kRoman[] = {"", "I", "II", "III", "IV", "V"};
    // kRoman is indexed by the 1 ... 5 that ReadLuminosity returned, so "m2p5v" becomes "M2.5V".
    entry.name = std::string(1, letter) + subtype + kRoman[luminosity];
    if (metallicity != 0) {
        entry.name += metallicity == 'r' ? " metal-rich" : " metal-weak";
    }
    entry.spectralClass = letter;
    entry.luminosity = luminosity;
    entry.metallicity = metallicity;
    return true;
}

// The names of the files "*.dat" in the folder, directories and hidden entries skipped, in the
// folder's order; none when it is missing or unreadable.
std::vector<std::string> ReferenceFileNames(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    // The error_code overloads keep a missing or unreadable folder from throwing. The loop stops
    // at the first error and keeps the names read so far.
    std::filesystem::directory_iterator it(folder, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string fileName = it->path().filename().string();
        const std::string extension = kReferenceExtension;
        if (fileName.empty() || fileName[0] == '.' || fileName.size() <= extension.size() ||
            fileName.compare(fileName.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        std::error_code typeError;
        // On a failed type query is_directory reports false, so the entry is kept.
        if (it->is_directory(typeError))
            continue;
        files.push_back(fileName);
    }
    return files;
}

} // namespace

std::string ReferenceFolder(const std::string& applicationFolder) {
    return (std::filesystem::path(ResourcesFolder(applicationFolder)) / kReferenceFolderName)
        .string();
}

std::string ReferenceDisplayName(const std::string& fileName) {
    // Drops the text after the last dot, then any two leading characters: "ukg2v.dat" gives "g2v",
    // then "G2v".
    const std::size_t dot = fileName.rfind('.');
    std::string name = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    name.erase(0, std::min<std::size_t>(2, name.size()));
    if (!name.empty() && IsLowerAscii(name[0]))
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

ReferenceEntry ReferenceEntryFor(const std::string& folder, const std::string& fileName) {
    ReferenceEntry entry;
    entry.path = (std::filesystem::path(folder) / fileName).string();
    const std::size_t dot = fileName.rfind('.');
    std::string stem = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    // This is the same stem as in ReferenceDisplayName, lowered so that upper-case file names
    // parse like lower-case ones.
    stem.erase(0, std::min<std::size_t>(2, stem.size()));
    for (char& c : stem) {
        c = Lower(c);
    }
    // The fallback starts from a fresh entry with luminosity 0 and no subtype, so it sorts with
    // the class templates.
    if (!ParseLibraryName(stem, entry)) {
        entry = ReferenceEntry{};
        entry.path = (std::filesystem::path(folder) / fileName).string();
        entry.name = ReferenceDisplayName(fileName);
        // Only an upper-case class letter counts. ReferenceDisplayName raised a lower-case first
        // letter, so "ref.dat" gives "F" and class 'F'.
        if (!entry.name.empty() && std::strchr(kClassOrder, entry.name[0]) != nullptr) {
            entry.spectralClass = entry.name[0];
        }
    }
    return entry;
}

std::vector<ReferenceEntry> ListReferences(const std::string& folder) {
    std::vector<ReferenceEntry> entries;
    for (const std::string& fileName : ReferenceFileNames(folder)) {
        entries.push_back(ReferenceEntryFor(folder, fileName));
    }
    // Tuples compare field by field. False before true puts luminosity-0 entries first in a class,
    // and -luminosity puts V (-5) before III (-3). Metallicity 0 sorts before 'r' and 'w'. Name,
    // then path, make the order total. Example: "A0V" comes before "A0III", which comes before
    // "A1V".
    const auto key = [](const ReferenceEntry& e) {
        // Templates (luminosity 0) first; then subtype, V before I, normal metallicity first.
        return std::make_tuple(ClassRank(e.spectralClass), e.luminosity != 0, e.subtypeFrom,
                               e.subtypeTo, -e.luminosity, e.metallicity, e.name, e.path);
    };
    std::sort(entries.begin(), entries.end(),
              [&](const ReferenceEntry& a, const ReferenceEntry& b) { return key(a) < key(b); });
    return entries;
}

// This is a linear search in list order; on a sorted list it finds the class's template when one
// exists.
int FindFirstOfClass(const std::vector<ReferenceEntry>& entries, char letter) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].spectralClass == letter)
            return static_cast<int>(i);
    return -1;
}

int FindReferenceForType(const std::vector<ReferenceEntry>& entries, const std::string& type) {
    std::string text;
    // Spaces and tabs are dropped and letters lowered, so "K0 III" becomes "k0iii".
    for (const char c : type) {
        if (c != ' ' && c != '\t') {
            text += Lower(c);
        }
    }
    if (text.empty() || std::strchr("obafgkm", text[0]) == nullptr) {
        return -1;
    }
    const char letter = static_cast<char>(text[0] - 'a' + 'A');
    std::size_t at = 1;
    std::size_t end = at;
    // Digits and dots form the subtype text read by strtod: "m2.5v" gives 2.5.
    while (end < text.size() && (IsDigit(text[end]) || text[end] == '.')) {
        ++end;
    }
    if (end == at) {
        return -1;
    }
    const double subtype = std::strtod(text.substr(at, end - at).c_str(), nullptr);
    at = end;
    // A range ("B5-7V") is looked up by its first subtype.
    if (at + 1 < text.size() && text[at] == '-' && IsDigit(text[at + 1])) {
        for (++at; at < text.size() && IsDigit(text[at]);) {
            ++at;
        }
    }
    // Only the leading numeral is read and anything after it is ignored: "g2va" gives 5 and "iab"
    // gives 1. None gives 0, which matches any class.
    const int luminosity = ReadLuminosity(text, at);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ReferenceEntry& e = entries[i];
        // Templates and metal-rich or metal-weak entries never match, and the first match wins.
        // After ListReferences' sort, when no luminosity was given, V comes before III for equal
        // subtypes.
        if (e.spectralClass == letter && e.luminosity != 0 && e.metallicity == 0 &&
            subtype >= e.subtypeFrom && subtype <= e.subtypeTo &&
            (luminosity == 0 || luminosity == e.luminosity)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
