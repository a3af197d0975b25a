// starlume-cli: the command line of Starlume (see cli/CliCommands.h). Needs no display and, for
// FITS images and SER videos, no window toolkit: the decoders of the other picture formats are
// the toolkit's, in a module next to this program that is loaded only when such a file is read.
#include "cli/CliCommands.h"
#include "pictures/PictureDecoderModule.h"
#include "pictures/ProfilePipeline.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// The module's decoding function, loaded once; null (with the reason) when it cannot be.
PictureDecoderFunction LoadDecoderModule(std::string& reason) {
    std::error_code ec;
    // Only from this program's own folder: never a module found through the working folder or
    // the environment.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        reason = "this program's folder is unknown: " + ec.message();
        return nullptr;
    }
    // Beside the program in a build tree; "<prefix>/lib/starlume" for one installed in
    // "<prefix>/bin".
    std::string module = (self.parent_path() / kPictureDecoderModuleName).string();
    if (!std::filesystem::exists(module, ec))
        module = (self.parent_path().parent_path() / "lib/starlume" / kPictureDecoderModuleName)
                     .string();
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        reason = why != nullptr ? why : module;
        return nullptr;
    }
    auto* decode =
        reinterpret_cast<PictureDecoderFunction>(::dlsym(handle, kPictureDecoderFunctionName));
    if (decode == nullptr) {
        reason = module + " has no " + kPictureDecoderFunctionName;
    }
    return decode; // the module stays loaded until the program ends
}

int DecodeThroughModule(const std::string& path, Picture& picture, std::string& error) {
    static std::string reason;
    static const PictureDecoderFunction decode = LoadDecoderModule(reason);
    if (decode == nullptr) {
        error = "Unable to load picture '" + path +
                "': the picture decoders could not be loaded (" + reason + ").";
        return 1;
    }
    return DecodeWithModule(decode, path, picture, error);
}

} // namespace

int main(int argc, char** argv) {
    SetPictureDecoder(DecodeThroughModule);
    return RunCommandLine(argc, argv, stdout, stderr);
}
