/*
 * Opens, saves and ends the panel's editors in coroutines, which pause at dialogs, disk checks and
 * writes while the files shown may change. So the file list is compared again after the disk
 * checks and after the metadata write. StartEdit fills the view model and notes the start value;
 * SaveEdit parses what was typed and hands a real change to Save, which writes, judges and
 * refreshes the files. A running metadata save lives in pendingSaves, and SavingFlag takes it off
 * on each way out. That flag must be cleared before StopEdit, which leaves a saving field alone.
 */
#include "Panels/MediaInfo/MediaInfoEditManager.h"

#include "CoreDialogs/CustomConfirmDialog.h"
#include "CoreDialogs/CustomMessageDialog.h"
#include "ExportEngine/ExportCommonMessages.h"
#include "ExportEngine/ModifyMediaMetadataCommonHelper.h"
#include "Foundation/FileHelper.h"
#include "Imaging/Codecs/Worker/WorkerPool.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Panels/MediaInfo/ExportMetadataFrameChoiceDialog.h"
#include "Panels/MediaInfo/MediaInfoEditCustomFilesHelper.h"
#include "Panels/MediaInfo/MediaInfoFileRename.h"
#include "Platform/Delay.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"
#include "Session/PhotoSession.h"
#include "Storage/CustomStorageFileMediaLoader.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Window/WorkspaceAsyncOperationManager.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QTimer>

#include <set>

namespace {

/// A save that waits this long for no decoder says that it waits for the disk: a write that a disk answers takes less.
constexpr std::chrono::seconds diskWaitShownAfter{1};

} // namespace

namespace Vistaloom {
namespace {

using enum MediaInfoField;
using Helper = CanWriteMetadataFrameOrContainerType;
namespace Files = MediaInfoEditCustomFilesHelper;

const QString editWarningText =
    "There is a small chance of data loss when editing file metadata (e.g. if the file contains custom data not "
    "supported by the codec). It is recommended you have a backup before proceeding. (Note that image pixel data "
    "will remain unchanged).";

std::string Extension(const CustomFile& file) {
    return file.File()->FileType().toStdString();
}

FieldRecords OwnRecords(const CustomFile& file) {
    return {file.BasicMediaProperties().get(), file.ExtraMediaProperties().get()};
}

/// What keeps the first file that is kept from it from being written, or its folder, where the new file is committed
/// or the name changed.
FileHelper::WriteBar WhyAnyNotWritable(const std::vector<StorageFilePtr>& files) {
    using enum FileHelper::WriteBar;
    for (const StorageFilePtr& file : files)
        for (const auto bar : {FileHelper::WhyNotWritable(file.get()), FileHelper::WhyFolderNotWritable(file.get())})
            if (bar != None)
                return bar;
    return None;
}

std::vector<StorageFilePtr> StorageFiles(const CustomFileList& files) {
    std::vector<StorageFilePtr> storage;
    for (const CustomFilePtr& file : files)
        storage.push_back(file->File());
    return storage;
}

} // namespace

/// Clears a field's saving flag however its save ends, where its files are shown, and takes the save off the list of
/// those that run.
class MediaInfoEditManager::SavingFlag {
public:
    SavingFlag(MediaInfoEditManager& manager, MediaInfoField field, std::optional<PendingSaves::iterator> save = {})
        : manager(manager), field(field), save(save) {
        manager.viewModel.SetIsSaving(field, true);
    }
    ~SavingFlag() { Clear(); }
    SavingFlag(const SavingFlag&) = delete;
    SavingFlag& operator=(const SavingFlag&) = delete;

