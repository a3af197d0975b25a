#pragma once
// File names: the name part of a path (what a file's kind is recognised by, so that a folder's
// name, an "obs.series" or "my.fitness" folder, never decides how the file in it is read), and
// names the user types that become file names, folder listings and the addresses handed to the
// desktop's launcher.
#include <string>
#include <string_view>
#include <vector>

// The text after the last '/', the whole path when there is none; empty for a path ending in '/'.
inline std::string_view FileNamePart(std::string_view path) {
    const std::string_view::size_type slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// True when `name` can be used as one file name inside a folder the user chose: not empty or
// blank, not "." or "..", and without a path separator ('/' or '\\') or a control character
// (tab, line break, DEL and the other C0 codes). Such a name can never leave the folder.
bool IsPlainFileName(const std::string& name);

// True when the text holds nothing but blanks (spaces, tabs, line breaks), or nothing at all.
bool IsBlankText(const std::string& text);

// The names (no path) of the entries of `folder` whose name ends in "." and `extension`,
// compared without regard to case, so "a.dat" and "b.DAT" both match "dat". Sorted by name
// without regard to case (the folder's own order is arbitrary on most file systems). A missing
// or unreadable folder gives an empty list.
std::vector<std::string> ListFilesWithExtension(const std::string& folder,
                                                const std::string& extension);

// A "file:" address for an absolute path, with every byte outside the unreserved URL characters
// and '/' percent-encoded, so a space, '#' or '%' in a folder name cannot change what is opened.
std::string FileUrl(const std::string& absolutePath);

// True for an "http://" or "https://" address (scheme compared without regard to case) with
// no blank or control character in it: the only addresses the program hands to the web browser.
bool IsWebAddress(const std::string& address);
