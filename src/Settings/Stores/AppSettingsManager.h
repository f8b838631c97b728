#pragma once

#include "Settings/Files/HeldTokens.h"
#include "Settings/Model/AppSettings.h"
#include "Settings/Stores/JsonStore.h"

namespace Vistaloom {

/// What a window has just begun to show.
struct LastOpenedItem {
    /// The folder that the window lists, if it lists one.
    StorageFolderPtr Folder = {};
    bool IncludeSubfolders = false;
    StorageFilePtr File = {};
    StorageFolderPtr FileParent = {};
    std::optional<bool> WasOpenedAsSingleFile = {};
};

/// Owns the live AppSettings and "settings.json". Windows work on copies, and hand changed ones back. Interface thread.
class AppSettingsManager : public JsonStore {
    Q_OBJECT

public:
    static AppSettingsManager& AppManager();
    explicit AppSettingsManager(const std::filesystem::path& file);

    /// The defaults until the store has loaded.
    const AppSettings& Settings() const { return settings; }

    /// Takes a changed copy, but for the session groups that it marks as overridden, then saves and raises
    /// SettingsChanged. Tells whether the file holds the change: false while saving is blocked or when the write failed
    /// (WriteFailure()); the change still holds for this run.
    Task<bool> UpdateSettings(AppSettings newSettings);
    /// Restores the factory settings, also over a file that could not be read.
    Task<bool> ResetSettings();
    /// Records the version that is running. Tells whether the file holds it: false when writing failed
    /// (WriteFailure()) or is blocked.
    Task<bool> EnsureSettingsPackageVersion();

    /// Feeds the recent files, and the start-up options that reopen the last folder.
    void UpdateLastOpenedFile(const LastOpenedItem& item);

    /// Settings from elsewhere never bring tokens or a version of their own. Where a token differs, the target keeps
    /// the source's and is marked so that its item gets a new one at the next save.
    static void OverwriteSettingsSensitiveInfo(AppSettings& target, const AppSettings& source);
    QSet<QString> TokensInUse() const;

Q_SIGNALS:
    void SettingsChanged(bool isInitialLoad);
    void LastOpenedFileOrFolderChanged(const Vistaloom::LastOpenedItem& item);

private:
    Parser GetParser() override;
    Task<Serializer> PrepareSave() override;
    Task<> FinishSave() override { return tokens.ReleaseUnused(); }
    QString UnreadableFileText() const override {
        return "Your settings could not be read, so the defaults are in use.";
    }
    QString BlockedFileText() const override { return "Saving settings is disabled due to an error loading the data."; }
    QString UnwrittenFileText() const override { return "Your settings could not be written to disk."; }

    Task<> AssignTokens();
    Task<bool> SaveAndAnnounce();
    /// Tells whether that changed anything.
    bool UpdateSettingsWithLastOpenedFileInfo();

    AppSettings settings;
    HeldTokens tokens;
    LastOpenedItem lastOpened;
    /// The last folder that was listed, and the last file opened together with a folder.
    LastOpenedItem lastOpenedWithFolder;
};

} // namespace Vistaloom
