#pragma once

#include "Settings/Files/HeldTokens.h"
#include "Settings/Lists/AppStoredData.h"
#include "Settings/Lists/RecentFilesManager.h"
#include "Settings/Stores/JsonStore.h"

namespace Vistaloom {

/// How an addition to the quick access list went.
enum class QuickAccessAddition {
    /// Added, or already there.
    Added,
    /// It would take the list past its limit, so none of it was added.
    ListFull,
    /// The list is disabled, as its file could not be read.
    Disabled,
};

/// Owns the quick access list, the recent files and "app-stored-data.json". A change of either list marks the store
/// for the next save. Await EnsureLoaded before reading the lists. Interface thread.
class AppStoredDataManager : public JsonStore {
    Q_OBJECT

public:
    static AppStoredDataManager& AppManager();
    explicit AppStoredDataManager(const std::filesystem::path& file);

    QuickAccessItemsManager& QuickAccessItems() { return quickAccessItems; }
    RecentFilesManager& RecentFiles() { return recentFiles; }

    Task<bool> IsSpaceInQuickAccessListForItems(int count);
    /// Adds the entries to the quick access list, if they all fit. Before the file has been read, they wait here for
    /// it, not in whoever asked: a window that closes meanwhile does not take them along, a save waits for them, and
    /// an end that cannot wait names them.
    Task<QuickAccessAddition> AddToQuickAccessList(std::vector<QuickAccessItemToAdd> items);

    QString PendingChangesText() const override;

    /// Saves what has changed and gives the chosen lists, for export.
    Task<AppStoredData> GetAppStoredData(AppStoredDataIncludeOptions options = {});
    /// Replaces the chosen lists and saves, also over a file that could not be read. Tells whether that was written.
    Task<bool> LoadFromAppStoredData(AppStoredData data, AppStoredDataIncludeOptions options = {});
    Task<bool> ClearStoredData(AppStoredDataIncludeOptions options = {}) { return LoadFromAppStoredData({}, options); }

private:
    Parser GetParser() override;
    Task<Serializer> PrepareSave() override;
    Task<> FinishSave() override { return tokens.ReleaseUnused(); }
    QString UnreadableFileText() const override {
        return "Your quick access list and recent files could not be read, so both start empty.";
    }
    QString BlockedFileText() const override {
        return "The quick access list is disabled due to an error loading the data.";
    }
    QString UnwrittenFileText() const override {
        return "Your quick access list and recent files could not be written to disk.";
    }

    AppStoredData Snapshot(AppStoredDataIncludeOptions options) const;
    bool HasRoomFor(int count) const;
    QuickAccessAddition AddNow(const std::vector<QuickAccessItemToAdd>& items);
    /// Settles the additions that waited for the read, once it has loaded the lists or blocked them.
    void AddPending();

    struct PendingAddition {
        std::vector<QuickAccessItemToAdd> Items;
        TaskCompletionSource<QuickAccessAddition> Done;
    };

    QuickAccessItemsManager quickAccessItems;
    RecentFilesManager recentFiles;
    HeldTokens tokens;
    std::vector<PendingAddition> pendingAdditions;
};

} // namespace Vistaloom
