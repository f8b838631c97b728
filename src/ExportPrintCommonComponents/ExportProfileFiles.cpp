/*
 * Stores export profiles by name and moves them between the app and JSON files, telling the user
 * when something fails. SaveExportProfile() settles name clashes, changes the store and then has
 * SaveExportProfilesOrShowError() write it. The file functions share two helpers, one for saving
 * and one for loading: the picker runs first, the file work goes to the pool, and the outcome
 * comes back as a value that the caller's side can show. The store must be loaded before names are
 * looked up in it, hence the EnsureLoaded() at the start of a save.
 */
#include "ExportPrintCommonComponents/ExportProfileFiles.h"

#include "CoreDialogs/AppDataLoadErrorDialog.h"
#include "CoreDialogs/CustomConfirmDialog.h"
#include "CoreDialogs/CustomMessageDialog.h"
#include "ExportEngine/ExportCommonMessages.h"
#include "ExportEngine/Profiles/ExportProfilesManager.h"
#include "Foundation/FileHelper.h"
#include "Foundation/FilePickerHelper.h"
#include "Platform/Desktop/FilePicker.h"
#include "Platform/FileCommit.h"
#include "Platform/Json.h"
#include "Platform/Pool.h"
#include "Workspace/Window/BlockedStoreWarning.h"

