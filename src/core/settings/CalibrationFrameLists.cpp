/*
 * Names the three calibration frame kinds and keeps one path list per kind. AddFramePaths appends
 * without duplicates, and RemoveFramePaths drops entries by their positions in the list as it was
 * before the call.
 */
#include "core/settings/CalibrationFrameLists.h"

#include <algorithm>

const char* FrameKindLabel(FrameKind kind) {
    switch (kind) {
    case FrameKind::Bias:
        return "Bias";
    case FrameKind::Dark:
        return "Dark";
    case FrameKind::Flat:
        return "Flat";
    }
    // Reached only by a FrameKind value outside the three enumerators.
    return "";
}

const char* FrameKindKey(FrameKind kind) {
    switch (kind) {
    case FrameKind::Bias:
        return "bias";
    case FrameKind::Dark:
        return "dark";
    case FrameKind::Flat:
        return "flat";
    }
    return "";
}

std::vector<std::string>& CalibrationFrameLists::Of(FrameKind kind) {
    // Any kind that is neither Bias nor Dark selects flat.
    return kind == FrameKind::Bias ? bias : kind == FrameKind::Dark ? dark : flat;
}

const std::vector<std::string>& CalibrationFrameLists::Of(FrameKind kind) const {
    return kind == FrameKind::Bias ? bias : kind == FrameKind::Dark ? dark : flat;
}

int AddFramePaths(std::vector<std::string>& list, const std::vector<std::string>& paths) {
    int added = 0;
    for (const std::string& path : paths) {
        // The list grows as paths are added, so a path repeated within `paths` is also added only
        // once.
        if (path.empty() || std::find(list.begin(), list.end(), path) != list.end())
            continue;
        list.push_back(path);
        ++added;
    }
    return added;
}

void RemoveFramePaths(std::vector<std::string>& list, const std::vector<int>& indices) {
    // Marking first and compacting after keeps the indices tied to the original positions: list
    // {a, b, c, d} with indices {2, 0, 2} becomes {b, d}.
    std::vector<bool> drop(list.size(), false);
    for (const int i : indices)
        if (i >= 0 && static_cast<std::size_t>(i) < list.size())
            drop[static_cast<std::size_t>(i)] = true;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (drop[i])
            continue;
        if (i != kept) // a string moved onto itself would be left empty
            list[kept] = std::move(list[i]);
        ++kept;
    }
    list.resize(kept);
}
