// The vocabulary of loading: the parts of a file, their states, and what a load reports.
#pragma once

#include "MediaSources/CustomMediaLoadResult.h"

#include <cstdint>

namespace Vistaloom {

enum class CustomFilePart : std::uint8_t { BasicProperties, ExtraProperties, Media, Thumbnail };

enum class CustomFileDataLoadState : std::uint8_t {
    Unloaded,
    Loading,
    /// Also after a load that failed.
    Loaded,
    /// The load has been told to stop, and what it brings will be dropped.
    CancelLoading,
    /// The data is there, and is being read again.
    Refreshing,
};

/// How far data that is already loaded is read again.
enum class CustomFileDataRefreshType : std::uint8_t { None, IfNotLoadingAndModified, IfModified, Full };

struct CustomFileDataLoadResult : CustomMediaLoadResult {
    /// The data at hand is reported while it is being replaced; another result follows.
    bool IsStillLoading = false;
    /// Nothing new was loaded.
    bool IsUnchanged = false;
    /// Basic properties only. Their first load counts as a change.
    bool DidFileModifiedDateChange = false;

    static CustomFileDataLoadResult Unchanged() { return {.IsUnchanged = true}; }
    static CustomFileDataLoadResult StillLoading() { return {.IsStillLoading = true, .IsUnchanged = true}; }
};

} // namespace Vistaloom
