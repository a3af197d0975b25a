#pragma once
// Reference spectra overlaid on the calibrated spectrum: reading a reference file and scaling
// it to the spectrum it is compared with.
//
// File layout: up to three header lines, then one point per line, x in A and y, the first two
// fields separated by blanks or tabs. Of the first three lines only those before the first data
// line (two fields that begin as numbers) are skipped: a spectrum the program saved (no header)
// keeps its first points. The data end at the first line
// shorter than 6 characters (line end included) or at the end of the file.
#include "core/spectrum/Spectrum.h"

#include <string>
#include <vector>

// The level a reference is scaled to: the largest y of the calibrated series from index
// floor(count x 0.25) to the last, leaving out the short-wavelength quarter. 0 when that part
// is empty or holds no positive value.
float ReferenceTargetLevel(const Spectrum& calibrated);

// Replaces `series` (empty name) with the file's points whose x lies in lo ... hi, y scaled so
// that the largest of them becomes targetLevel. A line with a single field, or with a value
// that is not a finite number (nan, inf, beyond the float range), is skipped. When no
// point in range has a positive y the series is left empty (there is nothing to scale).
// Returns 1, series untouched, when the file cannot be read or a data line writes a number with
// a decimal comma ("4861,33" would read as 4861), with a sentence naming the line in `error`
// (when given); 0 otherwise.
int LoadReferenceSeries(const std::string& path, float lo, float hi, float targetLevel,
                        Spectrum& series, std::string* error = nullptr);

// The scaling step of LoadReferenceSeries for points read from any kind of file: replaces
// `series` (empty name) with the finite points whose x lies in lo ... hi, scaled so that the
// largest becomes targetLevel; empty when none of them is positive.
void ScaleReferencePoints(const std::vector<SpectrumPoint>& points, float lo, float hi,
                          float targetLevel, Spectrum& series);
