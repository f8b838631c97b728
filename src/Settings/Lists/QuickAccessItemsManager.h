#pragma once

#include "Platform/Task.h"
#include "Settings/Lists/QuickAccessItem.h"

#include <QObject>

namespace Vistaloom {

class HeldTokens;

/// `Load` is a change that only reproduces what was stored.
enum class QuickAccessItemsChangedReason { Load, Other };

struct QuickAccessItemToAdd {
    QuickAccessItemType ItemType = QuickAccessItemType::File;
    StorageFilePtr File = {};
    /// The folder itself, or the folder around the file.
    StorageFolderPtr Folder = {};
    QuickAccessItemLoadOption LoadOption = QuickAccessItemLoadOption::WholeFolder;
};

/// What tells the quick access list from the recent files. Over a limit, the entries at the old end go.
struct QuickAccessListPolicy {
    int MaxItems = 0;
    std::optional<int> MaxItemsPerFolder = {};
    /// Such a list is in the order of its dates; any other is in the user's, with new entries at the end.
    bool IsNewestFirst = false;
};

/// A list of remembered files and folders without duplicates, shared by all windows: as it stands, the quick access
/// list. AppStoredDataManager loads and saves it; while that is blocked the list is disabled, and every change is
/// refused with false or null. Interface thread.
class QuickAccessItemsManager : public QObject {
    Q_OBJECT

public:
    static constexpr int AbsoluteMaxQuickAccessListFiles = 250;

    using Items = std::vector<QuickAccessItemPtr>;

    explicit QuickAccessItemsManager(QuickAccessListPolicy policy = {AbsoluteMaxQuickAccessListFiles})
        : policy(policy) {}

    Items GetItems() const { return items; }
    int EntryCount() const { return static_cast<int>(items.size()); }

    /// The new entry, or the one that was there already, which stays in its place.
    QuickAccessItemPtr AddItem(const QuickAccessItemToAdd& toAdd);
    bool AddItems(const std::vector<QuickAccessItemToAdd>& toAdd);
    /// Removes every entry that matches this one.
    bool RemoveItem(const QuickAccessItem& item);
    bool RemoveItems(const Items& toRemove);
    bool RemoveItemsMatchingStorageItem(const StorageItem& item);
    bool ClearItems();

    bool CanReorderItems() const { return !policy.IsNewestFirst; }
    /// Also false for an index outside the list.
    bool ReorderItem(const QuickAccessItemPtr& item, int newIndex);
    /// For whoever changes an entry's properties, so that they are saved and shown.
    void InvokeItemPropertiesUpdated(const QuickAccessItemPtr& item) { Q_EMIT ItemPropertiesUpdated(item); }

    /// By the entry's token, else by its path. Null when the file is gone or the entry is a folder.
    virtual Task<StorageFilePtr> GetFileFromQuickAccessItemAndRefreshAsNeeded(QuickAccessItemPtr item);
    /// For a file entry, the folder around the file.
    Task<StorageFolderPtr> GetFolderFromQuickAccessItemAndRefreshAsNeeded(QuickAccessItemPtr item);

    bool IsDisabledByDataLoadError() const { return isDisabledByDataLoadError; }

    // For the store.

    void SetIsDisabledByDataLoadError(bool isDisabled) { isDisabledByDataLoadError = isDisabled; }
    /// Merges the file's entries, by date, with any that were added before it was read.
    void LoadStoredItems(const std::vector<QuickAccessItem>& stored);
    /// Replaces the entries by imported ones, whose tokens belong to another installation.
    bool ReplaceItems(const std::vector<QuickAccessItem>& imported);
    /// Gives the entries the tokens that they lack.
    Task<> SyncWithFutureAccessList(HeldTokens* tokens);
    /// Copies, which another thread may have.
    std::vector<QuickAccessItem> Snapshot() const;

Q_SIGNALS:
    void ItemsChanged(Vistaloom::QuickAccessItemsChangedReason reason);
    void ItemPropertiesUpdated(const Vistaloom::QuickAccessItemPtr& item);

protected:
    void SetPolicy(const QuickAccessListPolicy& newPolicy);
    void EnsureListConformsToSettings();
    /// Makes these the entries, less duplicates and whatever exceeds the limits, and announces it.
    bool SetItems(Items candidates);

private:
    Items Conform(Items candidates) const;

    QuickAccessListPolicy policy;
    Items items;
    bool isDisabledByDataLoadError = false;
};

} // namespace Vistaloom
