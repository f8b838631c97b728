/*
 * Names the outputs of a run, settles where a single output goes, and brings the window up to date
 * afterwards. OutputNaming holds the run's rename choices, NameOutput turns them and one input
 * into a wanted name, and OutputNameTable then keeps the names of one run apart. DoPostExportTasks
 * starts the new reads first, then opens the outputs, and hands the tokens of the reads to
 * UpdateOrderIfNeeded, which sorts once they have ended.
 */
#include "ExportJobs/ExportCommonCustomFilesHelper.h"

#include "CoreComponents/PlainText.h"
#include "CoreDialogs/CustomConfirmDialog.h"
#include "ExportJobs/ExportJobFiles.h"
#include "Foundation/FileHelper.h"
#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Imaging/Metadata/MediaPropertiesFactory.h"
#include "Launch/AppWindowingHelper.h"
#include "Platform/Desktop/FilePicker.h"
#include "Platform/JobWork.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"
#include "Session/PhotoSession.h"
#include "Storage/CustomFile.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Files/WorkspaceSelectFilesManager.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"

#include <algorithm>
#include <climits>

namespace Vistaloom {

namespace {

QString Folded(const QString& name) {
    return name.toCaseFolded();
}

/// "x.jpg" → ("x", ".jpg"); a leading dot starts no extension.
std::pair<QString, QString> SplitExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf('.');
    // No dot gives -1 and a leading one 0, and both keep the whole name as the base. "a.tar.gz"
    // splits into "a.tar" and ".gz".
    if (dot <= 0)
        return {name, {}};
    return {name.left(dot), name.mid(dot)};
}

// An order missing from the list counts as one to sort again, so a new order that should stay put
// after an edit has to be added here.
bool IsReorderedByReadProperties(OrderOption order) {
    switch (order) {
    case OrderOption::Given:
    case OrderOption::DateTakenAscending:
    case OrderOption::DateTakenDescending:
    case OrderOption::Random:
    case OrderOption::RatingAscending:
    case OrderOption::RatingDescending: return false;
    default: return true;
    }
}

} // namespace

// With "x.jpg" given, "X.jpg" finds the key "x.jpg", counts from 0 to 1 and becomes "X (1).jpg":
// only the keys are folded, the wanted letter case stays. Each call gives a name away, so it is to
// be called once for each output.
QString OutputNameTable::Take(const QString& wanted) {
    const QString key = Folded(wanted);
    QString name = wanted;
    if (given.contains(key)) {
        const auto [base, extension] = SplitExtension(wanted);
        // Kept for each folded name, so that a further repeat goes on from the last number instead
        // of trying again from 1.
        int& number = nextNumber[key];
        do
            name = QString("%1 (%2)%3").arg(base).arg(++number).arg(extension);
        while (given.contains(Folded(name)));
    }
    // A numbered name counts as given too: a later real "x (1).jpg" becomes "x (1) (1).jpg".
    given.insert(Folded(name));
    return name;
}

bool OutputNameTable::IsTaken(const QString& name) const {
    return given.contains(Folded(name));
}

OutputNaming::OutputNaming(const ExportRenameFilesOptions& options, bool isSingleInput)
    : IsRenameOn(options.IsRenameOn),
      IsSingleInput(isSingleInput),
      SingleInputOutputFileName(options.SingleInputOutputFileNameWithExtension),
      RenameProfile(options.RenameProfile.value_or(ExportRenameProfile::Default())),
      InitialCounter(options.CounterCurrentOffset) {}

// A counter in neither affix changes no name, so it stays where it is. Where it moves, a run that
// starts at 5 with an increment of 1 and begins three inputs leaves 8.
bool OutputNaming::MovesCounterOn() const {
    return IsRenameOn && RenameProfile.IncreaseCounterAfterExport &&
           (RenameProfile.AddPrefix == ExportRenameAffixOption::Counter ||
            RenameProfile.AddSuffix == ExportRenameAffixOption::Counter);
}

