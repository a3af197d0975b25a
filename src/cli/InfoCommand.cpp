// info FILE: what kind of file it is and its size.
#include "cli/CliCommand.h"
#include "cli/OptionReader.h"

#include "pictures/ProfilePipeline.h"

namespace {

const char kInfoHelp[] =
    R"(info prints the kind of file (FITS, SER, picture), its width and height, the frame count of a
video and the bit depth of a FITS image or SER video.

)";

int RunInfo(const std::vector<std::string>& args, CliOutput& io) {
    // Help is checked before the argument count, so "info --help" prints help instead of reading a
    // file.
    if (AsksForHelp(args)) {
        return io.Help();
    }
    // No FILE, or more than one, is status 2.
    if (args.size() != 1) {
        return io.Usage("info takes one FILE");
    }
    PictureInfo info;
    std::string error;
    if (ReadPictureInfo(args[0], info, error) != 0) {
        return io.Fail(error);
    }
    // Any kind other than Ser or Fits is printed as "picture".
    const char* kind = info.kind == PictureKind::Ser    ? "SER"
                       : info.kind == PictureKind::Fits ? "FITS"
                                                        : "picture";
    std::FILE* out = io.Out();
    std::fprintf(out, "kind: %s\nwidth: %d\nheight: %d\n", kind, info.width, info.height);
    if (info.kind == PictureKind::Ser) {
        // When the frames found differ from the header's count, both are shown, for example
        // "frames: 98 (the header claims 100)".
        if (info.headerFrameCount != info.frameCount) {
            std::fprintf(out, "frames: %d (the header claims %d)\n", info.frameCount,
                         info.headerFrameCount);
        } else {
            std::fprintf(out, "frames: %d\n", info.frameCount);
        }
    }
    // Only plain pictures get no bit depth line.
    if (info.kind != PictureKind::Picture) {
        std::fprintf(out, "bit depth: %d\n", info.bitDepth);
    }
    // The prints above are not checked one by one; Flush turns any write failure into status 1.
    return io.Flush();
}

} // namespace

const CliCommand kInfoCommand = {"info", "info FILE", kInfoHelp, RunInfo};
