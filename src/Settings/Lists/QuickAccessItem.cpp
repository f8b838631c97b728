/*
 * Compares entries with each other and with items from storage; a match needs the same kind and
 * then just one shared mark.
 */
#include "Settings/Lists/QuickAccessItem.h"

#include "Foundation/FileHelper.h"

namespace Vistaloom {

const StorageItem* QuickAccessItem::OwnItem() const {
    if (IsFile())
        return CorrespondingLoadedFile.get();
    return CorrespondingLoadedFolder.get();
}

bool QuickAccessItem::MatchesQuickAccessItem(const QuickAccessItem& other) const {
    if (ItemType != other.ItemType)
        return false;
    // Empty tokens, null items and empty paths are skipped, since two entries that both lack one
    // would otherwise match.
    return this == &other || (!OwnToken().isEmpty() && OwnToken() == other.OwnToken()) ||
           (OwnItem() && OwnItem() == other.OwnItem()) || (!Path.empty() && Path.native() == other.Path.native());
}

bool QuickAccessItem::MatchesStorageItem(const StorageItem& item) const {
    if (IsFile() != item.IsFile())
        return false;
    return (OwnItem() && FileHelper::AreFilesEqual(OwnItem(), &item, false)) ||
           (!Path.empty() && Path.native() == item.PathBytes());
}

} // namespace Vistaloom