    // Called early where the editor is to be closed or used again, and once more by the
    // destructor. The second call changes nothing: the iterator then stands at end(), and without
    // a save the flag is set to false again.
    void Clear() {
        if (!save) {
            manager.viewModel.SetIsSaving(field, false);
            return;
        }
        if (*save == manager.pendingSaves.end())
            return;
        // While other files are shown, the field's flags belong to their editor and stay as they
        // are. IsShown reads the record, so it is erased last.
        if (manager.IsShown(**save)) {
            manager.viewModel.SetIsSaving(field, false);
            manager.viewModel.SetWaiting(field, WorkerWait::None);
        }
        manager.pendingSaves.erase(*save);
        *save = manager.pendingSaves.end();
    }

private:
    MediaInfoEditManager& manager;
    MediaInfoField field;
    // Empty for a rename; end() once the save has been taken off the list.
    std::optional<PendingSaves::iterator> save;
};

MediaInfoEditManager::MediaInfoEditManager(CombinedWorkspace& workspace, MediaInfoEditViewModel& viewModel,
                                           CachingCustomFileStore& fileStore, QObject* parent)
    : QObject(parent),
      workspace(workspace),
      viewModel(viewModel),
      fileStore(fileStore),
      waitingCheck(new QTimer(this)) {
    connect(&fileStore, &CachingCustomFileStore::FilesChanged, this, [this] { fileTypes.reset(); });
    waitingCheck->setInterval(250);
    connect(waitingCheck, &QTimer::timeout, this, &MediaInfoEditManager::ShowWaitingSaves);
}

MediaInfoEditManager::~MediaInfoEditManager() {
    // Stands in the destructor's body, where pendingSaves and the other members that a suspended
    // save's SavingFlag refers to still exist.
    DropTasks(this);
}

FieldContext MediaInfoEditManager::Context() const {
    return {.CanEditAltitude = viewModel.CanEditLocationAltitude()};
}

// A field can be edited only when each file type shown takes each of its keys: with two types and
// a field of two keys, all four answers must be yes.
void MediaInfoEditManager::UpdateCanEditMetadata(bool isEditingEnabled) {
    if (isEditingEnabled && !fileTypes) {
        fileTypes.emplace();
        for (const CustomFilePtr& file : fileStore.GetFiles())
            fileTypes->insert(Extension(*file));
    }
    static const std::set<std::string> none;
    // The block above has filled fileTypes whenever editing is enabled, so it can be dereferenced.
    // With editing off, the empty set makes each answer false.
    const std::set<std::string>& types = isEditingEnabled ? *fileTypes : none;
    const auto canWriteAll = [&](const std::vector<std::string_view>& keys) {
        // all_of is true for an empty set, so without the first test a panel with no files would
        // offer its fields for editing.
        return !types.empty() && std::ranges::all_of(types, [&](const std::string& extension) {
            return std::ranges::all_of(keys, [&](std::string_view key) {
                return ModifyMediaMetadataCommonHelper::CanWriteMetadataKey(extension, key).has_value();
            });
        });
    };
    viewModel.SetCanEditLocationAltitude(canWriteAll({"System.GPS.Altitude"}));
    for (const MediaInfoFieldRow& row : MediaInfoFieldRows())
        if (!row.AvailabilityKeys.empty())
            viewModel.SetCanEdit(row.Field, canWriteAll(row.AvailabilityKeys));
}

void MediaInfoEditManager::CancelAllEditing() {
    viewModel.SetIsEditing(FileName, false);
    viewModel.SetIsSaving(FileName, false);
    CancelAllOtherInfoEditing();
}

void MediaInfoEditManager::CancelAllOtherInfoEditing() {
    for (const MediaInfoFieldRow& row : MediaInfoFieldRows()) {
        if (row.Field == FileName)
            continue;
        viewModel.SetIsEditing(row.Field, false);
        viewModel.SetIsSaving(row.Field, false);
        viewModel.SetWaiting(row.Field, WorkerWait::None);
    }
    // A save that runs is not cancelled with its editor, and shows again with its files.
    ShowPendingSaves();
}

// The pointer leads into a list node and is valid until the save's SavingFlag erases it, so it
// must not be kept over a co_await.
MediaInfoEditManager::PendingSave* MediaInfoEditManager::ShownSave(MediaInfoField field) {
    const auto found = std::ranges::find_if(
        pendingSaves, [&](const PendingSave& save) { return save.Field == field && IsShown(save); });
    return found != pendingSaves.end() ? &*found : nullptr;
}

void MediaInfoEditManager::ShowPendingSaves() {
    for (const PendingSave& save : pendingSaves) {
        if (!IsShown(save))
            continue;
        viewModel.SetIsEditing(save.Field, true);
        viewModel.SetValue(save.Field, save.Typed);
        viewModel.SetIsSaving(save.Field, true);
    }
    // CancelAllOtherInfoEditing has just set the waits to None; asking now brings them back
    // without a delay of up to 250 ms until the next tick.
    ShowWaitingSaves();
}

Task<bool> MediaInfoEditManager::PromptConfirmEditMetadata() {
    CustomConfirmDialog dialog(&workspace);
    dialog.SetTitle("Warning");
    dialog.SetMessage(editWarningText);
    dialog.SetButtonTexts("OK", "Cancel");
    dialog.SetShowDoNotShowAgainOption(true);
    co_await dialog.Show(true);
    if (dialog.DoNotShowAgainResult() && workspace.Session().SavedAppSettings().ShowEditMetadataWarningDialog) {
        AppSettings settings = workspace.SettingsManager().CloneSettings();
        settings.ShowEditMetadataWarningDialog = false;
        workspace.SettingsManager().SaveSettings(std::move(settings));
    }
    co_return dialog.Result();
}

void MediaInfoEditManager::ShowReadOnlyMessageDialog(FileHelper::WriteBar bar, bool multipleFiles) {
    ShowError(&workspace, ExportCommonMessages::CannotChangeFileMessage(bar, multipleFiles));
}

Task<CustomFileList> MediaInfoEditManager::TryGetFilesToStartEdit() {
    CancelAllEditing();
    if (fileStore.GetFiles().empty())
        co_return {};
    if (!hasConfirmedEditMetadata && workspace.Session().SavedAppSettings().ShowEditMetadataWarningDialog) {
        // A yes is remembered as long as this manager lives. A no leaves the flag false, so the
        // next edit asks again unless the setting has been turned off.
        hasConfirmedEditMetadata = co_await PromptConfirmEditMetadata();
        if (!hasConfirmedEditMetadata)
            co_return {};
    }
    CustomFileList files = fileStore.GetFiles();
    if (files.empty())
        co_return files;
    if (const auto bar =
            co_await RunFirstOnPool([storage = StorageFiles(files)] { return WhyAnyNotWritable(storage); });
        bar != FileHelper::WriteBar::None) {
        ShowReadOnlyMessageDialog(bar, files.size() > 1);
        co_return {};
    }
    co_return files;
}

// Gathers one pair of records for each file and lets the row reduce them to the common value. With
// three files and a photo's frame on screen, the row sees the frame's records, then those of the
// second and third files. The early return for no files also keeps records.front() valid.
std::optional<FieldValue> MediaInfoEditManager::CurrentValue(const MediaInfoFieldRow& row,
                                                             const CustomFileList& files) const {
    if (files.empty())
        return {};
    std::vector<FieldRecords> records;
    for (const CustomFilePtr& file : files)
        records.push_back(OwnRecords(*file));
    // The frame on screen stands for its file, except in the fields of a video.
    const auto frame = row.IsVideoField ? nullptr : Files::GetCurrentlyVisibleFileFrameProperties(files, workspace);
    if (frame)
        records.front() = {frame->BasicMediaProperties.get(), frame->ExtraMediaProperties.get()};
    return row.Common(records, Context());
}

Task<bool> MediaInfoEditManager::StartEdit(MediaInfoField field) {
    if (field == FileName)
        co_return co_await StartEditFileName();
    const MediaInfoFieldRow& row = FieldRow(field);
    const CustomFileList files = co_await TryGetFilesToStartEdit();
    // The files may have changed while the disk was asked: their values would stand for the others.
    if (files.empty() || fileStore.GetFiles() != files)
        co_return false;
    viewModel.SetIsEditing(field, true);
    viewModel.SetError(field, {});
    const EditorValue value = row.ToEditor(CurrentValue(row, files), Context());
    viewModel.SetValue(field, value);
    startValues[field] = value;
    co_return true;
}

// Drops what was typed along with the editor. A save must have cleared its flag before it calls
// this, or the early return leaves the editor open.
void MediaInfoEditManager::StopEdit(MediaInfoField field) {
    if (viewModel.IsSaving(field))
        return;
    viewModel.SetIsEditing(field, false);
    viewModel.SetValue(field, {});
}

// Only asks the write to stop: Save goes on after its co_await, sees the cancelled token and
// settles the editor. A rename has no entry in pendingSaves, so for the file name this does
// nothing.
void MediaInfoEditManager::StopSave(MediaInfoField field) {
    if (PendingSave* save = ShownSave(field))
        save->Stop.Cancel();
}

void MediaInfoEditManager::ShowWaitingSaves() {
    // Only a save's own requests count: a thumbnail or a decode that waits does not hold the save up. One that has
    // waited as long for none of them waits for the disk where its files lie.
    for (const PendingSave& save : pendingSaves)
        if (save.IsWriting && IsShown(save)) {
            const WorkerWait wait = WaitOfRequest(save.Stop.Token());
            const bool isForDisk = wait == WorkerWait::None && save.SinceWriting.isValid() &&
                                   save.SinceWriting.elapsed() >= diskWaitShownAfter.count() && !save.Files.empty() &&
                                   save.Files.front()->File();
            viewModel.SetWaiting(save.Field, wait,
                                 isForDisk ? ToDisplayText(save.Files.front()->File()->Path().parent_path())
                                           : QString());
        }
}

void MediaInfoEditManager::EndSaveWrite(PendingSave& save) {
    // Must come before the count below, which would otherwise still find this save writing and
    // leave the timer running.
    save.IsWriting = false;
    if (IsShown(save))
        viewModel.SetWaiting(save.Field, WorkerWait::None);
    if (std::ranges::none_of(pendingSaves, &PendingSave::IsWriting))
        waitingCheck->stop();
}

Task<> MediaInfoEditManager::SaveEdit(MediaInfoField field) {
    if (field == FileName)
        co_return co_await SaveEditFileName();
    // A second call while the first is suspended in its write ends here, so the open editor does
    // not start the same save twice.
    if (viewModel.IsSaving(field) || !viewModel.IsEditing(field))
        co_return;
    const MediaInfoFieldRow& row = FieldRow(field);
    viewModel.SetError(field, {});
    CustomFileList files = fileStore.GetFiles();
    if (files.empty())
        co_return StopEdit(field);

    const EditorValue typed = viewModel.Value(field);
    // What the editor opened with is saved as nothing, before it is read: it may stand for values that differ.
    if (const auto start = startValues.find(field);
        row.IsUnchangedWhenTextsAre && start != startValues.end() && start->second == typed)
        co_return StopEdit(field);
    ParsedValue parsed = row.Parse(typed, Context());
    if (const QString* error = std::get_if<QString>(&parsed))
        co_return viewModel.SetError(field, *error);
    FieldValue newValue = std::get<FieldValue>(std::move(parsed));
    // Read again and not taken from the opening of the editor, since the files' properties or the
    // visible frame may have changed meanwhile. A new value that the row finds unchanged is not
    // written.
    std::optional<FieldValue> current = CurrentValue(row, files);
    if (row.IsUnchanged(newValue, current))
        co_return StopEdit(field);
    co_await Save(row, std::move(newValue), std::move(current), std::move(files));
}

// Registers the save, asks for the frame where the row has frame keys, then writes, judges and
// refreshes. The files come by value and stay the save's own, whatever the panel shows later. One
// file that passes the row's check is enough for the edit to end as saved; with none, the editor
// stays open with an error.
Task<> MediaInfoEditManager::Save(const MediaInfoFieldRow& row, FieldValue newValue, std::optional<FieldValue> current,
                                  CustomFileList files) {
    const MediaInfoField field = row.Field;
    // A std::list keeps iterators and references valid while other saves are added or erased,
    // which this save needs because it uses both across several pauses.
    const PendingSaves::iterator pending =
        pendingSaves.insert(pendingSaves.end(), {.Field = field, .Files = files, .Typed = viewModel.Value(field)});
    PendingSave& save = *pending;
    SavingFlag saving(*this, field, pending);
    const FieldContext context = Context();
    MetadataChanges changes = row.Changes(newValue, context);
    const auto succeeded = [&row, newValue](const MetadataKeySet& written) { return row.Succeeded(written, newValue); };

    if (!row.FrameKeys.empty()) {
        const auto choice =
            co_await PromptForEditMetadataFrameIndex(files, row.FrameKeys, current && !IsEmptyFieldValue(*current));
        if (choice.Cancel) {
            saving.Clear();
            co_return StopEdit(field);
        }
        changes.FrameIndex = choice.FrameIndex;
    }

    // Set only after the frame choice, so that the time the user spends in the dialog does not
    // count as waiting.
    save.IsWriting = true;
    save.SinceWriting.start();
    if (!waitingCheck->isActive())
        waitingCheck->start();
    // Read after the write to extend the error text; it may stay empty, and then the row's failure
    // text stands alone.
    const auto reason = std::make_shared<QString>();
    // The row's check turns the keys written to a file into a verdict on it: an empty text for
    // success, else the row's failure text.
    const auto outcome = co_await Files::ModifyFilesMetadata(
        workspace, files, changes,
        [succeeded, failure = row.FailureText](const MetadataKeySet& written) {
            return succeeded(written) ? QString() : failure;
        },
        save.Stop.Token(), reason);
    // Read before Clear, which erases the record that save refers to and the cancellation object
    // in it.
    const bool isGivenUp = save.Stop.IsCancellationRequested();
    EndSaveWrite(save);
    // The editor belongs to the files shown now: of others, only the files themselves change.
    const bool isShown = IsShown(save);
    // Given up, with nothing written, the editor stays open with what was typed, to be saved again. Declined when
    // asked about several files, the edit ends as a cancelled frame choice does.
    if (!outcome) {
        saving.Clear();
        if (isGivenUp || !isShown)
            co_return;
        co_return StopEdit(field);
    }
    const Files::ModifyFilesResult& result = *outcome;
    // Each file is judged by the field's own check, so that half a change never reads as saved.
    if (std::ranges::none_of(result, [&](const auto& entry) { return succeeded(entry.second); })) {
        saving.Clear();
        // With why one file failed, such as what a change would have cost it, in words the user can act on.
        if (isShown)
            viewModel.SetError(field, reason->isEmpty() ? row.FailureText : row.FailureText + " " + *reason);
        co_return;
    }

    // Takes in each file in which something was written, even one that failed the check. If A took
    // all keys, B half of them and C none, A and B are refreshed and C is left alone.
    CustomFileList changed;
    for (const auto& [file, written] : result) {
        if (written.empty())
            continue;
        // No field here touches the pixels or their colours.
        file->KeepDecodedPropertiesThroughMetadataWrite();
        changed.push_back(file);
    }
    // A change to frame 2 of a single file need not show in the file's own records, which the
    // condition below reads, so that file's data is refreshed without the condition. An unset
    // index counts as 0 and goes the other way.
    if (changes.FrameIndex.value_or(0) != 0 && files.size() == 1) {
        co_await Files::RefreshFileData(files.front(), &workspace.Media());
    } else {
        co_await Files::RefreshFilePropertiesUntilCondition(changed, [&row, newValue, context](const CustomFile& file) {
            return row.Shows(OwnRecords(file), newValue, context);
        });
    }
    UpdateOrderIfNeeded(row.Orders);
    // Asked again because the refresh is one more pause in which the files may have changed, and
    // before Clear, after which save no longer refers to a living record.
    const bool isStillShown = IsShown(save);
    saving.Clear();
    if (isStillShown)
        StopEdit(field);
}

// Finds the place to write without asking where it can: a container-only type, or the first frame
// of a frame-only type, needs no index. On frame 3 of a frame-only type that already holds a
// value, index 3 is returned at once; if it holds none, the dialog lets the user choose between
// that frame and the first.
Task<PromptForEditMetadataFrameIndexResult>
MediaInfoEditManager::PromptForEditMetadataFrameIndex(CustomFileList files, std::vector<std::string_view> keys,
                                                      bool hasExistingValueForCurrentFrame) {
    const auto frame = Files::GetCurrentlyVisibleFileFrameProperties(files, workspace);
    if (!frame)
        co_return {};
    std::uint32_t frameCount = 1;
    if (frame->ExtraPropertiesFromMediaSource)
        frameCount = frame->ExtraPropertiesFromMediaSource->FrameCount;
    else if (const auto* photo = dynamic_cast<const ExtraPhotoProperties*>(frame->ExtraMediaProperties.get());
             photo && photo->FrameCount)
        frameCount = *photo->FrameCount;
    const std::uint32_t frameIndex = frame->FrameIndex;

    // Gathers the different places the keys can go to; a key that the type cannot take adds none.
    // If the keys agree, the one entry settles the kind. With two kinds or none it stays
    // FrameOrContainer, and the dialog offers the container too.
    std::set<Helper> places;
    if (const std::string extension = Extension(*files.front()); !extension.empty())
        for (const std::string_view key : keys)
            if (const auto place = ModifyMediaMetadataCommonHelper::CanWriteMetadataKey(extension, key))
                places.insert(*place);
    Helper kind = Helper::FrameOrContainer;
    if (places.size() == 1) {
        kind = *places.begin();
        if (kind == Helper::Container || (kind == Helper::Frame && frameIndex == 0))
            co_return {};
    }
    if (hasExistingValueForCurrentFrame && kind == Helper::Frame)
        co_return {.FrameIndex = frameIndex};

    if (!frameChoiceDialog)
        frameChoiceDialog = std::make_unique<ExportMetadataFrameChoiceDialog>(&workspace);
    frameChoiceDialog->SetCurrentFrameIndex(frameIndex);
    frameChoiceDialog->SetFrameCount(frameCount);
    frameChoiceDialog->SetCanWriteContainerMetadata(kind == Helper::FrameOrContainer);
    co_await frameChoiceDialog->ShowChoice();
    // FrameIndex stays unset both for a cancel and for the first frame or container, so a caller
    // must look at Cancel to tell them apart.
    PromptForEditMetadataFrameIndexResult result{.Cancel = frameChoiceDialog->IsCanceled()};
    if (!result.Cancel && !frameChoiceDialog->IsFirstFrameOrContainerSelected())
        result.FrameIndex = frameIndex;
    co_return result;
}

void MediaInfoEditManager::UpdateOrderIfNeeded(const std::vector<OrderOption>& orders) {
    const SessionSettings& settings = workspace.Session().Settings();
    if (!settings.ReorderAfterEdit)
        return;
    using enum OrderOption;
    const OrderOption order = settings.OrderOption;
    // A write can change a file's date and size whichever field was edited, so under these four
    // orders the files are sorted again after any edit. Under another order this happens only if
    // the caller's list names it.
    const bool movesWithAnyEdit = order == DateModifiedAscending || order == DateModifiedDescending ||
                                  order == FileSizeAscending || order == FileSizeDescending;
    if (movesWithAnyEdit || std::ranges::find(orders, order) != orders.end())
        workspace.Session().UpdateOrder();
}

Task<bool> MediaInfoEditManager::StartEditFileName() {
    CancelAllEditing();
    const CustomFileList files = fileStore.GetFiles();
    if (files.size() != 1)
        co_return false;
    if (const auto bar =
            co_await RunFirstOnPool([storage = StorageFiles(files)] { return WhyAnyNotWritable(storage); });
        bar != FileHelper::WriteBar::None) {
        ShowReadOnlyMessageDialog(bar, false);
        co_return false;
    }
    // The files may have changed while the disk was asked.
    if (fileStore.GetFiles() != files)
        co_return false;
    viewModel.SetIsEditing(FileName, true);
    viewModel.SetError(FileName, {});
    viewModel.SetValue(FileName, {.Text = files.front()->File()->Name()});
    co_return true;
}

Task<> MediaInfoEditManager::SaveEditFileName() {
    if (viewModel.IsSaving(FileName) || !viewModel.IsEditing(FileName))
        co_return;
    const MediaInfoFieldRow& row = FieldRow(FileName);
    viewModel.SetError(FileName, {});
    const CustomFileList files = fileStore.GetFiles();
    if (files.size() != 1)
        co_return StopEdit(FileName);
    const CustomFilePtr file = files.front();
    const QString newName = viewModel.Value(FileName).Text;
    if (newName == file->File()->Name())
        co_return StopEdit(FileName);
    if (const QString error = MediaInfoFileRename::CheckNewName(newName, file->File()->FileType()); !error.isEmpty())
        co_return viewModel.SetError(FileName, error);

    SavingFlag saving(*this, FileName);
    const bool isRenamed =
        co_await workspace.Operations().RunFileJobAtTurn([storage = file->File(), newName](const CancellationToken&) {
            return MediaInfoFileRename::Rename(*storage, newName);
        });
    if (!isRenamed) {
        saving.Clear();
        co_return viewModel.SetError(FileName, row.FailureText);
    }
    // The cached properties were read under the old name, so they are dropped before the reload.
    file->ClearCachedFileProperties();
    if (CustomStorageFileMediaLoader* loader = file->MediaLoader()) {
        const auto owner = std::make_shared<int>();
        const CancelableDelay limit(Files::ReloadTimeLimit);
        // The reload races against ReloadTimeLimit, so that a disk that does not answer cannot
        // leave the field saving without end.
        co_await WhenAny(
            loader->LoadFileDataAndWait(
                file, CustomFilePart::BasicProperties,
                {.Owner = owner.get(), .Refresh = CustomFileDataRefreshType::Full, .WaitForRefresh = true}),
            limit.GetTask());
    }
    UpdateOrderIfNeeded(row.Orders);
    saving.Clear();
    StopEdit(FileName);
}

} // namespace Vistaloom
