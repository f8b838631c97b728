/*
 * Keeps program-wide services in step with the settings. After loading, and on every
 * SettingsChanged, ApplySettings compares the new settings with the copy in applied and acts
 * mostly on the differences. OnFileOpened reads the same copy to decide which lists record an
 * opened file. Loading must finish first, because the copy is empty until then.
 */
#include "Settings/Lifecycle/AppCombinedSettingsManager.h"

#include "Foundation/AppErrorLogger.h"
#include "Platform/AppWide.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Settings/Stores/AppStorageItemAccessListSpaceManager.h"
#include "Settings/Stores/AppStoredDataManager.h"

namespace Vistaloom {

AppCombinedSettingsManager& AppCombinedSettingsManager::AppManager() {
    static AppWide<AppCombinedSettingsManager> manager([] { return new AppCombinedSettingsManager; });
    return manager.Get();
}

Task<> AppCombinedSettingsManager::LoadSettingsAndInitialize() {
    AppStorageItemAccessListSpaceManager::AppManager().Initialize();
    auto& manager = AppSettingsManager::AppManager();
    co_await manager.EnsureLoaded();
    // Connected only after loading, and with no suspension before ApplySettings, so that applied
    // is filled before OnFileOpened reads it.
    connect(&manager, &AppSettingsManager::SettingsChanged, this, &AppCombinedSettingsManager::ApplySettings);
    connect(&manager, &AppSettingsManager::LastOpenedFileOrFolderChanged, this,
            &AppCombinedSettingsManager::OnFileOpened);
    ApplySettings();
}

void AppCombinedSettingsManager::ApplySettings() {
    const auto& manager = AppSettingsManager::AppManager();
    const AppSettings& settings = manager.Settings();
    // On the first call old is empty and every setting counts as changed. The copy is replaced
    // before anything else is called, so ForgetRecentFiles sees the new values.
    const std::optional<AppSettings> old = std::exchange(applied, settings);
    const auto hasChanged = [&](auto setting) { return !old || (*old).*setting != settings.*setting; };

    if (hasChanged(&AppSettings::ErrorLogging)) {
        if (settings.ErrorLogging == AppErrorLoggingOption::None)
            AppErrorLogger::AppManager().Uninitialize();
        else
            AppErrorLogger::AppManager().Initialize();
    }

    RecentFilesManager& recentFiles = AppStoredDataManager::AppManager().RecentFiles();
    if (settings.EnableRecentFiles)
        recentFiles.Enable();
    else if (old && old->EnableRecentFiles)
        ForgetRecentFiles();
    // The defaults that stand in for an unreadable file must not cut the user's list short.
    if (manager.HasLoaded())
        recentFiles.SetSettings(settings.RecentFilesSettings);

    if (hasChanged(&AppSettings::DisableSystemTextScaling))
        Q_EMIT SystemTextScalingChanged(!settings.DisableSystemTextScaling);

    // This and the next step need an earlier state: starting with the option already off clears
    // nothing, only switching it off does.
    if (old && hasChanged(&AppSettings::JumpListOption) && settings.JumpListOption == JumpListOption::None)
        desktopRecentFiles.Clear();
    if (old && hasChanged(&AppSettings::DefaultExportRenameProfile) && settings.DefaultExportRenameProfile.isEmpty())
        Q_EMIT DefaultExportRenameProfileCleared();
}

Task<> AppCombinedSettingsManager::ForgetRecentFiles() {
    auto& lists = AppStoredDataManager::AppManager();
    // Emptied before it is read, the list would fill again from its file.
    co_await lists.EnsureLoaded();
    // The setting may have been turned on again during the wait, and the list must then stay
    // enabled.
    if (!applied->EnableRecentFiles)
        lists.RecentFiles().Disable();
}

void AppCombinedSettingsManager::OnFileOpened(const LastOpenedItem& item) {
    if (applied->JumpListOption != JumpListOption::None)
        desktopRecentFiles.NoteOpened(item);
    if (applied->EnableRecentFiles) {
        // Only an explicit true counts as a single file; anything else is recorded as a whole
        // folder.
        const auto option = item.WasOpenedAsSingleFile == true ? QuickAccessItemLoadOption::SingleFile
                                                               : QuickAccessItemLoadOption::WholeFolder;
        AppStoredDataManager::AppManager().RecentFiles().AddOpenedFile(item.File, item.FileParent, option);
    }
}

} // namespace Vistaloom
