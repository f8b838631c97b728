/*
 * Keeps the live settings, merges changed copies into them and writes them through the JsonStore
 * base. Every change waits for the load first, except the record of the last opened item, which is
 * kept apart and copied into the start-up options when they call for it. A save first exchanges
 * newly chosen items for access tokens, then writes a snapshot that holds those tokens.
 * SettingsChanged is raised after a load and after each announced save.
 */
#include "Settings/Stores/AppSettingsManager.h"

#include "Foundation/ProductVersionHelper.h"
#include "Platform/AppWide.h"
#include "Settings/Tables/SettingsJson.h"

namespace Vistaloom {

namespace {

// Reports whether the item differed, so that reopening the same folder or file does not cause a
// save.
bool ChooseIfDifferent(RememberedItem& setting, const StorageItemPtr& item) {
    if (setting.Item == item)
        return false;
    setting.Choose(item);
    return true;
}

} // namespace

AppSettingsManager& AppSettingsManager::AppManager() {
    static AppWide<AppSettingsManager> manager([] { return new AppSettingsManager("settings.json"); });
    return manager.Get();
}

AppSettingsManager::AppSettingsManager(const std::filesystem::path& file) : JsonStore(file) {
    connect(this, &JsonStore::Loaded, this, [this] { Q_EMIT SettingsChanged(true); });
}

Task<bool> AppSettingsManager::UpdateSettings(AppSettings newSettings) {
    co_await EnsureLoaded();
    // Copied only after the load, which replaces the live settings. It serves to restore the
    // tokens and the version, and to detect whether anything changed.
    const AppSettings old = settings;
    settings.LoadUnchanged(newSettings);
    OverwriteSettingsSensitiveInfo(settings, old);
    if (settings.AreAllPropertiesEqualTo(old, true, true) && !settings.RequiresSaving())
        co_return true;

    // The change may have just switched on an option that reopens the last folder, so a folder
    // opened earlier in this run is filled in now.
    UpdateSettingsWithLastOpenedFileInfo();
    co_return co_await SaveAndAnnounce();
}

Task<bool> AppSettingsManager::ResetSettings() {
    co_await EnsureLoaded();
    if (IsSavingBlocked()) {
        co_await ForceUnblock();
        // The live settings may be the defaults already, but the file is not.
        MarkNeedsSaving();
    }
    const bool canSave = co_await UpdateSettings(AppSettings::DefaultSettings());
    // UpdateSettings returns early if the live settings equal the defaults already. The mark set
    // above then makes this call write the file.
    co_await SaveIfNeeded();
    co_return canSave;
}

Task<bool> AppSettingsManager::EnsureSettingsPackageVersion() {
    co_await EnsureLoaded();
    const QString version = ProductVersionHelper::CurrentProductVersionString();
    if (version.isEmpty() || version == settings.PackageVersion)
        co_return !IsSavingBlocked();
    settings.PackageVersion = version;
    co_return co_await SaveAndAnnounce();
}

Task<bool> AppSettingsManager::SaveAndAnnounce() {
    MarkNeedsSaving();
    const bool isSaved = co_await SaveIfNeeded();
    // Raised after a failed write too, as the live settings have changed either way.
    Q_EMIT SettingsChanged(false);
    co_return isSaved;
}

void AppSettingsManager::UpdateLastOpenedFile(const LastOpenedItem& item) {
    const bool isSameFolder =
        item.Folder == lastOpened.Folder && item.IncludeSubfolders == lastOpened.IncludeSubfolders;
    if (isSameFolder && item.File == lastOpened.File && item.FileParent == lastOpened.FileParent)
        return;
    lastOpened = item;

    if (item.Folder) {
        lastOpenedWithFolder.Folder = item.Folder;
        lastOpenedWithFolder.IncludeSubfolders = item.IncludeSubfolders;
        // A folder opened without a file leaves the earlier file in this record.
        if (item.File)
            lastOpenedWithFolder.File = item.File;
        // Only marks the store: the write comes with the next save, and SettingsChanged is not
        // raised here.
        if (UpdateSettingsWithLastOpenedFileInfo())
            MarkNeedsSaving();
    }
    Q_EMIT LastOpenedFileOrFolderChanged(item);
}

bool AppSettingsManager::UpdateSettingsWithLastOpenedFileInfo() {
    const LastOpenedItem& last = lastOpenedWithFolder;
    const bool reopensFile = settings.StartupOption == StartupOption::ShowLastOpenedFileInLastOpenedFolder;
    // Until a folder is opened in this run, that of the run before is still the last one.
    if (!last.Folder || (!reopensFile && settings.StartupOption != StartupOption::ShowFirstFileInLastOpenedFolder))
        return false;

    bool hasChanged = ChooseIfDifferent(settings.StartupFolder, last.Folder);
    // The exchange stores the new value and gives the old one for the comparison. The |= does not
    // short-circuit, so each assignment runs even when an earlier one has already changed
    // something.
    hasChanged |=
        std::exchange(settings.StartupFolderIncludeSubfolders, last.IncludeSubfolders) != last.IncludeSubfolders;
    if (reopensFile && last.File)
        hasChanged |= ChooseIfDifferent(settings.StartupFile, last.File);
    return hasChanged;
}

void AppSettingsManager::OverwriteSettingsSensitiveInfo(AppSettings& target, const AppSettings& source) {
    target.PackageVersion = source.PackageVersion;
    const auto targets = target.RememberedItems();
    const auto sources = source.RememberedItems();
    // Items are paired by position, so both settings must list them in the same order. If a copy
    // has no token where the source has "a", the target takes "a" with HasSaved cleared, and
    // AssignTokens asks for a new one.
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (targets[i]->Token != sources[i]->Token) {
            targets[i]->Token = sources[i]->Token;
            targets[i]->HasSaved = false;
        }
    }
}

