#pragma once
// The check of the gear entry dialogs (optics, camera, spectroscope descriptions).
#include <cstddef>
#include <string>

// Stored gear names fit the 31-byte fields that receive them (main window defaults, graph).
inline constexpr std::size_t kGearNameCapacity = 31;

// `escaped` is the description in escaped form. Returns the message that refuses it (empty, or
// holding a double quote, which the catalog's quoted attribute cannot carry), or an empty text
// with `stored` set to the escaped form cut to kGearNameCapacity bytes between whole characters
// and escapes.
std::string CheckGearDescription(const std::string& escaped, std::string& stored);
