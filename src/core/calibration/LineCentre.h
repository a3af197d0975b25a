#pragma once
// The centre of a spectral line near a picked column, to a fraction of a pixel: what a
// calibration point "at the line centre" uses instead of the whole column the user clicked.
//
// The centre is that of a Gaussian fitted, together with a straight sloping continuum, to the
// feature's pixels (least squares, Levenberg-Marquardt). A plain centroid of the feature's depth
// would be pulled toward the darker side by the continuum's slope (the instrument's response,
// the wings of the broad hydrogen lines of hot stars), and a parabola through the three
// extreme pixels uses only the noisiest part of the line; the fit models the slope and uses
// every pixel of the line. A fit that fails (no convergence, a centre that leaves the feature,
// a width under 0.7 pixel, a depth under three times the profile's scatter about the fit) finds
// no line: a wiggle of the noise is not one.
#include "core/spectrum/Spectrum.h"

#include <cstddef>
#include <string>
#include <vector>

// How far from the picked column (pixels, either side) a feature is looked for.
inline constexpr int kLineSearchReach = 5;

struct LineCentre {
    bool found = false;
    double column = 0.0;     // sub-pixel centre
    bool absorption = false; // the feature is darker than its surroundings
    double depth = 0.0;      // its depth (absorption) or height (emission) over the continuum
    double sigma = 0.0;      // its fitted Gaussian width, pixels
};

// The nearest absorption or emission feature within `reach` pixels of `picked` in the profile
// (one value per column, column i at position i): among the columns there that are the lowest
// (or highest) within two pixels either side and lie below (above) the local continuum (the
// median over three times the reach either side), those at least half as deep as the deepest
// one; the nearest of them to `picked`, its centre refined by the fit. Not found on a flat or
// too short profile, nor where the fit refuses the feature.
LineCentre FindLineCentre(const std::vector<float>& profile, double picked,
                          int reach = kLineSearchReach);

// The fit alone, around the extreme column `column` with `absorption` telling its kind, over
// columns column - halfWidth ... column + halfWidth.
LineCentre FitLineCentre(const std::vector<float>& profile, int column, bool absorption,
                         int halfWidth);

// The fit around the extreme column `column` with a window of `halfWidth` (clamped to 3 ... 12
// pixels), then fitted again up to twice around the fitted centre with the window its fitted
// width asks for (2.5 sigmas), so the window lies symmetric about the line. What FindLineCentre
// does once it has chosen the feature; the automatic calibration calls it for every feature.
LineCentre RefineLineCentre(const std::vector<float>& profile, int column, bool absorption,
                            int halfWidth);

// FindLineCentre on a curve over pixels (the graph's raw series: one point per column, x rising
// by 1 from its first point), `pickedX` and the found centre in the curve's x.
LineCentre FindLineCentreInSeries(const Spectrum& series, double pickedX,
                                  int reach = kLineSearchReach);

// A centre as a pixel box shows it: two decimals ("757.66").
std::string PixelCentreText(double column);
