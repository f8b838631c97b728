// The user's export profiles and the default rename pattern, in "export-profiles.json" in the local data folder. One
// store for all windows. Interface thread.
//
// The list is never changed in place: every change swaps in a new list, raises its events and marks the store for
// saving; the caller then saves and shows a failure. Profiles are found by identity. Changes are refused until the
// store has loaded, and while a file that could not be read blocks it, so that nothing overwrites that file.
#pragma once

#include "ExportEngine/Profiles/ExportProfilesJson.h"
#include "Settings/Files/StorageItemGetters.h"
#include "Settings/Stores/JsonStore.h"

namespace Vistaloom {

class ExportProfilesManager : public JsonStore {
    Q_OBJECT

public:
    static constexpr int MaxStoredFileTokens = 50;

    static ExportProfilesManager& AppManager();
    /// A relative path is in the local data folder.
    explicit ExportProfilesManager(const std::filesystem::path& file = "export-profiles.json");

    /// In the user's order; later changes leave it as it is. Empty until the store has loaded.
    ExportProfileList GetExportProfileList() const { return list; }
    /// The first whose name is `name` but for case; null for an empty name.
    ExportProfilePtr FindExportProfileByName(const QString& name) const;

    StoredFileTokenManager& TokenManager() { return tokens; }
    /// Finds the colour-profile files that the profiles name, through the store's tokens.
    IStorageItemGetter& StorageItemGetter() { return getter; }

    /// The pattern that new names follow in the export panels; none for the factory one.
    const std::optional<ExportRenameProfile>& DefaultRenameProfile() const { return defaultRenameProfile; }
    /// Marks the store for saving when the pattern differs. False, changing nothing, until the store has loaded and
    /// while it is blocked.
    bool SetDefaultRenameProfile(std::optional<ExportRenameProfile> profile);
    /// Loads the store, and when it has a default pattern, drops it and saves. False when that write failed.
    Task<bool> ClearDefaultRenameProfileAndSaveIfNeeded();

    // The changes. Each is false when it was refused or had nothing to do, and then changes nothing.
    bool AddExportProfile(ExportProfilePtr profile);
    bool AddExportProfileList(ExportProfileList profiles);
    bool ReplaceExportProfileList(ExportProfileList profiles);
    bool RemoveExportProfile(const ExportProfilePtr& profile);
    bool ClearExportProfileList();
    /// `profile` takes the place of `toBeReplaced`; when that is not listed it is added at the end if `addIfNotFound`.
    bool ReplaceExportProfile(ExportProfilePtr profile, const ExportProfilePtr& toBeReplaced, bool addIfNotFound);
    /// Before or after `anchor`; at the end when that is null or not listed.
    bool ReorderExportProfile(const ExportProfilePtr& toMove, const ExportProfilePtr& anchor, bool insertAfter);

    /// For an app-data export: the profiles and the default pattern, without tokens. Nothing while the store is
    /// blocked, since an empty copy would pass for a backup.
    Task<std::optional<ExportProfilesStoredData>> GetExportProfilesStoredData();
    /// For an import, also over a store that could not be read. Tells whether the file holds the result.
    Task<bool> LoadFromExportProfilesStoredData(ExportProfilesStoredData data);
    Task<bool> ClearData() { return LoadFromExportProfilesStoredData({}); }

Q_SIGNALS:
    void ExportProfileListChanged();
    /// After a replacement, and with a null profile after a removal.
    void ExportProfileReplaced(ExportProfilePtr profile, ExportProfilePtr replaced);

private:
    Parser GetParser() override;
    Task<Serializer> PrepareSave() override;
    Task<> FinishSave() override;
    QString UnreadableFileText() const override {
        return "Your export profiles could not be read, so the list starts empty.";
    }
    QString BlockedFileText() const override {
        return "The export profiles list is disabled due to an error loading the data.";
    }
    QString UnwrittenFileText() const override { return "Your export profiles could not be written to disk."; }

    bool CanChange() const { return HasLoaded(); }
    void Commit(ExportProfileList newList);

    ExportProfileList list;
    std::optional<ExportRenameProfile> defaultRenameProfile;
    StoredFileTokenManager tokens{MaxStoredFileTokens};
    StorageItemGetterWithTokenManager getter{&tokens};
};

} // namespace Vistaloom
