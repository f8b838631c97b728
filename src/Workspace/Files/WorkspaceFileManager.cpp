/*
 * Turns commands on files into work on the disk, on the session's list and in other programs.
 * Trashing and copying run as jobs that the operations manager takes in turn, and shorter look-ups
 * run on the pool; their lambdas get copies of what they need and touch neither the session nor a
 * dialog. Deleting goes through a chain: the question, the trash job, removal from the session of
 * what went, and one message about what stayed. The jobs catch FileError themselves and tell of
 * failure by a missing position or a null copy, so the callers go by results.
 */
#include "Workspace/Files/WorkspaceFileManager.h"

#include "CoreComponents/PlainText.h"
#include "CoreDialogs/CustomConfirmDialog.h"
#include "CoreDialogs/CustomMessageDialog.h"
#include "CoreDialogs/OpenWithDialog.h"
#include "Foundation/FileHelper.h"
#include "Platform/Delay.h"
#include "Platform/Desktop/DesktopApplications.h"
#include "Platform/Desktop/Launcher.h"
#include "Platform/Desktop/Trash.h"
#include "Platform/FileError.h"
#include "Platform/Pool.h"
#include "Session/PhotoSession.h"
#include "Workspace/Files/CopyFile.h"
#include "Workspace/Files/FilePickers.h"
#include "Workspace/Window/WorkspaceAsyncOperationManager.h"

#include <unordered_set>

