#pragma once

#include <optional>

namespace Vistaloom {

/// The limits of the recent files list.
struct RecentFilesSettings {
    static constexpr int AbsoluteMaxRecentFiles = 100;

    /// Absent, or less than 1, is no limit.
    std::optional<int> MaxRecentFilesPerFolder = 1;
    int MaxRecentFiles = 10;

    bool operator==(const RecentFilesSettings&) const = default;
};

} // namespace Vistaloom
