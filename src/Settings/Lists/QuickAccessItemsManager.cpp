/*
 * Keeps a list of shared entries. An operation that adds, removes or reorders builds a candidate
 * list from a copy, SetItems refuses it or has Conform trim it, and ItemsChanged follows.
 * LoadStoredItems is the exception, as it sets the entries itself without asking whether the list
 * is disabled. The refresh methods and the token sync edit the entry objects in place and leave
 * the list alone. New entries start without tokens; SyncWithFutureAccessList supplies them later
 * from the loaded files and folders.
 */
#include "Settings/Lists/QuickAccessItemsManager.h"

#include "Foundation/FileHelper.h"
#include "Settings/Files/AppFileManager.h"
#include "Settings/Files/HeldTokens.h"
#include "Settings/Files/RememberedItems.h"

namespace Vistaloom {

namespace {

using Items = QuickAccessItemsManager::Items;

StorageItemPtr OwnItem(const QuickAccessItemToAdd& toAdd) {
    if (toAdd.ItemType == QuickAccessItemType::File)
        return toAdd.File;
    return toAdd.Folder;
}

// Needs a file or folder that fits the entry's type, since its path is read without a check;
// callers test that first.
QuickAccessItemPtr MakeEntry(const QuickAccessItemToAdd& toAdd) {
    auto entry = std::make_shared<QuickAccessItem>();
    entry->ItemType = toAdd.ItemType;
    entry->LoadOption = toAdd.LoadOption;
    entry->AddedDate = DateTimeOffset::Now();
    entry->Path = OwnItem(toAdd)->Path();
    entry->CorrespondingLoadedFile = toAdd.File;
    // A file added on its own keeps no folder, so the token sync has nothing to request a folder
    // token for.
    if (toAdd.LoadOption != QuickAccessItemLoadOption::SingleFile)
        entry->CorrespondingLoadedFolder = toAdd.Folder;
    return entry;
}

Items MakeShared(const std::vector<QuickAccessItem>& values) {
    Items entries;
    for (const QuickAccessItem& value : values)
        entries.push_back(std::make_shared<QuickAccessItem>(value));
    return entries;
}

bool Contains(const Items& entries, const QuickAccessItemPtr& entry) {
    return std::ranges::find(entries, entry) != entries.end();
}

/// Finds duplicates without comparing every pair, for an imported list may be of any length.
class SeenEntries {
public:
    /// False when an earlier entry of the same type has its token, its item or its path.
    bool Add(const QuickAccessItem& entry) {
        const auto type = entry.ItemType;
        // The first entry wins. The checks stop at the first clash, but marks already noted stay:
        // an entry refused for its path still blocks a later one with its token.
        return (entry.OwnToken().isEmpty() || tokens.emplace(type, entry.OwnToken()).second) &&
               (!entry.OwnItem() || items.emplace(type, entry.OwnItem()).second) &&
               (entry.Path.empty() || paths.emplace(type, entry.Path.native()).second);
    }

private:
    std::set<std::pair<QuickAccessItemType, QString>> tokens;
    std::set<std::pair<QuickAccessItemType, const StorageItem*>> items;
    std::set<std::pair<QuickAccessItemType, std::string>> paths;
};

/// Each list keeps its own order, which need not be that of its dates; hence not std::merge. Ties go to the first.
Items MergeByDate(const Items& first, const Items& second, bool isNewestFirst) {
    // Undated entries count as of now, with one reading for the whole merge so that two of them
    // tie.
    const auto now = DateTimeOffset::UtcNow();
    const auto precedes = [&](const QuickAccessItemPtr& a, const QuickAccessItemPtr& b) {
        const auto order = a->AddedDate.value_or(now) <=> b->AddedDate.value_or(now);
        return isNewestFirst ? order > 0 : order < 0;
    };

    Items merged;
    auto next = second.begin();
    for (const QuickAccessItemPtr& entry : first) {
        // Newest first, dates 5, 2 and 4, 1 merge like this: 5 stays ahead of 4, 4 goes before 2,
        // and 1 is appended at the end, giving 5, 4, 2, 1.
        while (next != second.end() && precedes(*next, entry))
            merged.push_back(*next++);
        merged.push_back(entry);
    }
    merged.insert(merged.end(), next, second.end());
    return merged;
}

} // namespace

QuickAccessItemPtr QuickAccessItemsManager::AddItem(const QuickAccessItemToAdd& toAdd) {
    const StorageItemPtr item = OwnItem(toAdd);
    if (isDisabledByDataLoadError || !item)
        return nullptr;

    const auto found = std::ranges::find_if(items, [&](const auto& entry) {
        return entry->ItemType == toAdd.ItemType && entry->MatchesStorageItem(*item);
    });
    if (found == items.end()) {
        const QuickAccessItemPtr entry = MakeEntry(toAdd);
        Items candidates = items;
        // New entries go last, so in a full list of 250 in the user's order Conform drops the
        // first entry to make room.
        candidates.push_back(entry);
        SetItems(std::move(candidates));
        return entry;
    }

    // A copy, since a listener of the signal below may change the list.
    const QuickAccessItemPtr entry = *found; // NOLINT(performance-unnecessary-copy-initialization)
    if (entry->IsFile() && !entry->CorrespondingLoadedFile)
        entry->CorrespondingLoadedFile = toAdd.File;
    if (!entry->CorrespondingLoadedFolder)
        entry->CorrespondingLoadedFolder = toAdd.Folder;
    // The option only widens here, from single file to whole folder; adding the file again as a
    // single one leaves it as it is.
    if (toAdd.LoadOption == QuickAccessItemLoadOption::WholeFolder && entry->LoadOption != toAdd.LoadOption) {
        entry->LoadOption = toAdd.LoadOption;
        Q_EMIT ItemPropertiesUpdated(entry);
    }
    return entry;
}

bool QuickAccessItemsManager::AddItems(const std::vector<QuickAccessItemToAdd>& toAdd) {
    if (toAdd.empty())
        return !isDisabledByDataLoadError;
    // Existing entries come first, so Conform drops the additions that repeat them. One SetItems
    // call means one signal for the batch.
    Items candidates = items;
    for (const QuickAccessItemToAdd& one : toAdd)
        if (OwnItem(one))
            candidates.push_back(MakeEntry(one));
    return SetItems(std::move(candidates));
}

bool QuickAccessItemsManager::RemoveItem(const QuickAccessItem& item) {
    Items matching;
    std::ranges::copy_if(items, std::back_inserter(matching),
                         [&](const auto& entry) { return entry->MatchesQuickAccessItem(item); });
    return RemoveItems(matching);
}

bool QuickAccessItemsManager::RemoveItemsMatchingStorageItem(const StorageItem& item) {
    Items matching;
    std::ranges::copy_if(items, std::back_inserter(matching),
                         [&](const auto& entry) { return entry->MatchesStorageItem(item); });
    return RemoveItems(matching);
}

bool QuickAccessItemsManager::RemoveItems(const Items& toRemove) {
    if (toRemove.empty())
        return !isDisabledByDataLoadError;
    Items kept = items;
    std::erase_if(kept, [&](const auto& entry) { return Contains(toRemove, entry); });
    return SetItems(std::move(kept));
}

bool QuickAccessItemsManager::ClearItems() {
    return SetItems({});
}

bool QuickAccessItemsManager::ReorderItem(const QuickAccessItemPtr& item, int newIndex) {
    if (!CanReorderItems())
        return true;
    if (isDisabledByDataLoadError || newIndex < 0 || newIndex >= EntryCount())
        return false;
    Items reordered = items;
    if (std::erase(reordered, item) == 0)
        return true;
    // The index is that in the finished list: moving A to 2 in A, B, C first leaves B, C and then
    // gives B, C, A. The erasure shortens the list by one, so the highest index allowed above is
    // now its end.
    reordered.insert(reordered.begin() + newIndex, item);
    return SetItems(std::move(reordered));
}

Task<StorageFilePtr> QuickAccessItemsManager::GetFileFromQuickAccessItemAndRefreshAsNeeded(QuickAccessItemPtr item) {
    if (!item->IsFile())
        co_return nullptr;
    StorageFilePtr file = co_await GetRememberedFile({item->FileToken, item->CorrespondingLoadedFile});
    if (!file) {
        // Tokens that failed are dropped, so that the next sync requests new ones for what is
        // found by path.
        item->FileToken = item->FolderToken = {};
        file = co_await AppFileManager::CurrentApp().GetFileFromPathAsync(item->Path);
    }
    if (file) {
        item->CorrespondingLoadedFile = file;
        item->Path = file->Path();
    }
    co_return file;
}

Task<StorageFolderPtr>
QuickAccessItemsManager::GetFolderFromQuickAccessItemAndRefreshAsNeeded(QuickAccessItemPtr item) {
    StorageFolderPtr folder = co_await GetRememberedFolder({item->FolderToken, item->CorrespondingLoadedFolder});
    if (!folder) {
        // A file entry keeps its tokens, since its file may still be reachable though the folder
        // is not.
        if (!item->IsFile())
            item->FileToken = item->FolderToken = {};
        const auto path = item->IsFile() ? FileHelper::GetDirectoryName(item->Path) : item->Path;
        folder = co_await AppFileManager::CurrentApp().GetFolderFromPathAsync(path);
    }
    if (folder) {
        item->CorrespondingLoadedFolder = folder;
        if (!item->IsFile())
            item->Path = folder->Path();
    }
    co_return folder;
}

void QuickAccessItemsManager::LoadStoredItems(const std::vector<QuickAccessItem>& stored) {
    if (stored.empty())
        return;
    const Items before = items;
    items = Conform(MergeByDate(before, MakeShared(stored), policy.IsNewestFirst));
    // If a stored duplicate or a limit displaced an entry added earlier, the result is more than a
    // replay of the file and is announced as Other. In a list in the user's order, a stored
    // duplicate with an older date comes first and wins.
    const bool hasKeptAll = std::ranges::all_of(before, [this](const auto& entry) { return Contains(items, entry); });
    Q_EMIT ItemsChanged(hasKeptAll ? QuickAccessItemsChangedReason::Load : QuickAccessItemsChangedReason::Other);
}

bool QuickAccessItemsManager::ReplaceItems(const std::vector<QuickAccessItem>& imported) {
    Items candidates = MakeShared(imported);
    const QuickAccessItem unknown;
    for (const QuickAccessItemPtr& entry : candidates) {
        // Each imported entry takes the tokens and loaded items of the local entry at its path, or
        // blanks when there is none. An empty path matches nothing, so entries without one do not
        // pick up each other's tokens.
        const auto found = std::ranges::find_if(
            items, [&](const auto& own) { return !own->Path.empty() && own->Path == entry->Path; });
        const QuickAccessItem& local = found == items.end() ? unknown : **found;
        entry->FileToken = local.FileToken;
        entry->FolderToken = local.FolderToken;
        entry->CorrespondingLoadedFile = local.CorrespondingLoadedFile;
        entry->CorrespondingLoadedFolder = local.CorrespondingLoadedFolder;
    }
    return SetItems(std::move(candidates));
}

Task<> QuickAccessItemsManager::SyncWithFutureAccessList(HeldTokens* tokens) {
    // The copy keeps the entries alive whatever happens to the list meanwhile.
    const Items entries = items;
    // The two vectors run in parallel, and the pointers lead into entries that the copy above
    // keeps alive across the wait.
    std::vector<QString*> missingTokens;
    std::vector<StorageItemPtr> storageItems;
    const auto collect = [&](QString& token, StorageItemPtr item) {
        if (token.isEmpty() && item) {
            missingTokens.push_back(&token);
            storageItems.push_back(std::move(item));
        }
    };
    for (const QuickAccessItemPtr& entry : entries) {
        collect(entry->FileToken, entry->CorrespondingLoadedFile);
        collect(entry->FolderToken, entry->CorrespondingLoadedFolder);
    }

    const QStringList added = co_await tokens->Add(std::move(storageItems));
    for (qsizetype i = 0; i < added.size(); ++i)
        *missingTokens[i] = added[i];
}

std::vector<QuickAccessItem> QuickAccessItemsManager::Snapshot() const {
    std::vector<QuickAccessItem> copies;
    for (const QuickAccessItemPtr& entry : items)
        copies.push_back(*entry);
    return copies;
}

void QuickAccessItemsManager::SetPolicy(const QuickAccessListPolicy& newPolicy) {
    policy = newPolicy;
    EnsureListConformsToSettings();
}

void QuickAccessItemsManager::EnsureListConformsToSettings() {
    // Compares entries by object, so a list that already conforms causes no signal.
    if (Items conforming = Conform(items); conforming != items)
        SetItems(std::move(conforming));
}

bool QuickAccessItemsManager::SetItems(Items candidates) {
    if (isDisabledByDataLoadError)
        return false;
    items = Conform(std::move(candidates));
    Q_EMIT ItemsChanged(QuickAccessItemsChangedReason::Other);
    return true;
}

Items QuickAccessItemsManager::Conform(Items candidates) const {
    Items kept;
    SeenEntries seen;
    std::map<std::filesystem::path, int> countByFolder;
    for (QuickAccessItemPtr& entry : candidates) {
        if (!seen.Add(*entry))
            continue;
        // An absent optional compares below 0, so no value, zero and negative values all mean no
        // limit.
        if (policy.MaxItemsPerFolder > 0) {
            const auto folder = FileHelper::GetDirectoryName(entry->Path);
            // Counting starts at the front: with a limit of 2, the third entry from a folder goes,
            // which favours the newest in a newest-first list.
            if (!folder.empty() && ++countByFolder[folder] > *policy.MaxItemsPerFolder)
                continue;
        }
        kept.push_back(std::move(entry));
    }

    // With 252 entries and a limit of 250, two go: the last two if newest first, otherwise the
    // first two. A negative limit counts as 0. This step comes last so that duplicates and
    // per-folder excess use up no places.
    if (const auto excess = std::ssize(kept) - std::max(policy.MaxItems, 0); excess > 0) {
        const auto oldest = policy.IsNewestFirst ? kept.end() - excess : kept.begin();
        kept.erase(oldest, oldest + excess);
    }
    return kept;
}

} // namespace Vistaloom
