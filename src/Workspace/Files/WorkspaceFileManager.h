#pragma once

#include "Platform/StorageItem.h"
#include "Platform/Task.h"
#include "Session/SessionRequests.h"

#include <QObject>

class QWidget;

namespace Vistaloom {

class IUIManagerExtra;
class PhotoSession;
class WorkspaceAsyncOperationManager;

/// What the menus do to files: delete, remove from the list, duplicate, and hand to other programs. Null records are
/// skipped, and none of the tasks needs to be awaited. Interface thread.
class WorkspaceFileManager : public QObject {
    Q_OBJECT

public:
    WorkspaceFileManager(IUIManagerExtra& ui, QWidget& window, PhotoSession& session,
                         WorkspaceAsyncOperationManager& operations);

    /// Asks if the settings say so, and always for several files. Those that stay are reported.
    Task<> ConfirmDeleteFiles(CustomFileList files);
    /// Moves them to the trash and out of the list, without a word. Gives those that went.
    Task<CustomFileList> DeleteFiles(CustomFileList files);
    Task<> ShowDeleteFileErrorDialog(CustomFileList failedFiles);
    /// The files stay on the disk.
    Task<> ConfirmRemoveFiles(CustomFileList files);

    /// Copies the file beside itself under a free name, or to a place that the user picks: always with
    /// `promptForSaveName`, and without a value when the first way fails. Gives the copy, which the caller may list.
    Task<StorageFilePtr> DuplicateFile(CustomFilePtr file, std::optional<bool> promptForSaveName = {},
                                       bool showErrorOnFailure = true);
    /// The same, and lists the copy after the file and makes it current.
    Task<> DuplicateAndShowFile(CustomFilePtr file);

    // These tell whether the desktop took the request, and say so when no program could.
    /// The desktop's chooser, or without one, the programs that the desktop has for the type, the default first.
    Task<bool> OpenFileWith(CustomFilePtr file);
    Task<bool> OpenFilesInFileExplorer(CustomFilePtr mainFile, CustomFileList otherFilesToSelect = {});
    /// The folder in the file manager, with those of its items selected.
    Task<bool> ShowInFolder(std::filesystem::path folder, std::vector<std::filesystem::path> selected);

private:
    IUIManagerExtra& ui;
    QWidget& window;
    PhotoSession& session;
    WorkspaceAsyncOperationManager& operations;
};

} // namespace Vistaloom
