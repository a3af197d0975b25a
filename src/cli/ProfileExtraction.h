#pragma once
// The profile a request's extraction options ask for: the picture or the frame's own samples,
// turned by --rotate or --straighten, stacked with --stack, the band summed. Shared by the
// commands that extract (profile, centres).
#include "cli/CliOutput.h"
#include "cli/ProfileOptions.h"

#include "core/calibration/SampleProfile.h"

// Whether the profile is summed from the frame's own sample values rather than its 8-bit
// picture: with --full-depth, and for FITS images of every depth but 16 bits
// (ProfileSumsSamples). A FITS header that cannot be read counts as not 16 bits, so the
// samples' reader reports the problem.
bool SumsSamples(const ExtractionOptions& o);

// Extracts the profile; kCliOk, or the status of the refusal already reported (the reader's
// text, or the band that holds no row of the picture).
int ExtractRequestedProfile(const ExtractionOptions& o, SampleProfile& profile, CliOutput& io);
