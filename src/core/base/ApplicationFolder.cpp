#include "core/base/ApplicationFolder.h"

std::string ApplicationFolderFromExecutable(const std::string& executablePath) {
    std::string folder = executablePath;
    // The longer build-folder name first: "vc_mswu" is a prefix of "vc_mswud".
    std::size_t cut = folder.find("vc_mswud");
    if (cut == std::string::npos) {
        cut = folder.find("vc_mswu");
    }
    if (cut != std::string::npos) {
        folder.resize(cut);
    }
    const std::size_t separator = folder.rfind('/');
    if (separator != std::string::npos) {
        folder.resize(separator);
    }
    return folder;
}
