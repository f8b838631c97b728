/*
 * Makes the export profiles one part of the app's data, with functions to export, import and clear
 * them and to tell whether a document holds them. The profiles travel in the stored form that
 * ExportProfilesManager hands out and takes back, under a single key of the transfer document.
 * Import and clearing both finish by updating the label in the settings, which is a copy of what
 * the profile store says.
 */
#include "SettingsPanelComponents/AppData/ExportProfilesPart.h"

#include "ExportEngine/Profiles/ExportProfilesManager.h"
#include "ExportEngine/Profiles/ExportRenameProfileHelper.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "SettingsPanelComponents/AppData/AppDataParts.h"

namespace Vistaloom {

namespace {

constexpr auto Key = "ExportProfilesData";
constexpr auto PartName = "Export profiles";

/// The settings pages show the default rename pattern by its label, which the settings keep.
Task<> UpdateRenameLabel() {
    const auto& pattern = ExportProfilesManager::AppManager().DefaultRenameProfile();
    auto& settings = AppSettingsManager::AppManager();
    // A null pointer stands for having no default pattern.
    const QString label = ExportRenameProfileHelper::GetProfileLabel(pattern ? &*pattern : nullptr);
    // A label that is already right ends here, without an update of the settings.
    if (settings.Settings().DefaultExportRenameProfile == label)
        co_return;
    AppSettings changed = settings.Settings();
    changed.DefaultExportRenameProfile = label;
    co_await settings.UpdateSettings(std::move(changed));
}

Task<> Export(AppDataTransferPtr transfer) {
    const auto data = co_await ExportProfilesManager::AppManager().GetExportProfilesStoredData();
    if (!data)
        ThrowAppDataPartUnreadable(PartName);
    transfer->Document[Key] = WriteExportProfilesStoredData(*data);
}

Task<> Import(AppDataTransferPtr transfer) {
    ExportProfilesManager& store = ExportProfilesManager::AppManager();
    // A write that fails is told among the import's errors.
    const CustomDeferral told = store.TellWriteFailureHere();
    // The part that is found is dereferenced without a check, so the document must hold the key by
    // now.
    const bool isSaved = co_await store.LoadFromExportProfilesStoredData(
        ReadExportProfilesStoredData(*FindAppDataPart(transfer->Document, Key)));
    if (!isSaved) {
        store.TakeWriteNotice(true);
        // When the store gives no reason the text would end in a space, which `trimmed` removes.
        transfer->Errors << QStringLiteral("%1: the imported profiles could not be saved. %2")
                                .arg(PartName, store.UnsavedChangesReason())
                                .trimmed();
    }
    co_await UpdateRenameLabel();
}

Task<> Clear(CancellationToken) {
    co_await ExportProfilesManager::AppManager().ClearData();
    // This has to follow the clearing, because the label is worked out from the store's present
    // default pattern.
    co_await UpdateRenameLabel();
}

} // namespace

void AddExportProfilesAppDataPart() {
    AppDataParts().push_back({
        .Name = PartName,
        .Export = Export,
        .IsIn = HasReadableAppDataPart(Key, ReadExportProfilesStoredData),
        .Import = Import,
        .Clear = Clear,
    });
}

} // namespace Vistaloom
