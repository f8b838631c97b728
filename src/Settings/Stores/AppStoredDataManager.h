#pragma once

#include "Settings/Files/HeldTokens.h"
#include "Settings/Lists/AppStoredData.h"
#include "Settings/Lists/RecentFilesManager.h"
#include "Settings/Stores/JsonStore.h"

namespace Vistaloom {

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

    QuickAccessItemsManager quickAccessItems;
    RecentFilesManager recentFiles;
    HeldTokens tokens;
};

} // namespace Vistaloom
