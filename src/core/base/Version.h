#pragma once
// Program name and version as shown to the user and written to the log.
namespace starlume {
inline constexpr const char* kProgramName = "Starlume";
inline constexpr const char* kVersion = "1.10";
} // namespace starlume