// Takes its arguments by value, so that they live in the coroutine's frame across the waits;
// `profile` refers to that frame's `naming`. The name is neither checked for validity nor made
// unique here: the caller does both.
Task<QString> NameOutput(OutputNaming naming, std::shared_ptr<CustomFile> file,
                         std::optional<CustomExportImageFormat> format, SuggestedOutputName output, bool asJob,
                         CancellationToken cancellation) {
    const ExportRenameProfile& profile = naming.RenameProfile;
    const bool needsDates = output.IsRenameOn && (ExportRenameProfileHelper::ProfileRequiresDateTaken(&profile) ||
                                                  ExportRenameProfileHelper::ProfileRequiresDateModified(&profile));
    // Nothing is left to read when the properties are there, when a load has succeeded, or when
    // there is no storage file. The last case also keeps `File()` from being null where its path
    // is taken below.
    const bool isKnown = file->BasicMediaProperties() ||
                         file->BasicPropertiesLoadState() == CustomFileDataLoadState::Loaded || !file->File();
    ExportRenameFileProperties properties = ExportComponentRenameHelper::GetFileProperties(*file, format);
    if (needsDates && !isKnown && asJob) {
        // What the window's loader would read of it, without taking the window's turns.
        const BasicMediaProperties read =
            co_await RunOnPool([path = file->File()->Path(), isVideo = file->IsVideo(), cancellation] {
                const JobWork asAJob;
                BasicMediaProperties dates;
                PropertyKeyList keys = isVideo ? MediaPropertiesFactory::BasicVideoPropertiesKeys()
                                               : MediaPropertiesFactory::BasicPhotoPropertiesKeys();
                // Added to the basic keys because a missing date taken falls back to the date
                // modified.
                keys.push_back(PropertyKeys::DateModified);
                try {
                    MediaPropertiesFactory::LoadBasicMediaPropertiesFromDictionary(
                        ReadMediaProperties(path, keys, cancellation), dates, isVideo);
                } catch (const std::exception&) {
                    // A file that cannot be read has no dates to name it by.
                }
                return dates;
            });
        properties.FileDateTaken = read.DateTaken;
        properties.FileDateModified = read.DateModified;
    } else if (needsDates && !isKnown && file->MediaLoader()) {
        // Its address is an owner key that no other load shares, so it has to live until the wait
        // ends.
        const auto owner = std::make_shared<char>();
        co_await file->MediaLoader()->LoadFileDataAndWait(
            file, CustomFilePart::BasicProperties,
            {.Owner = owner.get(), .Priority = CustomFileLoadDataPriority::High});
        properties = ExportComponentRenameHelper::GetFileProperties(*file, format);
    }
    co_return ExportComponentRenameHelper::GetSuggestedOutputFileName(profile, properties, output);
}

