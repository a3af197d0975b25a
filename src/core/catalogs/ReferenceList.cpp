#include "core/catalogs/ReferenceList.h"

#include "core/catalogs/Catalogs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kReferenceExtension = ".dat";

bool IsLowerAscii(char c) {
    return c >= 'a' && c <= 'z';
}

} // namespace

std::string ReferenceFolder(const std::string& applicationFolder) {
    return (std::filesystem::path(ResourcesFolder(applicationFolder)) / kReferenceFolderName)
        .string();
}

std::string ReferenceDisplayName(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    std::string name = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    name.erase(0, std::min<std::size_t>(2, name.size()));
    if (!name.empty() && IsLowerAscii(name[0]))
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

std::string ReferenceFilePath(const std::string& applicationFolder,
                              const std::string& displayName) {
    std::string lower = displayName;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return (std::filesystem::path(ReferenceFolder(applicationFolder)) /
            ("uk" + lower + kReferenceExtension))
        .string();
}

std::vector<std::string> ListReferenceNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string fileName = it->path().filename().string();
        const std::string extension = kReferenceExtension;
        if (fileName.empty() || fileName[0] == '.' || fileName.size() <= extension.size() ||
            fileName.compare(fileName.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        std::error_code typeError;
        if (it->is_directory(typeError))
            continue;
        names.push_back(ReferenceDisplayName(fileName));
    }
    std::sort(names.begin(), names.end());
    return names;
}

int FindFirstOfClass(const std::vector<std::string>& names, char letter) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty() && names[i][0] == letter)
            return static_cast<int>(i);
    return -1;
}