namespace Vistaloom::ExportProfileHelperWithUI {

namespace {

/// With the main pickers, so that a list is looked for where the photos were last saved or opened.
FilePickerOptions PickerOptions(const QString& button, const QString& suggestedName = {}) {
    return {.SettingsIdentifier = FilePickerHelper::MainFilePickerId.toString(),
            .CommitButtonText = button,
            .FileTypes = {{"JSON", {".json"}}},
            .SuggestedStartLocation = PickerStartLocation::Pictures,
            .SuggestedFileName = suggestedName.toStdString()};
}

/// Writes the document through the commit; false, after saying so, when it could not be written.
Task<bool> SaveToPickedFile(IUIManager* uiManager, QWidget* window, QString suggestedName, Json document) {
    const auto target = co_await PickSaveFile(window, PickerOptions("Save", suggestedName));
    if (!target)
        co_return false;
    const QString failure = co_await RunOnPool([target = *target, document = std::move(document)] {
        // Found out before the commit, since afterwards the file may exist either way; the failure
        // text depends on it.
        const bool isNewFile = !TryGetFileStatus(target);
        try {
            CommitFile(target, WriteJson(document), NameCollisionOption::ReplaceExisting);
            // An empty text means success. The pool task returns its failure as text so that the
            // dialog is opened after the await, not from the pool.
            return QString();
        } catch (const FileError& error) {
            return ExportCommonMessages::WithWriteFailureReason("The file could not be written.", error, isNewFile);
        }
    });
    if (!failure.isEmpty())
        co_await ShowError(uiManager, failure);
    co_return failure.isEmpty();
}

// The read function turns the parsed JSON into T. Cancelling returns before the pool is used, and
// the remaining outcomes are told apart by result type, leaving it to the caller to show them.
template <class T, class Read>
Task<LoadExportProfileFromFileResult<T>> LoadFromPickedFile(QWidget* window, Read read) {
    using enum LoadExportProfileFromFileResultType;
    const auto source = co_await PickSingleFile(window, PickerOptions("Load"));
    if (!source)
        co_return LoadExportProfileFromFileResult<T>{CanceledByUser};
    co_return co_await RunOnPool([source = *source, read] {
        QByteArray text;
        try {
            text = ReadFile(source, MaxProfileFileSize);
        } catch (const FileError&) {
            return LoadExportProfileFromFileResult<T>{FailedToReadFile};
        }
        // Apart from the reading above, so that the two failures get different results. A
        // JsonError thrown by read counts as a parse failure too, so well-formed JSON can still
        // end here.
        try {
            return LoadExportProfileFromFileResult<T>{Success, read(ParseJson(text))};
        } catch (const JsonError&) {
            return LoadExportProfileFromFileResult<T>{FailedToParseText};
        }
    });
}

} // namespace

Task<bool> SaveExportProfile(ExportProfilePtr profile, ExportProfilePtr toReplace, IUIManager* uiManager,
                             QWidget* confirmTarget) {
    // An empty name is refused because the name is what a clash is detected by.
    if (!profile || profile->Name.isEmpty() || !uiManager)
        co_return false;
    auto& store = ExportProfilesManager::AppManager();
    co_await store.EnsureLoaded();
    ExportProfilePtr toRemove;
    // Keeping the name of the profile being replaced is no clash, so nothing is asked. A new name
    // is looked up, and a match other than toReplace needs the user's consent.
    if (!toReplace || toReplace->Name != profile->Name) {
        if (const auto same = store.FindExportProfileByName(profile->Name); same && same != toReplace) {
            CustomConfirmDialog confirm(uiManager);
            confirm.SetTitle("Confirm replace existing");
            confirm.SetMessage(QStringLiteral("An export profile with the name '%1' already exists. Are you sure you "
                                              "want to replace it?")
                                   .arg(profile->Name));
            confirm.MakeNoTheDefault();
            co_await confirm.Show(true, confirmTarget);
            if (!confirm.Result())
                co_return false;
        }
        // Looked up again: the list may have changed while the user was asked.
        if (const auto same = store.FindExportProfileByName(profile->Name); same && same != toReplace)
            (toReplace ? toRemove : toReplace) = same;
    }
    // Suppose "Web" is being replaced under the new name "Print" and another "Print" exists:
    // toReplace stays "Web" and toRemove is the old "Print". Without a toReplace, the old "Print"
    // itself becomes toReplace and nothing is left to remove. With no match and no toReplace, the
    // profile is added.
    const bool isStored =
        toReplace ? store.ReplaceExportProfile(profile, toReplace, true) : store.AddExportProfile(profile);
    // Removed only after the replacement went through, so a refused change leaves both old
    // profiles in the list.
    if (isStored && toRemove)
        store.RemoveExportProfile(toRemove);
    if (!isStored) {
        if (store.IsSavingBlocked())
            co_await ShowExportProfileListDisabledByLoadErrorWarning(uiManager);
        co_return false;
    }
    // The result is not passed on: true means that the profile is in the store, even if writing
    // the store failed and was reported.
    co_await SaveExportProfilesOrShowError(uiManager);
    co_return true;
}

Task<bool> SaveExportProfilesOrShowError(IUIManager* uiManager) {
    auto& store = ExportProfilesManager::AppManager();
    // Kept in a local to the end of the coroutine, so it spans the save as well as the message
    // about its failure.
    const CustomDeferral told = store.TellWriteFailureHere();
    if (co_await store.SaveIfNeeded())
        co_return true;
    // A blocked store gets no message here; ShowExportProfileListDisabledByLoadErrorWarning() is
    // the one for that state.
    if (uiManager && !store.IsSavingBlocked()) {
        store.TakeWriteNotice(true);
        // Under the store's own title, as the notice of a failed write of it has.
        co_await ShowMessage(uiManager, "Export profiles",
                             "The export profiles could not be saved. Saving is tried again later. " +
                                 store.UnsavedChangesReason());
    }
    co_return false;
}

Task<> ShowExportProfileListDisabledByLoadErrorWarning(IUIManager* uiManager) {
    if (uiManager)
        co_await ShowBlockedStoreWarning(uiManager, &ExportProfilesManager::AppManager(),
                                         "The export profiles list is disabled due to an error loading the data.",
                                         BlockedData::Other);
}

Task<bool> SaveExportProfileToFile(ExportProfilePtr profile, IUIManager* uiManager, QWidget* window) {
    if (!profile)
        co_return false;
    // The display name may hold characters that a file name cannot, so they are replaced in the
    // suggestion; the name inside the JSON is left alone.
    const QString name = FileHelper::ReplaceInvalidCharacters(profile->DisplayName()) + ".json";
    co_return co_await SaveToPickedFile(uiManager, window, name, ExportProfileToJson(*profile));
}

Task<bool> SaveExportProfileListToFile(ExportProfileList profiles, IUIManager* uiManager, QWidget* window) {
    // Drops null entries from the function's own copy, so the caller's list is not touched.
    std::erase(profiles, nullptr);
    co_return co_await SaveToPickedFile(uiManager, window, "export-profile-list.json",
                                        WriteExportProfileListFile(profiles));
}

Task<LoadExportProfileFromFileResult<ExportProfilePtr>> LoadExportProfileFromFile(QWidget* window) {
    // Not a coroutine itself: it hands on the helper's task, with the reader that decides what
    // counts as a valid file.
    return LoadFromPickedFile<ExportProfilePtr>(window, ReadExportProfileFile);
}

Task<LoadExportProfileFromFileResult<ExportProfileList>> LoadExportProfileListFromFile(QWidget* window) {
    return LoadFromPickedFile<ExportProfileList>(window, ReadExportProfileListFile);
}

Task<> ShowErrorMessageForLoadExportProfileResult(IUIManager* uiManager, LoadExportProfileFromFileResultType type) {
    using enum LoadExportProfileFromFileResultType;
    // Success and a cancelled picker pass silently, so callers may hand over a result type without
    // sorting it first.
    if (!uiManager || (type != FailedToParseText && type != FailedToReadFile))
        co_return;
    const QString reason =
        type == FailedToParseText ? QString("The data was in the wrong format.") : QString("Failed to read the file.");
    co_await ShowError(uiManager, "An error occurred while loading the data. " + reason);
}

} // namespace Vistaloom::ExportProfileHelperWithUI
