#pragma once
// The reference spectra the main window offers: the files "uk<type>.dat" in the folder
// "<application folder>/Resources/ReferenceSpectra", listed by their display names (the type,
// first letter in upper case), and the way back from a display name to its file.
#include <string>
#include <vector>

inline constexpr const char* kReferenceFolderName = "ReferenceSpectra";

// "<applicationFolder>/Resources/ReferenceSpectra".
std::string ReferenceFolder(const std::string& applicationFolder);

// The display name of a reference file: the name without its extension and without its first
// two characters (fewer when shorter), a lower-case first letter raised ("ukg2v.dat" -> "G2v",
// "ref.dat" -> "F").
std::string ReferenceDisplayName(const std::string& fileName);

// "<folder>/uk<name in lower case>.dat": the file a display name stands for.
std::string ReferenceFilePath(const std::string& applicationFolder, const std::string& displayName);

// Display names of the files "*.dat" in the folder (directories and hidden entries skipped),
// sorted. A missing or unreadable folder gives none.
std::vector<std::string> ListReferenceNames(const std::string& folder);

// Index of the first name starting with exactly `letter`, or -1.
int FindFirstOfClass(const std::vector<std::string>& names, char letter);