namespace ExportCommonCustomFilesHelper {

Task<std::optional<std::filesystem::path>> PickSingleOutputFile(CombinedWorkspace* workspace, QString suggestedName,
                                                                QString extension) {
    FilePickerOptions options{.SettingsIdentifier = "MainPicker",
                              .CommitButtonText = "Save",
                              .SuggestedStartLocation = PickerStartLocation::ShownFileFolder,
                              .SuggestedFileName = suggestedName.toStdString()};
    options.FileTypes.push_back(
        {QString::fromStdString(FileTypeHelper::GetCustomFileExtensionName(extension.toStdString()).Name),
         {extension}});
    co_return co_await PickSaveFile(&workspace->Window(), std::move(options));
}

bool IsValidOutputFileName(const QString& name) {
    // Measured in UTF-8 bytes, not in characters: 200 letters "ü" take 400 bytes and are refused.
    return ExportRenameProfileHelper::IsUsableFileName(name) && name.toUtf8().size() <= NAME_MAX;
}

QString OutputFileNameText(const QString& name) {
    // Without a slash lastIndexOf gives -1, so the slice starts at 0 and is the whole name.
    // "/photos/.." ends in ".." and is quoted; "/photos/a.jpg" is shown as it is.
    const QStringView last = QStringView(name).sliced(name.lastIndexOf(u'/') + 1);
    return last.isEmpty() || last == u"." || last == u".." ? u'"' + name + u'"' : name;
}

QString InvalidOutputFileNameReason(const QString& name) {
    if (QString reason = ExportRenameProfileHelper::UnusableFileNameReason(name); !reason.isEmpty())
        return reason;
    if (name.toUtf8().size() <= NAME_MAX)
        return {};
    // No call has failed here: the error is made by hand to get the sentence for its code. The
    // length test above must match the one in IsValidOutputFileName, or a refused name would have
    // no reason.
    return ExportCommonMessages::WriteFailureReason(FileError(ENAMETOOLONG, name.toStdString()));
}

Task<bool> ConfirmReplacingExistingFile(CombinedWorkspace* workspace, std::filesystem::path folder, QString name) {
    co_return co_await ConfirmLoss(workspace, "Warning",
                                   QString("A file with the name %1 already exists in the location %2. Are you sure "
                                           "you want to overwrite it?")
                                       .arg(Isolated(name), Isolated(ToDisplayText(folder))),
                                   false);
}

Task<SingleOutputPlace> PlaceSingleOutput(CombinedWorkspace* workspace, std::filesystem::path target, QString name) {
    // Both checks of the name come before the look at the disk, so the user is not asked about
    // replacing a file that would not be written under this name.
    if (!IsValidOutputFileName(name))
        co_return SingleOutputPlace::InFolder;
    if (FileHelper::GetFileExtension(name.toStdString()).empty())
        co_return SingleOutputPlace::NoExtension;
    if (!co_await RunOnPool([target] { return ExportJobFiles::Exists(target); }))
        co_return SingleOutputPlace::AtTarget;
    co_return co_await ConfirmReplacingExistingFile(workspace, target.parent_path(), name)
        ? SingleOutputPlace::OverTarget
        : SingleOutputPlace::KeptTarget;
}

void DoPostExportTasks(CombinedWorkspace* workspace, std::shared_ptr<CustomFile> currentFileToRefresh,
                       const std::vector<StorageFilePtr>& filesToRefresh, FileLoadOwnerKey fileLoadDataOwnerKey,
                       const std::vector<StorageFilePtr>& successfulOutputFiles, bool openAfterExport) {
    if (!workspace)
        return;
    PhotoSession& session = workspace->Session();
    CustomStorageFileMediaLoader& loader = session.FileMediaLoader();
    const FileLoadOwnerKey mediaOwner = &workspace->Media();
    std::vector<RefreshFileDataForFileResult> results;
    // Gathers the results of both rounds, so that the sort at the end can wait for either.
    const auto refresh = [&](const CustomFileList& files, CustomFileLoadDataPriority priority) {
        auto done = loader.RefreshFileDataForFiles(
            files, {.Owner = fileLoadDataOwnerKey, .Priority = priority, .Refresh = CustomFileDataRefreshType::Full},
            mediaOwner);
        std::ranges::move(done, std::back_inserter(results));
    };
    if (currentFileToRefresh)
        refresh({currentFileToRefresh}, CustomFileLoadDataPriority::High);

    if (!filesToRefresh.empty()) {
        CustomFileList listed = session.GetFilesWithMatchingProperties(
            std::vector<StorageItemPtr>(filesToRefresh.begin(), filesToRefresh.end()));
        // The current file has had its own round at high priority; left in, it would be asked for
        // twice.
        std::erase_if(listed, [&](const CustomFilePtr& file) { return !file || file == currentFileToRefresh; });
        if (!listed.empty())
            refresh(listed, CustomFileLoadDataPriority::Medium);
    }

    if (openAfterExport && !successfulOutputFiles.empty()) {
        // With Never, this window selects the outputs itself and starts at the first; with another
        // choice, one new window gets all of them.
        if (session.SavedAppSettings().StartupNewWindowOption == StartupNewWindowOption::Never) {
            workspace->SelectFiles().PromptSelectFilesAndFolders(
                std::vector<StorageItemPtr>(successfulOutputFiles.begin(), successfulOutputFiles.end()),
                {.AllowIncludeSubfolders = false,
                 .DesiredCurrentFile = std::make_shared<CustomFile>(successfulOutputFiles.front())});
        } else {
            AppUnifiedLaunchOptions options{.Neighbors = UnifiedNeighboringFilesLoadOption::DoNotLoad};
            for (const StorageFilePtr& file : successfulOutputFiles)
                options.Inputs.emplace_back(StorageItemPtr(file));
            AppWindowingHelper::OpenNewWindow(options);
        }
    }

    // Only reads of the basic properties are waited for before sorting. The task is not awaited
    // here and holds the tokens by value, so it does not depend on this function's locals.
    std::vector<FileLoadDataToken> tokens;
    for (const RefreshFileDataForFileResult& result : results)
        if (result.FilePart == CustomFilePart::BasicProperties && result.Token)
            tokens.push_back(result.Token);
    UpdateOrderIfNeeded(std::move(tokens), workspace);
}

Task<> UpdateOrderIfNeeded(std::vector<FileLoadDataToken> waitForLoad, CombinedWorkspace* workspace) {
    if (!workspace || waitForLoad.empty())
        co_return;
    PhotoSession& session = workspace->Session();
    if (!session.Settings().ReorderAfterEdit || !IsReorderedByReadProperties(session.Settings().OrderOption))
        co_return;
    // Sorting before the reads have ended could still use the old properties.
    co_await session.FileMediaLoader().WaitForFileLoadDataToComplete(waitForLoad);
    co_await session.UpdateOrder();
}

} // namespace ExportCommonCustomFilesHelper

} // namespace Vistaloom
