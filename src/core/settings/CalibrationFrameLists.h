#pragma once
// The calibration frames the user chose for reducing a light frame: bias, dark and flat files,
// each kind a list of paths in the order they were added, kept in the settings. Reading and
// combining the frames is the pictures layer's work; this is only the lists.
#include <string>
#include <vector>

enum class FrameKind { Bias, Dark, Flat };

// The three kinds in the order the dialog and the settings file show them.
inline constexpr FrameKind kFrameKinds[] = {FrameKind::Bias, FrameKind::Dark, FrameKind::Flat};
// "Bias", "Dark", "Flat": the dialog's captions.
const char* FrameKindLabel(FrameKind kind);
// "bias", "dark", "flat": the settings keys' stem ("bias1", "bias2", ...).
const char* FrameKindKey(FrameKind kind);

struct CalibrationFrameLists {
    std::vector<std::string> bias;
    std::vector<std::string> dark;
    std::vector<std::string> flat;

    std::vector<std::string>& Of(FrameKind kind);
    const std::vector<std::string>& Of(FrameKind kind) const;
    bool IsEmpty() const { return bias.empty() && dark.empty() && flat.empty(); }
    bool operator==(const CalibrationFrameLists& o) const {
        return bias == o.bias && dark == o.dark && flat == o.flat;
    }
    bool operator!=(const CalibrationFrameLists& o) const { return !(*this == o); }
};

// Appends the paths that are not empty and not listed yet, in their order (a file chosen twice
// is one frame, not two); returns how many were added.
int AddFramePaths(std::vector<std::string>& list, const std::vector<std::string>& paths);
// Removes the entries at `indices` (any order; repeated or out-of-range indices are ignored).
void RemoveFramePaths(std::vector<std::string>& list, const std::vector<int>& indices);
