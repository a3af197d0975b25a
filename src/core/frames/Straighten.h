#pragma once
// Straightening a slanted spectrum: find the streak's centre row in every column where it stands
// well above the sky, fit a straight line through those centres, turn the frame by the line's
// angle and lay the sample band over the levelled streak.
#include "core/frames/SampleBand.h"
#include "core/frames/SampleFrame.h"

#include <vector>

// A column counts when its brightest row stands this many noise sigmas above the column's sky.
inline constexpr double kStreakSignificance = 10.0;
// The band covers the streak this many sigmas of its cross profile above and below its centre.
inline constexpr double kStreakBandSigmas = 2.5;

struct StreakPoint {
    int column = 0;
    double row = 0.0;    // intensity-weighted centre row of the streak in this column
    double signal = 0.0; // peak above the sky
};

// The streak's centre in each column whose brightest row stands more than kStreakSignificance
// sigmas above its sky (the column's median; the noise from its median absolute deviation, at
// least the frame's quantisation step, so a sky on a single grey level is not noiseless). The
// centre is the centroid of the samples above the sky within 5 rows of the brightest one,
// computed twice, the second time around the first centroid.
std::vector<StreakPoint> FindStreak(const SampleFrame& frame);

struct StreakLine {
    bool found = false;
    double slope = 0.0;     // rows per column; positive runs down to the right
    double rowAtZero = 0.0; // centre row at column 0
    double degrees = 0.0;   // the turn that levels it, counter-clockwise positive, in the
                            // program's degrees (kRotationRadiansPerDegree): atan(slope)
    int columns = 0;        // columns the fit kept
    double rms = 0.0;       // rows, scatter of the kept centres about the line
};

// Least-squares line through the centres, refitted without the points more than three times the
// scatter away until none is dropped. Needs at least 10 columns spread over 20 or more.
StreakLine FitStreak(const std::vector<StreakPoint>& points);

struct StreakBand {
    bool found = false;
    double centre = 0.0; // row of the streak's centre
    double sigma = 0.0;  // rows, of its profile across rows
    SampleBand band;     // centre -+ kStreakBandSigmas x sigma, rounded outwards, inside the frame
};

// The band over a level streak: the rows' profile summed over the streak's columns (sky
// removed), its centroid and second moment within four sigmas of the centre (refined three times).
StreakBand BandAcrossStreak(const SampleFrame& levelFrame);

struct StraightenResult {
    bool found = false;
    StreakLine line;    // found on the frame as given
    double degrees = 0; // the turn to apply
    StreakBand band;    // on the frame turned by `degrees`
};

// Both steps: the line on `frame`, then the band on the frame turned by its angle.
StraightenResult Straighten(const SampleFrame& frame);

// Some columns of a frame, each whole and contiguous, gathered while its rows are read once:
// enough to find the streak's tilt and band without holding or turning the whole frame.
struct StreakColumns {
    int width = 0; // of the frame
    int height = 0;
    std::vector<int> columns;  // the frame's columns held, left to right
    std::vector<float> values; // column k's `height` samples from row 0 down, column after column

    const float* Column(std::size_t k) const;
};

// Frames up to this wide keep every column; wider ones this many, spread evenly.
inline constexpr int kStreakColumnLimit = 512;

// The columns to gather from a width x height frame, values zeroed. May throw std::bad_alloc.
StreakColumns ChooseStreakColumns(int width, int height);
// Copies the chosen columns of rows firstRow ... firstRow + rowCount - 1 (each `width` floats).
void GatherStreakColumns(const float* rows, int firstRow, int rowCount, StreakColumns& columns);
// FindStreak over the gathered columns; the same points as on the whole frame when every column
// is held. The quantisation step comes from up to 64 of the held columns.
std::vector<StreakPoint> FindStreak(const StreakColumns& columns);
// Straighten from gathered columns: the line through their streak points, and the band across
// the streak of the frame turned by its angle, its cross profile made from the same columns'
// samples laid onto the turned frame's rows (each column's sky, its median, removed) instead of
// turning the frame. The band found so can differ from the whole frame's by a row where its
// edge falls near a whole row; the angle is the whole frame's when every column is held.
StraightenResult Straighten(const StreakColumns& columns);
