/*
 * Runs the dialogs and file work for exporting, importing, resetting and clearing the data of the
 * app. The settings alone travel as one text through the AppSettingsExport functions. App data
 * goes part by part through AppDataParts, as chosen in an options dialog, with a shared
 * AppDataTransfer carrying the document, the file, the cancellation and the messages from step to
 * step. Reading and writing files happens on the pool, between the dialogs. Export gathers the
 * parts before it writes the file, whereas import and clearing take effect part by part.
 */
#include "SettingsPanelComponents/AppData/AppDataImportExportManager.h"

#include "CoreDialogs/CustomConfirmDialog.h"
#include "CoreDialogs/CustomMessageDialog.h"
#include "CoreDialogs/DelayedCancelDialog.h"
#include "ExportEngine/ExportCommonMessages.h"
#include "Foundation/FilePickerHelper.h"
#include "Platform/AppWide.h"
#include "Platform/Desktop/FilePicker.h"
#include "Platform/FileCommit.h"
#include "Platform/FileError.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Settings/Transfer/AppSettingsExport.h"
#include "SettingsPanelComponents/AppData/AppDataImportExportOptionsDialog.h"
#include "SettingsPanelComponents/AppData/AppDataParts.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

namespace Vistaloom {
namespace {

/// Far above any real export. It keeps a video that was picked by mistake out of the memory.
constexpr std::uint64_t MaxImportSize = 256 << 20;
// Must be changed together with the number above: 256 << 20 is 268,435,456 bytes, or 256 MiB.
constexpr auto MaxImportSizeText = "256 MiB";

/// The parts that were left out the last time, in any window. Not stored.
struct LeftOutParts {
    // These hold the names left out, not those chosen, so the empty lists at the start mean that
    // no part is left out.
    QStringList OfExport;
    QStringList OfClearing;
};

LeftOutParts& LeftOut() {
    static AppWide<LeftOutParts> parts([] { return new LeftOutParts; });
    return parts.Get();
}

FilePickerOptions SettingsPicker(const QString& commitButtonText) {
    return {.SettingsIdentifier = "ImportExportFilePicker",
            .CommitButtonText = commitButtonText,
            .FileTypes = {{"JSON", {".json"}}},
            .SuggestedStartLocation = PickerStartLocation::Home,
            .SuggestedFileName = {}};
}

// Differs from the settings picker only in its identifier and start folder, so a change to the
// file types there applies here too.
FilePickerOptions AppDataPicker(const QString& commitButtonText) {
    FilePickerOptions options = SettingsPicker(commitButtonText);
    options.SettingsIdentifier = FilePickerHelper::MainFilePickerId.toString();
    options.SuggestedStartLocation = PickerStartLocation::Pictures;
    return options;
}

// Keeps the order of AppDataParts. Without an argument it gives all names; given the chosen parts,
// it gives those that were left out.
QStringList PartNamesExcept(const QStringList& excluded = {}) {
    QStringList names;
    for (const AppDataPart& part : AppDataParts())
        if (!excluded.contains(part.Name))
            names << part.Name;
    return names;
}

// The name must be that of a part, as the result of the search is dereferenced without a test. The
// callers take their names from dialogs that were filled by PartNamesExcept.
const AppDataPart& PartNamed(const QString& name) {
    return *std::ranges::find(AppDataParts(), name, &AppDataPart::Name);
}

DelayedCancelDialogOptions Progress(const QString& title, const QString& message) {
    return {.Title = title, .Message = message, .CloseOnClickOutside = false, .ShowAsFlyoutForTarget = {}};
}

/// What an import says of a file that it could not read: that it is over the size that an import takes, or the
/// system's reason.
QString UnreadableFileText(const FileError& error) {
    if (error.Kind() == FileErrorKind::TooLarge)
        return QString("Failed to read the file: it is larger than %1, the most that an import takes.")
            .arg(MaxImportSizeText);
    return "Failed to read the file. " + error.Sentence();
}

// Lets a single handler for std::exception still give a file error's own reason.
QString ReasonOf(const std::exception& error) {
    const auto* fileError = dynamic_cast<const FileError*>(&error);
    return fileError ? fileError->Reason() : QString::fromUtf8(error.what());
}

/// Fills in the document, and gives the names of the parts that it lacks. Blocks; throws FileError and JsonError.
QStringList ReadDocument(AppDataTransfer& transfer, const std::vector<AppDataPart>& parts) {
    // Checked before any parsing. A file of exactly the limit is accepted, and one byte more is
    // refused.
    if (GetFileStatus(transfer.File).Size > MaxImportSize)
        throw FileError(EFBIG, transfer.File);
    AppDataDocumentReader reader(transfer, parts);
    std::optional<JsonValueCut> cut;
    // The parser takes a single cut, so the last part in the list that has a ReaderCut decides it.
    for (const AppDataPart& part : parts)
        if (part.ReaderCut)
            cut = JsonValueCut{part.ReaderCut->Key, part.ReaderCut->MaxCharacters, part.ReaderKey};
    ParseJsonFile(transfer.File, reader, cut);
    // Has to come before the loop below, where IsIn looks for parts in this document.
    transfer.Document = reader.Take();
    QStringList missing;
    for (const AppDataPart& part : parts) {
        // A part with MakeReader is taken in during parsing, so it is present if its reader exists
        // and reports HasPart. Other parts are looked for in the document itself.
        const auto read = part.MakeReader ? transfer.PartReaders.find(part.ReaderKey) : transfer.PartReaders.end();
        if (part.MakeReader ? read == transfer.PartReaders.end() || !read->second->HasPart()
                            : !part.IsIn(RequireObject(transfer.Document)))
            missing << part.Name;
    }
    return missing;
}

/// The file is written last and in one step, so an earlier export survives whatever goes wrong.
Task<> ExportParts(QStringList names, AppDataTransferPtr transfer, NameCollisionOption collision) {
    for (const QString& name : names) {
        co_await PartNamed(name).Export(transfer);
        // Asked after each part, the last one included, so a Cancel during the last part still
        // prevents the write. Once the step below has started, Cancel is no longer asked about.
        transfer->Cancellation.ThrowIfCancellationRequested();
    }
    // The document and the follow-up steps are moved into the lambda, so the transfer must not be
    // used for them afterwards.
    co_await RunOnPool([file = transfer->File, document = std::move(transfer->Document), collision,
                        afterCommit = std::move(transfer->AfterCommit)] {
        CommitFile(file, WriteJson(document), collision);
        // Reached only if CommitFile did not throw, so these steps do not run for a file that was
        // not written.
        for (const auto& step : afterCommit)
            step();
    });
}

/// A Cancel stops before the next part. The parts that were in place before it are named, so that none is taken for
/// undone.
Task<> ImportParts(QStringList names, AppDataTransferPtr transfer) {
    QStringList imported;
    for (const QString& name : names) {
        // The try is inside the loop, so that a part that fails is reported and the next one still
        // gets its turn. Only a cancel ends the loop.
        try {
            transfer->Cancellation.ThrowIfCancellationRequested();
            co_await PartNamed(name).Import(transfer);
            // Added only once Import has returned, so a part that failed or stopped halfway is not
            // named as imported.
            imported << name;
        } catch (const OperationCanceled&) {
            transfer->Errors << "The import was cancelled";
            break;
        } catch (const std::exception& error) {
            transfer->Errors << name + " could not be imported: " + ReasonOf(error);
        }
    }
    // Asks the token again instead of relying on the exception: a Cancel during the last part may
    // come too late to throw, and this warning is then the only answer to it. If Cancel stops the
    // second of three parts, the warning names the first.
    if (transfer->Cancellation.IsCancellationRequested() && !imported.isEmpty())
        transfer->Warnings << "These were already imported when you pressed Cancel: " + imported.join(", ") + ".";
}

} // namespace

// Gives each workspace one manager, made at the first call. Only direct children are searched, so
// a manager that sits deeper in the object tree is not mistaken for this one.
AppDataImportExportManager& AppDataImportExportManager::For(CombinedWorkspace& workspace) {
    auto* existing = workspace.findChild<AppDataImportExportManager*>(QString(), Qt::FindDirectChildrenOnly);
    return existing ? *existing : *new AppDataImportExportManager(workspace);
}

// The workspace as parent owns the manager and deletes it, which is why For can use a bare new. It
// also lets For find it again.
AppDataImportExportManager::AppDataImportExportManager(CombinedWorkspace& workspace)
    : QObject(&workspace), workspace(workspace) {}

Task<> AppDataImportExportManager::ExportSettings() {
    FilePickerOptions picker = SettingsPicker("Export settings");
    picker.SuggestedFileName = "vistaloom-settings.json";
    const auto file = co_await PickSaveFile(&workspace.Window(), picker);
    if (!file)
        co_return;

    // Declared outside the try because the handler for file errors needs it.
    bool isNewFile = false;
    try {
        // Comes before the question about blocked saving, because the export is what makes sure
        // that the store is loaded.
        const QByteArray text = co_await ExportAppSettingsToString(workspace.Settings());
        // The defaults that stand in for settings that could not be read would pass for them.
        if (AppSettingsManager::AppManager().IsSavingBlocked())
            ThrowAppDataPartUnreadable("Settings");
        // Has to be asked before the write, after which the file would exist in either case.
        isNewFile = co_await RunOnPool([file] { return !TryGetFileStatus(*file); });
        co_await RunOnPool([file, text] { CommitFile(*file, text, NameCollisionOption::ReplaceExisting); });
    } catch (const FileError& error) {
        ShowError(&workspace,
                  ExportCommonMessages::WithWriteFailureReason("Failed to write the file.", error, isNewFile));
    } catch (const std::exception& error) {
        ShowError(&workspace, "Failed to export the settings. " + ReasonOf(error));
    }
}

Task<> AppDataImportExportManager::ImportSettings() {
    const auto file = co_await PickSingleFile(&workspace.Window(), SettingsPicker("Import settings"));
    if (!file)
        co_return;

    QByteArray text;
    try {
        text = co_await RunOnPool([file] { return ReadFile(*file, MaxImportSize); });
    } catch (const FileError& error) {
        ShowError(&workspace, UnreadableFileText(error));
        co_return;
    }

    const AppSettingsImportResult result = co_await ImportAppSettingsFromString(text);
    // Begins with a line break, so that the messages stand below the headline.
    const QString details = '\n' + result.ErrorMessages.join('\n');
    if (result.Result == AppSettingsImportResultType::Failure)
        ShowError(&workspace, "The import failed." + details);
    else if (result.Result == AppSettingsImportResultType::PartialSuccess)
        ShowMessage(&workspace, "Warning", "Some errors occurred on import." + details);
    else if (result.CurrentSessionSettings)
        workspace.SettingsManager().SetCurrentSessionChangedSettings(*result.CurrentSessionSettings);
}

// The result tells the caller whether the reset went ahead. The namespace is needed in the call,
// since the member function of the same name would hide the free one.
Task<bool> AppDataImportExportManager::ResetSettings() {
    const bool isAgreed = co_await Vistaloom::ConfirmLoss(
        &workspace, "Warning", "Are you sure you want to reset the settings to the default factory settings?");
    if (isAgreed)
        workspace.SettingsManager().ResetSettings();
    co_return isAgreed;
}

Task<> AppDataImportExportManager::ExportAppData() {
    AppDataImportExportOptionsDialog dialog(&workspace, {.Title = "Export app data options",
                                                         .OkButtonText = "Save to",
                                                         .Parts = PartNamesExcept(),
                                                         .Unchosen = LeftOut().OfExport,
                                                         .BaseFileName = "vistaloom-app-data"});
    co_await dialog.Show();
    // Leaves before the choice is remembered. Otherwise the next dialog would open with every part
    // left out.
    if (dialog.ChosenParts().isEmpty())
        co_return;
    // Remembered already at this point, so the choice lasts even if the folder picker is
    // cancelled.
    LeftOut().OfExport = PartNamesExcept(dialog.ChosenParts());

    const auto folder = co_await PickSingleFolder(&workspace.Window(), AppDataPicker("Save here"));
    if (!folder)
        co_return;
    const std::filesystem::path file = *folder / PathFromText(dialog.BaseFileName() + ".json");
    // The picker chose only a folder, so whether the file exists has to be asked here. The answer
    // is used three times: for the question, for the collision option and for the error text.
    const bool exists = co_await RunOnPool([file] { return TryGetFileStatus(file).has_value(); });
    if (exists && !co_await ConfirmOverwrite(file))
        co_return;

    const BasicCancellationObject cancellation;
    // Shared, because the parts and the work on the pool are handed the same transfer.
    const auto transfer = std::make_shared<AppDataTransfer>();
    transfer->UIManager = &workspace;
    transfer->Cancellation = cancellation.Token();
    transfer->File = file;
    transfer->Document = MakeEmptyAppDataDocument();
    transfer->WindowSettings = workspace.Settings();
    try {
        // Destroyed when the try block is left, so the progress dialog is gone before a handler
        // shows its message.
        const DelayedCancelDialog progress(&workspace, cancellation, Progress("Exporting", "Exporting data..."));
        // If the file was absent, FailIfExists makes the write fail should one have appeared
        // since, as the user was not asked about replacing it.
        co_await ExportParts(dialog.ChosenParts(), transfer,
                             exists ? NameCollisionOption::ReplaceExisting : NameCollisionOption::FailIfExists);
    } catch (const OperationCanceled&) {
        // Nothing has been written.
    } catch (const FileError& error) {
        // The parts come from the stores: what fails with a file is a write, of the file or of its mask files.
        ShowError(&workspace,
                  ExportCommonMessages::WithWriteFailureReason("Failed to export the app data.", error, !exists));
    } catch (const std::exception& error) {
        ShowError(&workspace, "Failed to export the app data: " + ReasonOf(error));
    }
}

Task<> AppDataImportExportManager::ImportAppData() {
    const auto file = co_await PickSingleFile(&workspace.Window(), AppDataPicker("Import"));
    if (!file)
        co_return;

    const BasicCancellationObject cancellation;
    const auto transfer = std::make_shared<AppDataTransfer>();
    transfer->UIManager = &workspace;
    transfer->Cancellation = cancellation.Token();
    transfer->File = *file;
    QStringList missing;
    try {
        // Done before the options dialog, which needs to know the parts that the file lacks. The
        // lambda takes its own copy of the list of parts to the pool.
        missing = co_await RunOnPool([transfer, parts = AppDataParts()] { return ReadDocument(*transfer, parts); });
    } catch (const FileError& error) {
        // Collected instead of shown, so that errors in reading and errors in importing reach the
        // user through the same dialog at the end.
        transfer->Errors << UnreadableFileText(error);
    } catch (const JsonError&) {
        transfer->Errors << "File format not correct.";
    }

    // A file that could not be read offers nothing to choose from, so its error goes straight to
    // the dialog below.
    if (transfer->Errors.isEmpty()) {
        AppDataImportExportOptionsDialog dialog(&workspace, {.Title = "Import app data options",
                                                             .OkButtonText = "Import",
                                                             .Parts = PartNamesExcept(),
                                                             .Missing = missing});
        co_await dialog.Show();
        // Also covers an empty choice, for which ConfirmLoss gives false without asking.
        if (!co_await ConfirmLoss("Confirm import", "overwrite", dialog.ChosenParts()))
            co_return;

        // Lives until the end of this block, so it is closed before the errors are shown.
        const DelayedCancelDialog progress(&workspace, cancellation, Progress("Importing", "Importing data..."));
        co_await ImportParts(dialog.ChosenParts(), transfer);
        // This method does not set WindowSettings itself, so there is a value only if the import
        // of a part has put one there. It is applied once, after all parts.
        if (transfer->WindowSettings)
            workspace.SettingsManager().SetCurrentSessionChangedSettings(*transfer->WindowSettings);
    }
    // Shows nothing when both lists are empty, so an import without trouble ends without a
    // message.
    co_await ShowImportErrorDialog(transfer->Errors, transfer->Warnings);
}

Task<> AppDataImportExportManager::ClearAppData() {
    AppDataImportExportOptionsDialog dialog(&workspace, {.Title = "Clear app data options",
                                                         .OkButtonText = "Clear",
                                                         .Parts = PartNamesExcept(),
                                                         .Unchosen = LeftOut().OfClearing,
                                                         .ShowFileReferencesWarning = false});
    co_await dialog.Show();
    // An empty choice is not remembered, but it still goes on to ConfirmLoss, which ends the
    // method.
    if (!dialog.ChosenParts().isEmpty())
        LeftOut().OfClearing = PartNamesExcept(dialog.ChosenParts());
    if (!co_await ConfirmLoss("Confirm clear data", "clear", dialog.ChosenParts()))
        co_return;

    const BasicCancellationObject cancellation;
    // Declared outside the block, as the message after it names these parts.
    QStringList cleared;
    {
        // The inner block closes the progress dialog before the message about a late Cancel
        // appears.
        const DelayedCancelDialog progress(&workspace, cancellation, Progress("Clearing data", "Clearing data..."));
        for (const QString& name : dialog.ChosenParts()) {
            // Catches a Cancel that came between two parts; the token given to Clear is for one
            // that comes during a part.
            if (cancellation.IsCancellationRequested())
                break;
            try {
                co_await PartNamed(name).Clear(cancellation.Token());
                cleared << name;
            } catch (const OperationCanceled&) {
                // Leaves only the loop, so that the user is still told which parts are gone.
                break;
            }
        }
    }
    // As with an import, a Cancel does not undo what was cleared before it.
    if (cancellation.IsCancellationRequested() && !cleared.isEmpty())
        co_await ShowMessage(&workspace, "Too late to cancel",
                             "These were already cleared when you pressed Cancel: " + cleared.join(", ") + ".");
}

Task<bool> AppDataImportExportManager::ConfirmOverwrite(std::filesystem::path file) {
    // Both names are filled in by one call of arg, so a file called "50%2.json" appears as it is
    // and does not draw in the folder's name.
    co_return co_await Vistaloom::ConfirmLoss(
        &workspace, "Warning",
        QString("A file with the name %1 already exists in the location %2. Are you sure you want to overwrite it?")
            .arg(ToDisplayText(file.filename()), ToDisplayText(file.parent_path())));
}

// With no parts there is nothing to lose and nothing to agree to, so the answer is false without a
// dialog. Otherwise the verb completes the warning, as in "this will clear the following data",
// and the parts follow one to a line.
Task<bool> AppDataImportExportManager::ConfirmLoss(QString title, QString verb, QStringList parts) {
    if (parts.isEmpty())
        co_return false;
    co_return co_await Vistaloom::ConfirmLoss(
        &workspace, title,
        QString("Warning - this will %1 the following data.\n\n%2\n\nAre you sure you want to continue?")
            .arg(verb, parts.join('\n')),
        false);
}

// Each list that is not empty gets a heading and then one paragraph for each entry. Two errors and
// no warnings make three paragraphs, set apart by blank lines.
Task<> AppDataImportExportManager::ShowImportErrorDialog(QStringList errors, QStringList warnings) {
    QStringList paragraphs;
    if (!errors.isEmpty())
        paragraphs << "The following errors occurred." << errors;
    if (!warnings.isEmpty())
        paragraphs << "The following warnings occurred." << warnings;
    if (!paragraphs.isEmpty())
        co_await ShowMessage(&workspace, "Import errors", paragraphs.join("\n\n"));
}

} // namespace Vistaloom
