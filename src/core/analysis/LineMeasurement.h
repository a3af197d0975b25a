#pragma once
// Measurement of one spectral line between two wavelengths picked by the user.
//
// Continuum: the straight line through the region's two ends, each end the mean wavelength and
// mean value of its kContinuumPoints outermost points. Against it, each point's depth is
// 1 - value / continuum (positive below the continuum):
//  - equivalent width: the integral of the depth over the region (trapezoids), in angstrom,
//    positive for an absorption line and negative for an emission line;
//  - centroid: the depth-weighted mean wavelength over the line (one FWHM beyond each
//    half-maximum point);
//  - depth: the depth at the line's extreme, so positive for absorption; for an emission line
//    it is minus the height above the continuum as a fraction of it. The extreme between
//    samples comes from the parabola through the logarithms of the deepest point and its
//    neighbours, which is exact for a Gaussian line;
//  - FWHM: the width between the two points where the line reaches half its extreme, each
//    found the same way between the two samples around it;
//  - snr: the continuum's mean level over the root-mean-square scatter of the end points about
//    the continuum line (infinite when they lie exactly on it).
// Whether the line is an absorption or an emission line follows from the point that lies
// farthest from the continuum.
//
// Uncertainties (1 sigma) of centroid, fwhm, ew and depth: each point's noise carried through
// the whole measurement (the continuum included) as the spread of the figures over 200 copies
// of the points, each moved by Gaussian noise of its sigma (a fixed sequence, so the same line
// always gives the same uncertainties). The points' noise is the series' own
// uncertainty when it has one (the third column of a data file, the error extension of a FITS
// spectrum); otherwise every point is given the scatter of the continuum's end points about
// the continuum line, the rms the snr is made from.
#include "core/spectrum/Spectrum.h"

#include <string>
#include <vector>

struct LineMeasurement {
    double from = 0.0; // the region actually measured: first and last point's wavelength
    double to = 0.0;
    int points = 0;
    bool emission = false;
    double centroid = 0.0; // angstrom
    double fwhm = 0.0;     // angstrom
    double ew = 0.0;       // angstrom, positive for absorption
    double depth = 0.0;    // fraction of the continuum, positive for absorption
    double snr = 0.0;      // may be infinite
    // 1-sigma uncertainties of the figures above, same units; meaningful with hasErrors.
    bool hasErrors = false;
    bool errorsFromSeries = false; // the series' own uncertainties, not the continuum scatter
    double centroidError = 0.0;
    double fwhmError = 0.0;
    double ewError = 0.0;
    double depthError = 0.0;
};

// Points averaged at each end of the region for the continuum.
inline constexpr int kContinuumPoints = 4;
// Fewest points a region must hold: both continuum ends and a line between them.
inline constexpr int kMinMeasuredPoints = 2 * kContinuumPoints + 3;

// Measures the line of `series` between the wavelengths a and b (either order). The region's
// points are taken in ascending wavelength whatever their order in the series; points that share
// a wavelength count as one point holding the mean of their values; points whose wavelength or
// value is not a finite number are left out.
// Returns 0 with figures that are finite (the snr may be infinite), a centroid and both
// half-maximum points inside the measured region and a FWHM above 0 and no wider than it; or 1
// with a sentence for the user in `error`: too few distinct wavelengths in the region, a
// continuum at or below zero, no line, a line that does not fall back to half its extreme inside
// the region, or figures that would break those bounds.
int MeasureLine(const Spectrum& series, double a, double b, LineMeasurement& result,
                std::string& error);

// "centroid 4861.330\nfwhm 10.000\new 1.2345\ndepth 0.2500\nsnr 123.4\n": the figures as
// `name value` lines, wavelengths and widths in angstrom ("inf" for an infinite ratio). With
// hasErrors each figure but the snr is followed by " ± " (UTF-8) and its uncertainty with as
// many decimals: "ew 1.2345 ± 0.0210".
std::string FormatLineMeasurement(const LineMeasurement& m);
