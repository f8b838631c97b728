// What one row of a quick access list shows: an entry, or a file or subfolder listed under one. Interface thread.
#pragma once

#include "CoreComponents/Layout/CustomVirtualStackPanel.h"
#include "Platform/DateTimeOffset.h"
#include "Settings/Lists/QuickAccessItem.h"
#include "Storage/CustomFile.h"
#include "Storage/CustomFolder.h"

namespace Vistaloom {

class FolderContentsQuery;
struct QuickAccessItemDisplayItem;
using DisplayItemPtr = std::shared_ptr<QuickAccessItemDisplayItem>;

struct QuickAccessItemDisplayItem final : ICustomVirtualStackPanelData {
    /// The room that opens where a dragged entry would land.
    static constexpr int DropGap = 20;

    QuickAccessItemDisplayItem();
    ~QuickAccessItemDisplayItem() override;

    /// Null for a child.
    QuickAccessItemPtr Entry;
    /// At most one of these is set: none while an entry has not been looked up, or is missing.
    CustomFilePtr File;
    CustomFolderPtr Folder;

    /// It can come due again while one is running, whose answer may be out of date.
    bool IsLookupDue = true;
    bool IsLookupRunning = false;
    bool IsMissing = false;
    /// As of the last look-up.
    DateTimeOffset DateModified;

    // For an entry that lists a folder's contents.
    std::unique_ptr<FolderContentsQuery> Query;
    std::vector<DisplayItemPtr> Children;

    bool HasDropGapAbove = false;

    bool IsChild() const { return !Entry; }
    bool IsParent() const { return Entry && Entry->ItemType == QuickAccessItemType::FolderContents; }
    bool ShowsChildren() const { return IsParent() && !Entry->IsCollapsed; }
    bool IsFile() const { return Entry ? Entry->IsFile() : File != nullptr; }

    /// What its thumbnail is of, or null.
    CustomFileFolderPtr Record() const;
    std::filesystem::path Path() const;
    QString Name() const;

    int Height() const;
    /// With the children that are shown.
    int BlockHeight() const;
    double DesiredLength() const override { return Height() + (HasDropGapAbove ? DropGap : 0); }
};

} // namespace Vistaloom
