/*
 * Helpers for file names and addresses: blank and plain-name checks, a case-insensitive listing of
 * a folder by extension, and building or checking the addresses handed to the launcher and
 * browser. Case is folded byte by byte with std::tolower in the current C locale.
 */
#include "core/base/FileNames.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

char Lower(char c) {
    // The unsigned char cast keeps bytes above 127 out of the negative range, where tolower is
    // undefined.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string LowerText(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), Lower);
    return text;
}

bool IsControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

} // namespace

bool IsBlankText(const std::string& text) {
    // An empty text has no non-blank character either, so it also counts as blank.
    return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

bool IsPlainFileName(const std::string& name) {
    if (IsBlankText(name) || name == "." || name == "..")
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '/' || c == '\\' || IsControl(c); });
}

std::vector<std::string> ListFilesWithExtension(const std::string& folder,
                                                const std::string& extension) {
    std::vector<std::string> names;
    const std::string suffix = "." + LowerText(extension);
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return names;
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        // A name no longer than the suffix, such as ".dat" itself, is skipped.
        if (name == "." || name == ".." || name.size() <= suffix.size())
            continue;
        if (LowerText(name.substr(name.size() - suffix.size())) == suffix)
            names.push_back(name);
    }
    // Names that are equal without case fall back to byte order, so "A.dat" sorts before "a.dat"
    // and the order is always the same.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = LowerText(a);
        const std::string lb = LowerText(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

std::string FileUrl(const std::string& absolutePath) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (char c : absolutePath) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            url += c;
        } else {
            // A space becomes "%20"; each byte of a multi-byte character is encoded on its own.
            url += '%';
            url += kHex[u >> 4];
            url += kHex[u & 0x0F];
        }
    }
    return url;
}

bool IsWebAddress(const std::string& address) {
    const std::string lower = LowerText(address.substr(0, 8));
    const bool web = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    const std::size_t schemeEnd = address.find("://") + 3;
    return web && address.size() > schemeEnd &&
           std::none_of(address.begin(), address.end(),
                        [](char c) { return c == ' ' || IsControl(c); });
}
