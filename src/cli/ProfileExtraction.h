#pragma once
// The profile of a picture as `profile` and `calibrate` extract it: the file's frame (or its
// stacked frames), turned by --rotate or by the streak's tilt, the band summed from the 8-bit
// picture or from the frame's own samples.
#include "cli/CliOutput.h"
#include "cli/ProfileOptions.h"

#include "core/calibration/SampleProfile.h"

// The profile of `o.file`; kCliOk, or the status of the refusal already reported (the reader's
// text, or the band that holds no row of the picture). Reports of --straighten and --stack go
// to standard error.
int Extract(const ExtractionOptions& o, SampleProfile& profile, CliOutput& io);
