#pragma once
// Texts of the spectrum graph: header lines, axis title, tick labels, the cursor readout, and
// the fixed capacities of the graph's text fields.
#include <cstddef>
#include <string>

// Capacities of the graph's text fields in bytes, terminator excluded. Longer texts are cut
// (never in the middle of a UTF-8 character).
inline constexpr std::size_t kObjectNameCapacity = 63;
inline constexpr std::size_t kShortFieldCapacity = 31; // date, optics, scope, camera, type
inline constexpr std::size_t kNotesCapacity = 127;
std::string CutToCapacity(const std::string& text, std::size_t capacity);

// The object name stored by the graph: an empty text becomes "Spectrum".
std::string GraphObjectName(const std::string& text);

// "Vega - A0V", or the object name alone when there is no spectral type.
std::string GraphTitle(const std::string& objectName, const std::string& spectralType);

// "Mar 05, 2023" for "2023-03-05"; empty when the text is not a calendar day "%d-%d-%d".
std::string GraphDateText(const std::string& isoDate);

// "Starlume 1.10".
std::string GraphProgramText();

// Observer and gear joined with " - "; in wavelength mode with a positive dispersion
// " - 2.50 A/px" is appended (separator included even when nothing precedes it).
std::string GraphSubtitle(const std::string& yourName, const std::string& optics,
                          const std::string& scope, const std::string& camera, bool wavelengthMode,
                          float dispersion);

// "Notes: ..." or empty when there are no notes.
std::string GraphNotesText(const std::string& notes);

// "Wavelength (A)" or "Pixels".
std::string GraphAxisTitle(bool wavelengthMode);

inline constexpr const char* kNoSpectrumText = "No spectrum loaded";

// Cursor readout: "00042 px" (the column NearestPixel picks) / "06563 A" and the intensity
// "01234".
std::string ReadoutXText(float value, bool wavelengthMode);
std::string ReadoutYText(float value);
