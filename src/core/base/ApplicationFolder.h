#pragma once
// Where the program finds its "Resources" folder.
#include <string>

// The folder that holds the executable: the path is cut at the first "vc_mswud" (or, when that
// is absent, "vc_mswu"), so a build-output folder of that name yields the folder above it, and
// then at its last '/'. "/opt/Star/starlume" gives "/opt/Star";
// "/src/Star/vc_mswu/starlume" gives "/src/Star". An empty path gives an empty folder.
std::string ApplicationFolderFromExecutable(const std::string& executablePath);
