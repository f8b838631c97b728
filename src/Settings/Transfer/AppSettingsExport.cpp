/*
 * Turns the application's settings into a JSON document and takes such a document back into the
 * settings store. Export copies the loaded settings and looks up the paths of the remembered
 * items. Import repairs the settings, finds the items again by token or else by path, and only
 * then updates the store. A text that cannot be parsed, or that has no app settings, fails before
 * the store is touched. Parsing and writing the text run on the pool.
 */
#include "Settings/Transfer/AppSettingsExport.h"

#include "Platform/Json.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"
#include "Settings/Files/AppFileManager.h"
#include "Settings/Files/RememberedItems.h"
#include "Settings/Model/StartupItems.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Settings/Tables/SettingsJson.h"

namespace Vistaloom {
namespace {

enum class ItemKind { File, Folder };

/// A file or folder that imported settings remember.
struct ImportedItem {
    // Points into the AppSettingsExport given to ItemsOf, which must stay in place for as long as
    // the list is used.
    RememberedItem* Setting;
    std::filesystem::path Path;
    ItemKind Kind;
    const char* Name;
};

// Takes the setting by value, so that the coroutine has its own copy while it is suspended. A
// setting without a value gives null.
Task<StorageItemPtr> GetRemembered(RememberedItem setting, ItemKind kind) {
    if (!setting.HasValue())
        co_return nullptr;
    if (kind == ItemKind::Folder)
        co_return co_await GetRememberedFolder(setting);
    co_return co_await GetRememberedFile(setting);
}

// Gives an empty path when nothing is remembered or found, which import takes as nowhere to
// search.
Task<std::filesystem::path> GetRememberedPath(RememberedItem setting, ItemKind kind) {
    const StorageItemPtr item = co_await GetRemembered(setting, kind);
    co_return item ? item->Path() : std::filesystem::path();
}

void AddColorProfiles(std::vector<ImportedItem>& items, SessionSettings& s) {
    items.push_back(
        {&s.DisplayColorProfileFile, s.DisplayColorProfileFilePath, ItemKind::File, "display profile file"});
    items.push_back({&s.ImageProcessingColorProfileFile, s.ImageProcessingColorProfileFilePath, ItemKind::File,
                     "image processing color profile file"});
    items.push_back({&s.InputImageColorProfileFile, s.InputImageColorProfileFilePath, ItemKind::File,
                     "input image fallback color profile file"});
}

// The caller must have checked that data.AppSettings is set, as it is dereferenced here without a
// test.
std::vector<ImportedItem> ItemsOf(AppSettingsExport& data) {
    std::vector<ImportedItem> items;
    AppSettings& settings = *data.AppSettings;
    // Without the extra paths these items are not listed at all, so import does not look them up
    // by token either.
    if (const auto& paths = data.AppSettingsExtra) {
        if (UsesStartupFolder(settings))
            items.push_back({&settings.StartupFolder, paths->StartupFolderPath, ItemKind::Folder, "startup folder"});
        if (UsesStartupFile(settings))
            items.push_back({&settings.StartupFile, paths->StartupFilePath, ItemKind::File, "startup file"});
        items.push_back(
            {&settings.DefaultExportFolder, paths->DefaultExportFolderPath, ItemKind::Folder, "default export folder"});
    }
    // Each session record has its own three profiles, so a document with a current session lists
    // six of them.
    AddColorProfiles(items, settings.SavedSessionSettings);
    if (data.CurrentSessionSettings)
        AddColorProfiles(items, *data.CurrentSessionSettings);
    return items;
}

// The arg with several arguments fills all places in one pass, so a path that itself contains "%3"
// is shown unchanged.
QString NotFoundMessage(const ImportedItem& item) {
    return QString("Failed to load the %1 %2. Either the %3 was not found or the app does not have permission to load "
                   "the %3, so you will need to reselect it.")
        .arg(QString(item.Name), ToDisplayText(item.Path), QString(item.Kind == ItemKind::Folder ? "folder" : "file"));
}

AppSettingsImportResult Failure(const QString& message) {
    return {.Result = AppSettingsImportResultType::Failure, .ErrorMessages = {message}};
}

// A missing member and a null one both count as none. Anything else has to be an object.
const Json* FindObject(const Json& object, std::string_view name) {
    const Json* member = FindMember(object, name);
    return member && !member->is_null() ? &RequireObject(*member) : nullptr;
}

} // namespace

AppSettingsExport AppSettingsExport::Read(const Json& document) {
    AppSettingsExport data;
    ReadMember(document, "AppSettings", data.AppSettings);
    ReadMember(document, "CurrentSessionSettings", data.CurrentSessionSettings);
    if (const Json* extra = FindObject(document, "AppSettingsExtra")) {
        AppSettingsExportExtra& paths = data.AppSettingsExtra.emplace();
        ReadMember(*extra, "StartupFilePath", paths.StartupFilePath);
        ReadMember(*extra, "StartupFolderPath", paths.StartupFolderPath);
        ReadMember(*extra, "DefaultExportFolderPath", paths.DefaultExportFolderPath);
    }
    // Where older versions kept the path of the display's profile.
    const Json* legacy = FindObject(document, "CurrentSessionSettingsExtra");
    // Only a fallback: a session that already has a path of its own keeps it.
    if (auto& session = data.CurrentSessionSettings; legacy && session && session->DisplayColorProfileFilePath.empty())
        ReadMember(*legacy, "DisplayColorProfileFilePath", session->DisplayColorProfileFilePath);
    return data;
}

Json AppSettingsExport::Write() const {
    // Stays null when there are no paths, which Read takes as no extra at all.
    Json extra;
    if (AppSettingsExtra)
        extra = {{"StartupFilePath", ToJson(AppSettingsExtra->StartupFilePath)},
                 {"StartupFolderPath", ToJson(AppSettingsExtra->StartupFolderPath)},
                 {"DefaultExportFolderPath", ToJson(AppSettingsExtra->DefaultExportFolderPath)},
                 {"SavedSessionSettingsExtra", Json::object()}};
    return {{"AppSettings", ToJson(AppSettings)},
            {"AppSettingsExtra", extra},
            {"CurrentSessionSettings", ToJson(CurrentSessionSettings)},
            {"CurrentSessionSettingsExtra", CurrentSessionSettings ? Json::object() : Json()}};
}

Task<AppSettingsExport> GetAppSettingsExportData(std::optional<SessionSettings> windowSettings) {
    AppSettingsManager& store = AppSettingsManager::AppManager();
    // The copy below must wait for the load, or it could be of settings that are not there yet.
    co_await store.EnsureLoaded();
    co_await store.SaveIfNeeded();

    AppSettings settings = store.Settings();
    // Works on the copy, so the store keeps its items. A startup item that the settings do not use
    // is neither looked up nor exported.
    if (!UsesStartupFolder(settings))
        settings.StartupFolder = {};
    if (!UsesStartupFile(settings))
        settings.StartupFile = {};

    AppSettingsExportExtra paths;
    paths.StartupFolderPath = co_await GetRememberedPath(settings.StartupFolder, ItemKind::Folder);
    paths.StartupFilePath = co_await GetRememberedPath(settings.StartupFile, ItemKind::File);
    paths.DefaultExportFolderPath = co_await GetRememberedPath(settings.DefaultExportFolder, ItemKind::Folder);
    co_return AppSettingsExport{std::move(settings), std::move(paths), std::move(windowSettings)};
}

Task<QByteArray> ExportAppSettingsToString(std::optional<SessionSettings> windowSettings) {
    const AppSettingsExport data = co_await GetAppSettingsExportData(std::move(windowSettings));
    // The lambda takes its own copy of the data to the pool.
    co_return co_await RunOnPool([data] { return WriteJson(data.Write()); });
}

// The order of steps matters. The values are repaired before ItemsOf asks which startup items they
// use, and the settings are moved into the store only after the loop, because the list points into
// them.
Task<AppSettingsImportResult> ImportAppSettingsFromData(AppSettingsExport data) {
    if (!data.AppSettings)
        co_return Failure("The data did not contain app settings. ");

    AppSettings& settings = *data.AppSettings;
    settings.EnsureValidValues();
    settings.SavedSessionSettings.SetAllToUnchanged(); // A marked group would not be stored.
    if (data.CurrentSessionSettings)
        data.CurrentSessionSettings->EnsureValidValues();

    AppSettingsImportResult result;
    for (const ImportedItem& item : ItemsOf(data)) {
        // The token is tried first and the path only when it gives nothing. An item with neither a
        // result nor a path is passed over without a message.
        item.Setting->Item = co_await GetRemembered(*item.Setting, item.Kind);
        if (item.Setting->Item || item.Path.empty())
            continue;
        item.Setting->Choose(co_await AppFileManager::CurrentApp().GetStorageItemFromPathAsync(
            item.Path, {.IsFolder = item.Kind == ItemKind::Folder}));
        if (!item.Setting->Item) {
            result.Result = AppSettingsImportResultType::PartialSuccess;
            result.ErrorMessages << NotFoundMessage(item);
        }
    }

    AppSettingsManager& store = AppSettingsManager::AppManager();
    co_await store.EnsureLoaded();
    // A failed import has returned by now, so the block is lifted only when there are settings to
    // put in place.
    if (store.IsSavingBlocked())
        co_await store.ForceUnblock();
    // Export empties the startup items that are not in use. Taking the store's own here keeps such
    // an empty item from wiping out what this installation remembers.
    if (!UsesStartupFolder(settings))
        settings.StartupFolder = store.Settings().StartupFolder;
    if (!UsesStartupFile(settings))
        settings.StartupFile = store.Settings().StartupFile;
    co_await store.UpdateSettings(std::move(settings));

    result.CurrentSessionSettings = std::move(data.CurrentSessionSettings);
    // Done after the update, so that the comparison is with the session settings just imported and
    // not with the earlier ones.
    if (result.CurrentSessionSettings)
        result.CurrentSessionSettings->SetChangedComparedTo(store.Settings().SavedSessionSettings);
    co_return result;
}

// A JsonError is turned into an empty result on the pool, so text that is not JSON and JSON of the
// wrong shape end in the same message.
Task<AppSettingsImportResult> ImportAppSettingsFromString(QByteArray text) {
    std::optional<AppSettingsExport> data = co_await RunOnPool([text]() -> std::optional<AppSettingsExport> {
        try {
            return AppSettingsExport::Read(ParseJson(text));
        } catch (const JsonError&) {
            return std::nullopt;
        }
    });
    if (!data)
        co_return Failure("The file format is incorrect. ");
    co_return co_await ImportAppSettingsFromData(std::move(*data));
}

} // namespace Vistaloom
