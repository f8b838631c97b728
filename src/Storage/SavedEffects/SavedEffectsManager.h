// The user's library of saved effect groups: "saved-effects.json" and the folder "saved-effect-assets" of their
// generated files, in the local data folder. Interface thread.
//
// The file is held to the bounds of a group list file as it is read: a group beyond them is left out without being
// built, and the file is copied before the list is next written, so that nothing of it is lost.
//
// Every change loads the library first, does its file work, swaps in a new list and saves; a list that was handed out
// never changes. Changes run one at a time. A file is deleted only once a document that no longer names it is in
// place, and never while a listed group names it.
#pragma once

#include "Settings/Files/StorageItemGetters.h"
#include "Settings/Files/StoredFileTokenManager.h"
#include "Settings/Stores/JsonStore.h"
#include "Storage/SavedEffects/SavedEffectAssets.h"
#include "Storage/SavedEffects/SavedEffectsJson.h"

namespace Vistaloom {

enum class SavedEffectsChange {
    /// Changed, and the file holds the change.
    Saved,
    /// Changed; writing failed and is tried again later.
    NotSaved,
    /// There was nothing to change: the group is not listed, the list is empty already.
    Unchanged,
    /// Refused: the library could not be read, and nothing may overwrite it.
    Blocked,
    /// Cancelled before anything changed.
    Canceled,
    /// Refused before anything changed: a group is beyond a bound of SavedEffectFileBounds, so that the library would
    /// leave it out when it is next read.
    BeyondBounds,
};

struct SavedEffectsChangeResult {
    SavedEffectsChange Change = SavedEffectsChange::Unchanged;
    /// Mask files that could not be taken along. The groups keep their references.
    std::vector<std::filesystem::path> UnusableAssetPaths;
    /// Why the change was not saved, when writing failed.
    std::optional<FileError> WriteFailure;
    /// The bound that a group passes, when that refused the change.
    SavedEffectFileBounds::Excess Excess = SavedEffectFileBounds::Excess::None;

    bool IsChanged() const { return Change == SavedEffectsChange::Saved || Change == SavedEffectsChange::NotSaved; }
};

class SavedEffectsManager : public JsonStore {
    Q_OBJECT

public:
    static constexpr int MaxStoredFileTokens = 100;
    /// How often the generated files that no group uses are looked for, besides when groups go.
    static TimeSpan CleanUpInterval() { return TimeSpan::FromDays(31); }

    static SavedEffectsManager& AppManager();
    /// Relative paths are in the local data folder.
    explicit SavedEffectsManager(const std::filesystem::path& file = "saved-effects.json",
                                 const std::filesystem::path& assetsFolder = "saved-effect-assets");

    /// In the user's order; a copy, which later changes leave as it is. Empty until the store has loaded.
    GroupedSavedEffectList GetSavedEffectList() const { return list; }
    /// The first whose name is `name` but for case; null for an empty name.
    GroupedSavedEffectPtr FindSavedEffectByName(const QString& name) const;
    /// Loads the library, and makes the named group into live effects. Null effect data when there is none.
    Task<SavedEffectDataCreateEffectDataResult> CreateEffectDataByName(QString name,
                                                                       CancellationToken cancellation = {});

    StoredFileTokenManager& TokenManager() { return tokens; }
    /// Finds the files that the groups refer to, through the store's tokens.
    IStorageItemGetter& StorageItemGetter() { return getter; }
    const std::filesystem::path& AssetsFolder() const { return assetsFolder; }

    /// A group that is listed already is added as a copy.
    Task<SavedEffectsChangeResult> AddSavedEffect(GroupedSavedEffectPtr group, CancellationToken cancellation = {});
    Task<SavedEffectsChangeResult> AddSavedEffectList(GroupedSavedEffectList groups,
                                                      CancellationToken cancellation = {});
    /// The whole library becomes `groups`.
    Task<SavedEffectsChangeResult> ReplaceSavedEffectList(GroupedSavedEffectList groups,
                                                          CancellationToken cancellation = {});
    Task<SavedEffectsChangeResult> RemoveSavedEffect(GroupedSavedEffectPtr group, CancellationToken cancellation = {});
    Task<SavedEffectsChangeResult> ClearSavedEffectList(CancellationToken cancellation = {});
    /// `group` takes the place and the identity of `toBeReplaced`; when that is not listed, it is added at the end if
    /// `addIfNotFound`.
    Task<SavedEffectsChangeResult> ReplaceSavedEffect(GroupedSavedEffectPtr group, GroupedSavedEffectPtr toBeReplaced,
                                                      bool addIfNotFound, CancellationToken cancellation = {});
    /// Moves `toMove` before or after `anchor`, or to the end when that is null or not listed.
    Task<SavedEffectsChangeResult> ReorderSavedEffect(GroupedSavedEffectPtr toMove, GroupedSavedEffectPtr anchor,
                                                      bool insertAfter);

