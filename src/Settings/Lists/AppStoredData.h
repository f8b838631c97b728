#pragma once

#include "Settings/Lists/QuickAccessItem.h"

#include <vector>

namespace Vistaloom {

/// The content of "app-stored-data.json", and the lists' share of exported app data. A list that was left out is
/// absent. "Settings/Lists/AppStoredDataJson.h" reads and writes it.
struct AppStoredData {
    std::optional<std::vector<QuickAccessItem>> QuickAccessItems;
    std::optional<std::vector<QuickAccessItem>> RecentFiles;
};

/// The lists that an operation touches.
struct AppStoredDataIncludeOptions {
    bool QuickAccessList = true;
    bool RecentFiles = true;
};

} // namespace Vistaloom