namespace Vistaloom {

namespace {

using Path = std::filesystem::path;

/// How soon a program that has failed to open the file ends, at the most, to be told as having failed.
constexpr std::chrono::seconds EndingAtOnce{2};

// A single file is told by its path or name, several only by their count: three files give "these
// 3 files".
QString Describe(const CustomFileList& files) {
    return files.size() == 1 ? "the file " + WithWholeName(FileHelper::GetStorageItemPathOrName(files[0]->File().get()))
                             : QString("these %1 files").arg(files.size());
}

// The noun comes with the names, so callers write only the article before it: two files give
// "files a.jpg, b.jpg", apart from what Isolated adds around each name.
QString ListNames(const std::vector<StorageFilePtr>& files) {
    QStringList names;
    for (const StorageFilePtr& file : files)
        names << Isolated(file->Name()); // Each in its own direction, a Hebrew name among Latin ones too.
    return (files.size() == 1 ? "file " : "files ") + names.join(", ");
}

} // namespace

// As a QObject child of `ui`, this object is destroyed with it at the latest. The window, the
// session and the operations are held by reference and have to outlive it and its running tasks.
WorkspaceFileManager::WorkspaceFileManager(IUIManagerExtra& ui, QWidget& window, PhotoSession& session,
                                           WorkspaceAsyncOperationManager& operations)
    : QObject(&ui), ui(ui), window(window), session(session), operations(operations) {}

Task<> WorkspaceFileManager::ConfirmDeleteFiles(CustomFileList files) {
    std::erase(files, nullptr);
    if (files.empty())
        co_return;
    // A local of the coroutine, so the slideshow stays blocked through the question, the trash job
    // and the error dialog, on whichever path the method ends.
    const auto slideshowBlock = ui.BlockSlideshowPlay();
    if ((session.Settings().DeleteConfirmation || files.size() > 1) &&
        !co_await ConfirmLoss(&ui, files.size() == 1 ? "Delete file" : "Delete files",
                              "Are you sure you want to delete " + Describe(files) +
                                  (files.size() == 1 ? "? It goes to the trash." : "? They go to the trash.")))
        co_return;

    const CustomFileList deleted = co_await DeleteFiles(files);
    // What is left after taking out the deleted records is what failed. They are compared by
    // pointer, not by path: of A, B and C with A and C deleted, B alone is reported.
    const std::unordered_set<CustomFilePtr> gone(deleted.begin(), deleted.end());
    std::erase_if(files, [&](const CustomFilePtr& file) { return gone.contains(file); });
    if (!files.empty())
        co_await ShowDeleteFileErrorDialog(std::move(files));
}

Task<CustomFileList> WorkspaceFileManager::DeleteFiles(CustomFileList files) {
    // The job answers with positions that are used as indexes into `files` below. Nulls therefore
    // have to go before the job's list is drawn up, and `files` must not change until the
    // positions have been used.
    std::erase(files, nullptr);
    const auto positions =
        co_await operations.RunFileJobAtTurn([items = StorageFilesOf(files)](CancellationToken token) {
            std::vector<std::size_t> trashed;
            // Cancelling is noticed between files, not within one. Of five files with the
            // cancellation seen before the third, the job returns those of the first two that
            // went, so what is already in the trash is still accounted for.
            for (std::size_t i = 0; i < items.size() && !token.IsCancellationRequested(); ++i) {
                // The try is inside the loop so that one file that cannot be moved does not keep
                // the later ones from their turn.
                try {
                    MoveToTrash(items[i]->Path());
                    trashed.push_back(i);
                } catch (const FileError& error) {
                    // As when Delete is pressed twice: it is gone, which is what was asked for.
                    if (error.Kind() == FileErrorKind::NotFound && !TryGetFileStatus(items[i]->Path()))
                        trashed.push_back(i);
                }
            }
            return trashed;
        });
    CustomFileList deleted;
    for (const std::size_t position : positions)
        deleted.push_back(files[position]);
    // The list follows the disk: only records whose files are gone leave the session, and a file
    // that could not be moved stays listed.
    if (!deleted.empty())
        co_await session.RemoveFiles(deleted, false);
    co_return deleted;
}

// Builds a single message: first all the names, then up to two sentences on the reasons. With
// a.jpg denied, b.jpg on a read-only file system and c.jpg without a known bar, all three are
// named, then b.jpg as read-only, then a.jpg as denied; c.jpg gets no reason.
Task<> WorkspaceFileManager::ShowDeleteFileErrorDialog(CustomFileList failedFiles) {
    std::erase(failedFiles, nullptr);
    const auto failed = StorageFilesOf(failedFiles);
    using FileHelper::WriteBar;
    // A file's own mode does not keep it from the trash; its folder's does.
    const auto bars = co_await RunOnPool([files = failed] {
        // One entry for each file, in the same order and also where nothing bars it, because the
        // loops below read bars[i] as the answer for failed[i].
        std::vector<WriteBar> bars;
        for (const StorageFilePtr& file : files)
            bars.push_back(FileHelper::WhyFolderNotWritable(file.get()));
        return bars;
    });
    QString message = "Failed to delete the " + ListNames(failed) + ".";
    // The first round gathers every bar other than a denied permission, the second the denied
    // ones. A round that finds no file adds no sentence.
    for (const bool isDenied : {false, true}) {
        std::vector<StorageFilePtr> kept;
        for (std::size_t i = 0; i < failed.size(); ++i)
            if (bars[i] != WriteBar::None && (bars[i] == WriteBar::PermissionDenied) == isDenied)
                kept.push_back(failed[i]);
        if (kept.empty())
            continue;
        const bool isOne = kept.size() == 1;
        // The files already named are not named again.
        message += " " + (kept.size() == failed.size() ? QString(isOne ? "It" : "They") : "The " + ListNames(kept));
        if (isDenied)
            message += isOne ? " cannot be changed: permission to write to its folder is denied."
                             : " cannot be changed: permission to write to their folders is denied.";
        else
            message += isOne ? " cannot be changed: its folder or file system is read-only."
                             : " cannot be changed: their folders or file systems are read-only.";
    }
    co_await ShowError(&ui, message);
}

Task<> WorkspaceFileManager::ConfirmRemoveFiles(CustomFileList files) {
    std::erase(files, nullptr);
    if (files.empty())
        co_return;
    const auto slideshowBlock = ui.BlockSlideshowPlay();
    const QString question = "Are you sure you want to remove " + Describe(files) + " from the current session?";
    // With the setting off, the left side is already true and the files are removed without a
    // question. The question's text is made beforehand, as the list is moved away here.
    if (!session.Settings().OtherConfirmation || co_await ConfirmLoss(&ui, "Warning", question))
        co_await session.RemoveFiles(std::move(files), true);
}

// Both ways of copying tell failure by null, which decides what comes next. Without a value for
// `promptForSaveName`, a null from the free name leads to the picker; with false it ends there;
// with true the first way is left out.
Task<StorageFilePtr> WorkspaceFileManager::DuplicateFile(CustomFilePtr file, std::optional<bool> promptForSaveName,
                                                         bool showErrorOnFailure) {
    if (!file)
        co_return nullptr;
    const Path original = file->File()->Path();
    // One job for both ways: an empty `picked` means a free name beside the original, a path means
    // that very place. The inner lambda holds both paths by value, so the job does not depend on
    // this frame.
    const auto copyTo = [this, original](std::optional<Path> picked) {
        return operations.RunFileJobAtTurn([original, picked](CancellationToken token) -> StorageFilePtr {
            try {
                if (!picked)
                    return StorageFile::FromPath(CreateUnderFreeName(original, [&](const Path& path) {
                        // If another program takes the name between its choice and the copy, the
                        // copy fails instead of overwriting that file.
                        CopyFile(original, path, NameCollisionOption::FailIfExists, token);
                    }));
                // The user may pick the original itself, perhaps by another path. Replacing the
                // existing file would then write over the very file that is being read, so this
                // counts as a failure before the copy starts.
                const auto existing = TryGetFileStatus(*picked);
                if (existing && existing->IsSameItem(GetFileStatus(original)))
                    return nullptr;
                CopyFile(original, *picked, NameCollisionOption::ReplaceExisting, token);
                return StorageFile::FromPath(*picked);
            } catch (const FileError&) {
                return nullptr;
            }
        });
    };

    StorageFilePtr copy;
    if (promptForSaveName != true)
        copy = co_await copyTo({});
    if (!copy && promptForSaveName != false) {
        const auto picked = co_await FilePickers::PickPlaceForDuplicate(&window, original);
        // Dismissing the picker is the user's choice and no failure, so the method ends here,
        // ahead of the error message.
        if (!picked)
            co_return nullptr;
        copy = co_await copyTo(picked);
    }
    // The message is not awaited: the caller gets its null while the message may still be open.
    if (!copy && showErrorOnFailure)
        ShowError(&ui, "Failed to duplicate the file.");
    co_return copy;
}

Task<> WorkspaceFileManager::DuplicateAndShowFile(CustomFilePtr file) {
    const StorageFilePtr copy = co_await DuplicateFile(file);
    if (!copy)
        co_return;
    // Watching may have listed it already.
    CustomFileList listed = session.GetFilesWithMatchingProperties({copy});
    // Inserting is only for a copy that the session does not list yet; otherwise it would be
    // listed twice. `file` is given as the one to insert it after.
    if (listed.empty())
        listed = co_await session.InsertFiles({file}, {std::make_shared<CustomFile>(copy)}, {.UpdateOrder = true});
    if (listed.empty())
        co_return;
    session.SetCurrentFile(listed.front(), !session.SelectedFiles().empty());
    ui.ToggleMainMenu(true);
}

// Tries the desktop's chooser first and turns to a dialog of its own only when there is none.
// Declining in either gives false without a message, while a missing program or a failed start
// gives false with one.
Task<bool> WorkspaceFileManager::OpenFileWith(CustomFilePtr file) {
    if (!file)
        co_return false;
    const Path path = file->File()->Path();
    switch (co_await Launcher::OpenWithChooser(path)) {
    case Launcher::ChooserOutcome::Opened: co_return true;
    case Launcher::ChooserOutcome::Declined: co_return false;
    case Launcher::ChooserOutcome::Unavailable: break;
    }
    // Without the desktop's chooser, the programs that the desktop lists for the type, to choose from here.
    std::vector<DesktopApplications::Application> programs =
        co_await RunOnPool([path] { return DesktopApplications::For(path); });
    if (programs.empty()) {
        ShowError(&ui, "No program to open this file was found.");
        co_return false;
    }
    OpenWithDialog dialog(&ui, file->File()->Name(), std::move(programs));
    co_await dialog.Show();
    if (!dialog.Result())
        co_return false;
    // Copied out of the dialog, and copied again into the lambda, so that the pool works on
    // nothing that the dialog owns.
    const DesktopApplications::Application program = *dialog.Result();
    const auto started = co_await RunOnPool([program, path] { return DesktopApplications::Start(program, path); });
    if (!started) {
        ShowError(&ui, "Failed to start " + Isolated(program.Name) + ".");
        co_return false;
    }
    // A program that cannot open the file may say so only by ending at once with an error, as a script or a program
    // without a window of its own does: that is told here. What it does once it runs is its own.
    if (started->Ended) {
        const CancelableDelay patience(EndingAtOnce);
        co_await WhenAny(*started->Ended, patience.GetTask());
        // The result is read only once the program has ended; one still running after the wait
        // counts as status 0. So an end with status 3 within the two seconds is reported, while an
        // end with 0 or a longer run counts as opened.
        if (const int status = started->Ended->IsCompleted() ? started->Ended->Result() : 0; status != 0) {
            ShowError(&ui, QString("%1 did not open %2: it ended at once, with exit status %3.")
                               .arg(Isolated(program.Name), Isolated(file->File()->Name()))
                               .arg(status));
            co_return false;
        }
    }
    co_return true;
}

// Narrows the selection to one folder before handing it on: for /p/a.jpg with /p/b.jpg and
// /p/sub/c.jpg, the folder is /p and the selection a.jpg and b.jpg.
Task<bool> WorkspaceFileManager::OpenFilesInFileExplorer(CustomFilePtr mainFile, CustomFileList otherFilesToSelect) {
    if (!mainFile)
        co_return false;
    const Path main = mainFile->File()->Path();
    const Path folder = main.parent_path();
    std::vector<Path> selected;
    for (const CustomFilePtr& other : otherFilesToSelect) {
        // For a file in any other folder, even one below this, file managers would open another window.
        if (other && other->File()->Path().parent_path() == folder)
            selected.push_back(other->File()->Path());
    }
    // The main file is always selected. It goes to the front unless the others already contain it;
    // then it keeps its place and is not there twice.
    if (std::ranges::find(selected, main) == selected.end())
        selected.insert(selected.begin(), main);
    co_return co_await ShowInFolder(folder, std::move(selected));
}

// The message for a failed request is shown here, which is why OpenFilesInFileExplorer passes the
// result on without one of its own.
Task<bool> WorkspaceFileManager::ShowInFolder(Path folder, std::vector<Path> selected) {
    if (co_await Launcher::ShowInFolder(std::move(folder), std::move(selected)))
        co_return true;
    ShowError(&ui, "No program to show the folder was found.");
    co_return false;
}

} // namespace Vistaloom