QSet<QString> AppSettingsManager::TokensInUse() const {
    QSet<QString> inUse;
    for (const RememberedItem* setting : settings.RememberedItems())
        if (!setting->Token.isEmpty())
            inUse.insert(setting->Token);
    return inUse;
}

JsonStore::Parser AppSettingsManager::GetParser() {
    // Parsing and validating touch only a local value, so a throw there leaves the live settings
    // as they were. The returned step moves that value out and can therefore run only once. It
    // must assign the settings before holding tokens, as TokensInUse reads them.
    return [this](const Json& content) -> ApplyStep {
        auto stored = FromJson<AppSettings>(content);
        stored.EnsureValidValues();
        return [this, stored = std::move(stored)]() mutable {
            settings = std::move(stored);
            tokens.Hold(TokensInUse());
        };
    };
}

Task<JsonStore::Serializer> AppSettingsManager::PrepareSave() {
    co_await AssignTokens();
    // From here on nothing is awaited, so the tokens in use and the snapshot describe the same
    // state. The snapshot is a copy, which later changes do not reach.
    tokens.SetInUse(TokensInUse());
    co_return [snapshot = settings] { return ToJson(snapshot); };
}

Task<> AppSettingsManager::AssignTokens() {
    std::vector<RememberedItem*> unsaved;
    // Copies of the items as they are now, since a setting may be given another one while the
    // tokens are being added. Both vectors run in parallel with the result.
    std::vector<StorageItemPtr> items;
    for (RememberedItem* setting : settings.RememberedItems()) {
        if (!setting->HasSaved) {
            unsaved.push_back(setting);
            items.push_back(setting->Item);
        }
    }

    const QStringList added = co_await tokens.Add(items);
    for (qsizetype i = 0; i < added.size(); ++i) {
        // An item that got no token, and one chosen meanwhile, wait for the next save.
        if (items[i] && added[i].isEmpty()) {
            // HasSaved stays false, so the next save tries this item again. A setting without an
            // item takes the other branch: it gets the empty token and counts as saved.
            MarkNeedsSaving();
        } else if (unsaved[i]->Item == items[i]) {
            unsaved[i]->Token = added[i];
            unsaved[i]->HasSaved = true;
        }
    }
}

} // namespace Vistaloom
