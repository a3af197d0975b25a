#pragma once
// The reference spectra the main window offers: the files "uk<type>.dat" in the folder
// "<application folder>/Resources/ReferenceSpectra", each entry shown by its spectral type and
// keeping the file behind it.
#include <string>
#include <vector>

inline constexpr const char* kReferenceFolderName = "ReferenceSpectra";

// "<applicationFolder>/Resources/ReferenceSpectra".
std::string ReferenceFolder(const std::string& applicationFolder);

// The display name of a reference file: the name without its extension and without its first
// two characters (fewer when shorter), a lower-case first letter raised ("ukg2v.dat" -> "G2v",
// "ref.dat" -> "F").
std::string ReferenceDisplayName(const std::string& fileName);

// One entry of the reference list: what it shows and the file behind it, kept together so two
// files of the same display name stay two references.
struct ReferenceEntry {
    std::string name;         // the spectral type of a library file ("A0V", "B5-7V", "M2.5V",
                              // "K0III metal-rich"), else the display name ("A", "Ob", "M1")
    std::string path;         // the file
    char spectralClass{0};    // 'O', 'B', 'A', 'F', 'G', 'K' or 'M'; 0 for anything else
    int luminosity{0};        // luminosity class 1 (I) ... 5 (V); 0 for a class template
    double subtypeFrom{-1.0}; // subtype range (B5-7 gives 5 ... 7); -1 without a subtype
    double subtypeTo{-1.0};
    char metallicity{0}; // 'r' metal-rich, 'w' metal-weak, 0 normal
};

// The name a reference file shows: for a file named like the stellar library's files ("uk", an
// optional "r" or "w", class letter, subtype digits, luminosity class, ".dat") the spectral type
// in its usual form ("uka0iii.dat" -> "A0III", "ukb57v.dat" -> "B5-7V", "ukm2p5v.dat" -> "M2.5V",
// "ukrk0v.dat" -> "K0V metal-rich"); for any other file its display name.
ReferenceEntry ReferenceEntryFor(const std::string& folder, const std::string& fileName);

// The references in the folder (files "*.dat"; directories and hidden entries skipped; none
// when the folder is missing or unreadable) grouped by
// class in the order O, B, A, F, G, K, M, other files last by name. In a class the class
// templates (no luminosity class) come first, then the subtypes by subtype, luminosity class V
// to I, normal before metal-rich and metal-weak.
std::vector<ReferenceEntry> ListReferences(const std::string& folder);

// Index of the first entry of the class `letter` (upper case, exact), or -1.
int FindFirstOfClass(const std::vector<ReferenceEntry>& entries, char letter);

// Index of the reference for a star of spectral type `type` ("A0v", "K0 III", "G2Va",
// "M2.5V", "B6V", "B5-7V" by its first subtype; letters in either case): an entry of its class of
// normal metallicity whose subtype range holds its subtype and, when the type gives one, of its
// luminosity class (Ia, Iab and Ib count as I); the first in list order, so a type without
// luminosity class finds the dwarf first. -1 when there is none or the text is no spectral type.
int FindReferenceForType(const std::vector<ReferenceEntry>& entries, const std::string& type);
