// starlume-cli: the command line of Starlume (see app/CliCommands.h). Needs no display: the
// toolkit is initialised without a GUI, only for its image decoders and rotation.
#include "app/CliCommands.h"

#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>

int main(int argc, char** argv) {
    wxInitializer toolkit;
    if (!toolkit.IsOk()) {
        std::fputs("starlume-cli: the toolkit could not be initialised.\n", stderr);
        return kCliFailed;
    }
    wxInitAllImageHandlers();
    return RunCommandLine(argc, argv, stdout, stderr);
}