    /// For an export: a copy of the groups, with their identities and without tokens. Nothing while the library could
    /// not be read, since an empty copy would pass for a backup.
    Task<std::optional<SavedEffectsStoredData>> GetSavedEffectsStoredData();
    /// For an import, also over a library that could not be read: the groups and their files replace the library.
    Task<SavedEffectsChangeResult> LoadFromSavedEffectsStoredData(SavedEffectsStoredData data,
                                                                  CancellationToken cancellation = {});
    Task<SavedEffectsChangeResult> ClearData(CancellationToken cancellation = {}) {
        return LoadFromSavedEffectsStoredData({}, std::move(cancellation));
    }

    std::optional<DateTimeOffset> AutoGeneratedAssetsCleanedDate() const { return cleanedDate; }

    /// The groups of the file that were beyond the bounds of SavedEffectFileBounds when it was read, and are not
    /// listed. The file keeps them until it is copied to LeftOutGroupsBackup(), before the list is next written.
    std::size_t LeftOutGroupCount() const { return leftOutGroups; }
    /// The names of the first few of them, in file order, each cut to a readable length.
    const QStringList& LeftOutGroupNames() const { return leftOutNames; }
    bool AreLeftOutGroupsInBackup() const { return isLeftOutInBackup; }
    /// Where they are kept once the list is written, or are to be copied before that.
    const std::filesystem::path& LeftOutGroupsBackup() const { return leftOutBackup; }

Q_SIGNALS:
    void SavedEffectListChanged();
    /// After a replacement, and with a null group after a removal.
    void SavedEffectReplaced(GroupedSavedEffectPtr group, GroupedSavedEffectPtr replaced);

private:
    Parser GetParser() override;
    Task<Serializer> PrepareSave() override;
    Task<> FinishSave() override;
    QString UnreadableFileText() const override;
    QString BlockedFileText() const override;
    QString UnwrittenFileText() const override;

    /// Loads, and holds the change lock; null when blocked.
    Task<std::optional<CustomDeferral>> BeginChange();
    /// Gives the groups their files in the library's folder, under their own identities.
    Task<AssetStepResult> StoreAssets(GroupedSavedEffectList groups, CancellationToken cancellation);
    /// Swaps in the new list, marks it for saving, and cleans up when that is due.
    void Commit(GroupedSavedEffectList newList, bool isPruneDue);
    /// Saves, and tells how the change went.
    Task<SavedEffectsChangeResult> Finish(AssetStepResult assets);
    /// No two listed groups share an identity, nor does a group that joins them.
    GroupedSavedEffectPtr Admit(GroupedSavedEffectPtr group, const GroupedSavedEffectList& others) const;

    const std::filesystem::path assetsFolder;
    GroupedSavedEffectList list;
    /// What the file last written holds, whose files may not go before the next write.
    GroupedSavedEffectList written;
    std::optional<DateTimeOffset> cleanedDate;
    StoredFileTokenManager tokens{MaxStoredFileTokens};
    StorageItemGetterWithTokenManager getter{&tokens};
    AsyncLock changeLock;
    bool isPruneDue = false;
    std::size_t leftOutGroups = 0;
    QStringList leftOutNames;
    std::filesystem::path leftOutBackup;
    /// The file holds groups that the list left out, and is copied before it is written.
    bool isBackupDue = false;
    bool isLeftOutInBackup = false;
    /// The write that copied the file is not yet in place, or the user has not heard of it.
    bool isMoveToBackupUntold = false;
    /// The user has heard that the record of the masks written could not be written, and no record has been since.
    bool isMaskRecordFailureTold = false;
};

} // namespace Vistaloom
