#pragma once
// The automatic calibration's options, shared by `calibrate` (--lines) and by `profile`
// (--auto-calibrate): the line list, the order, the dispersion range and a lamp frame. The
// identification itself is core's AutoCalibrate; this reads the options, the list and the
// profile it runs on.
#include "cli/CliOutput.h"

#include "core/calibration/AutoCalibration.h"

#include <string>
#include <vector>

struct ExtractionOptions;

struct AutoCalibrationRequest {
    std::string lines; // "stellar", "neon", "argon", "mercury" or a file; empty: not asked for
    bool hasOrder = false;
    int order = 2;
    bool hasDispersion = false;
    double minDispersion = kDefaultMinDispersion;
    double maxDispersion = kDefaultMaxDispersion;
    std::string lampPath; // --lamp: the frame the lines are found on, empty: the star's own
};

// Takes `listOption` LIST, --order N, --dispersion MIN:MAX and --lamp FILE wherever they stand;
// the other arguments are left, in order, in `rest`. Checks that --order, --dispersion and
// --lamp come with `listOption`.
int TakeAutoCalibrationOptions(const std::vector<std::string>& args, const char* listOption,
                               AutoCalibrationRequest& request, std::vector<std::string>& rest,
                               CliOutput& io);

// The request against the extraction: a lamp frame has no streak to straighten, so --lamp takes
// the band as given ("--lamp takes the band rows as given: leave out --straighten").
int CheckLampOptions(const AutoCalibrationRequest& request, const ExtractionOptions& star,
                     CliOutput& io);

// Whether `path` is read as a profile data file (pixel and value per line) rather than as a
// picture: any name the pictures' reader does not take.
bool IsProfileDataName(const std::string& path);

// The profile values of `o.file`: a picture's band as `profile` extracts it, or the values of a
// profile data file in line order (value i at column i). kCliOk, or the status of the refusal
// already reported.
int ProfileValues(const ExtractionOptions& o, std::vector<float>& values, CliOutput& io);

// Reads the list and runs the identification on `starValues` (the profile of `star`) or, with
// --lamp, on the lamp frame's profile at the star's band rows. A zero order is looked for on the
// star's own profile, never on a lamp frame. kCliOk with `result` (a refusal when result.ok is
// false), or the status of a problem already reported.
int RunAutoCalibration(const AutoCalibrationRequest& request, const ExtractionOptions& star,
                       const std::vector<float>& starValues, AutoCalibration& result,
                       CliOutput& io);
