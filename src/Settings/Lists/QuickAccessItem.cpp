#include "Settings/Lists/QuickAccessItem.h"

#include "Foundation/FileHelper.h"

namespace Vistaloom {

namespace {

const QString& OwnToken(const QuickAccessItem& entry) {
    return entry.IsFile() ? entry.FileToken : entry.FolderToken;
}

const StorageItem* OwnItem(const QuickAccessItem& entry) {
    if (entry.IsFile())
        return entry.CorrespondingLoadedFile.get();
    return entry.CorrespondingLoadedFolder.get();
}

} // namespace

bool QuickAccessItem::MatchesQuickAccessItem(const QuickAccessItem& other) const {
    if (ItemType != other.ItemType)
        return false;
    return this == &other || (!OwnToken(*this).isEmpty() && OwnToken(*this) == OwnToken(other)) ||
           (OwnItem(*this) && OwnItem(*this) == OwnItem(other)) ||
           (!Path.empty() && Path.native() == other.Path.native());
}

bool QuickAccessItem::MatchesStorageItem(const StorageItem& item) const {
    if (IsFile() != item.IsFile())
        return false;
    return (OwnItem(*this) && FileHelper::AreFilesEqual(OwnItem(*this), &item, false)) ||
           (!Path.empty() && Path.native() == item.PathBytes());
}

} // namespace Vistaloom
