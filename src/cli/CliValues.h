#pragma once
// The values the commands read from their options. The numbers are strict: the whole text must
// be the number (a leading "+" allowed), and it must be finite.
#include "cli/CliOutput.h"

#include <cstddef>
#include <string>
#include <vector>

bool ParseInt(const std::string& text, int& value);
bool ParseDouble(const std::string& text, double& value);
// A double within the float range.
bool ParseFloat(const std::string& text, float& value);
// Whether the text is a whole number.
bool IsWholeNumber(const std::string& text);

// The parts of `text` between the separators (one part when there is none).
std::vector<std::string> Split(const std::string& text, char separator);

// Most pairs a fit takes, as the window's non-linear calibration holds.
inline constexpr std::size_t kMaxFitPairs = 5;

// An order a polynomial fit takes: 1 to kMaxFitOrder.
bool ParseFitOrder(const std::string& text, int& order);
// One "P:W" pair (pixel, wavelength in angstrom), appended to x and y; a usage error for a
// malformed pair or one pair too many.
int ParsePair(const std::string& text, std::vector<double>& x, std::vector<double>& y,
              CliOutput& io);
