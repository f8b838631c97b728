/*
 * Holds the list of export profiles and the default rename profile, and connects them to their
 * file through JsonStore. A change to the list is made on a new list, which Commit puts in place
 * and marks for saving before the signals go out, so listeners find the new state. Profiles are
 * found by pointer, not by content, so callers must pass the very object that the list holds. A
 * save first matches the file tokens to the profiles in the list, then writes a snapshot.
 */
#include "ExportEngine/Profiles/ExportProfilesManager.h"

#include "Platform/AppWide.h"
#include "Platform/Json.h"

namespace Vistaloom {

namespace {

/// The colour-profile files that the profiles name, which keep their tokens.
std::vector<StorageItemOrPath> ReferencesOf(const ExportProfileList& profiles) {
    std::vector<StorageItemOrPath> references;
    for (const auto& profile : profiles)
        for (const auto& file : profile->GetAssetFileInfoList())
            references.push_back({file.File, file.Path});
    return references;
}

} // namespace

ExportProfilesManager& ExportProfilesManager::AppManager() {
    static AppWide<ExportProfilesManager> manager([] { return new ExportProfilesManager(); });
    return manager.Get();
}

ExportProfilesManager::ExportProfilesManager(const std::filesystem::path& file) : JsonStore(file) {}

// The first match in list order wins. An empty name finds nothing, even when the list holds
// unnamed profiles.
ExportProfilePtr ExportProfilesManager::FindExportProfileByName(const QString& name) const {
    if (name.isEmpty())
        return nullptr;
    const auto found = std::ranges::find_if(list, [&name](const ExportProfilePtr& profile) {
        return profile->Name.compare(name, Qt::CaseInsensitive) == 0;
    });
    return found != list.end() ? *found : nullptr;
}

bool ExportProfilesManager::SetDefaultRenameProfile(std::optional<ExportRenameProfile> profile) {
    // Before the load, the file's pattern would replace it unseen; while blocked, it could never be saved.
    if (!CanChange())
        return false;
    // Same means both absent, or both present and equal. The earlier tests make sure that both
    // hold a value before either is dereferenced. An equal profile causes no save but still
    // returns true.
    const bool isSame = profile.has_value() == defaultRenameProfile.has_value() &&
                        (!profile || profile->IsEqualTo(*defaultRenameProfile));
    if (!isSame) {
        defaultRenameProfile = std::move(profile);
        MarkNeedsSaving();
    }
    return true;
}

// Loading comes first because SetDefaultRenameProfile refuses to change a store that is not
// loaded. Having nothing to clear counts as success; a blocked store gives false.
Task<bool> ExportProfilesManager::ClearDefaultRenameProfileAndSaveIfNeeded() {
    co_await EnsureLoaded();
    if (!defaultRenameProfile || IsSavingBlocked())
        co_return !IsSavingBlocked();
    SetDefaultRenameProfile(std::nullopt);
    co_return co_await SaveIfNeeded();
}

// Loading and saving.

JsonStore::Parser ExportProfilesManager::GetParser() {
    // Parsing touches no member, so a throw leaves the store's state alone. Only the returned step
    // assigns the members, and it signals once all of them are set.
    return [this](const Json& content) -> ApplyStep {
        // A file of the wrong shape throws here, and the store then starts empty, keeping the file as a backup.
        ExportProfilesStoredData data = ReadExportProfilesStoredData(content);
        return [this, data = std::move(data)] {
            list = data.ExportProfileList;
            defaultRenameProfile = data.DefaultRenameProfile;
            tokens.LoadInitialData(data.StoredFileTokens.value_or(std::vector<StoredFileToken>{}));
            Q_EMIT ExportProfileListChanged();
        };
    };
}

Task<JsonStore::Serializer> ExportProfilesManager::PrepareSave() {
    // The order matters: the tokens are matched to the list and synced before GetData, so the
    // snapshot below holds tokens for the files in use. The serializer owns that snapshot, and
    // later changes to the list do not reach it.
    tokens.ReplaceAllItems(ReferencesOf(list));
    co_await tokens.SyncWithFutureAccessList();
    ExportProfilesStoredData data{list, tokens.GetData(), defaultRenameProfile};
    co_return [data = std::move(data)] { return WriteExportProfilesStoredData(data); };
}

Task<> ExportProfilesManager::FinishSave() {
    // Kept apart from PrepareSave because, until the new file is written, the one on disk may
    // still name the tokens that are to go.
    co_await tokens.ReleaseUnusedTokens();
}

// The changes.

void ExportProfilesManager::Commit(ExportProfileList newList) {
    // Emits nothing, which lets removal and replacement send ExportProfileReplaced ahead of
    // ExportProfileListChanged.
    list = std::move(newList);
    MarkNeedsSaving();
}

bool ExportProfilesManager::AddExportProfile(ExportProfilePtr profile) {
    return AddExportProfileList({std::move(profile)});
}

bool ExportProfilesManager::AddExportProfileList(ExportProfileList profiles) {
    // Nulls go before the test for empty, so a list of nothing but nulls changes nothing and
    // returns false.
    std::erase(profiles, nullptr);
    if (!CanChange() || profiles.empty())
        return false;
    ExportProfileList newList = list;
    std::ranges::move(profiles, std::back_inserter(newList));
    Commit(std::move(newList));
    Q_EMIT ExportProfileListChanged();
    return true;
}

// Unlike adding, this accepts an empty list, which clears the store.
bool ExportProfilesManager::ReplaceExportProfileList(ExportProfileList profiles) {
    if (!CanChange())
        return false;
    std::erase(profiles, nullptr);
    Commit(std::move(profiles));
    Q_EMIT ExportProfileListChanged();
    return true;
}

bool ExportProfilesManager::RemoveExportProfile(const ExportProfilePtr& profile) {
    const auto found = std::ranges::find(list, profile);
    if (!CanChange() || !profile || found == list.end())
        return false;
    ExportProfileList newList = list;
    // The iterator belongs to the old list, so its distance from the start is used in the copy:
    // the third profile is erased at index 2.
    newList.erase(newList.begin() + (found - list.begin()));
    Commit(std::move(newList));
    Q_EMIT ExportProfileReplaced(nullptr, profile);
    Q_EMIT ExportProfileListChanged();
    return true;
}

bool ExportProfilesManager::ClearExportProfileList() {
    if (!CanChange() || list.empty())
        return false;
    Commit({});
    Q_EMIT ExportProfileListChanged();
    return true;
}

bool ExportProfilesManager::ReplaceExportProfile(ExportProfilePtr profile, const ExportProfilePtr& toBeReplaced,
                                                 bool addIfNotFound) {
    if (!CanChange() || !profile || profile == toBeReplaced)
        return false;
    ExportProfileList newList = list;
    // A null toBeReplaced skips the search, so with addIfNotFound the call simply appends. A
    // profile that was given but not found is still announced as replaced once the new one is
    // appended.
    const auto found = toBeReplaced ? std::ranges::find(newList, toBeReplaced) : newList.end();
    if (found != newList.end())
        *found = profile;
    else if (addIfNotFound)
        newList.push_back(profile);
    else
        return false;
    Commit(std::move(newList));
    if (toBeReplaced)
        Q_EMIT ExportProfileReplaced(profile, toBeReplaced);
    Q_EMIT ExportProfileListChanged();
    return true;
}

bool ExportProfilesManager::ReorderExportProfile(const ExportProfilePtr& toMove, const ExportProfilePtr& anchor,
                                                 bool insertAfter) {
    if (!CanChange() || !toMove || toMove == anchor || std::ranges::find(list, toMove) == list.end())
        return false;
    ExportProfileList newList = list;
    std::erase(newList, toMove);
    // The anchor is sought after the erase, which shifts positions. With A, B, C, moving A after C
    // leaves B, C and gives B, C, A; without insertAfter it gives B, A, C. A null or unknown
    // anchor puts the profile at the end.
    auto at = anchor ? std::ranges::find(newList, anchor) : newList.end();
    if (at != newList.end() && insertAfter)
        ++at;
    newList.insert(at, toMove);
    Commit(std::move(newList));
    Q_EMIT ExportProfileListChanged();
    return true;
}

// The app's data.

Task<std::optional<ExportProfilesStoredData>> ExportProfilesManager::GetExportProfilesStoredData() {
    co_await EnsureLoaded();
    // No value tells the caller that the store is blocked, which an empty list would not.
    if (IsSavingBlocked())
        co_return std::nullopt;
    co_await SaveIfNeeded();
    co_return ExportProfilesStoredData{list, std::nullopt, defaultRenameProfile};
}

Task<bool> ExportProfilesManager::LoadFromExportProfilesStoredData(ExportProfilesStoredData data) {
    // Were the file loaded later, it would overwrite the imported data. The tokens in the data are
    // not used: PrepareSave derives them from the new list.
    co_await EnsureLoaded();
    if (IsSavingBlocked())
        co_await ForceUnblock();
    std::erase(data.ExportProfileList, nullptr);
    Commit(std::move(data.ExportProfileList));
    defaultRenameProfile = std::move(data.DefaultRenameProfile);
    // Open menus and the default profile's name follow the new list.
    Q_EMIT ExportProfileListChanged();
    co_return co_await SaveIfNeeded();
}

} // namespace Vistaloom
