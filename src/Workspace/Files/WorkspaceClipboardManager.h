#pragma once

#include "Platform/Task.h"
#include "Session/SessionRequests.h"

#include <QObject>

#include <filesystem>

class QMimeData;

namespace Vistaloom {

class CutFilesWatcher;
class IUIManagerExtra;
class PhotoSession;
class WorkspaceSelectFilesManager;
namespace DataPackage {
struct EncodedImage;
}

/// Copies and cuts files, and opens the files or the picture that are pasted or dropped. None of the tasks needs to
/// be awaited. Interface thread.
class WorkspaceClipboardManager : public QObject {
    Q_OBJECT

public:
    WorkspaceClipboardManager(IUIManagerExtra& ui, PhotoSession& session, WorkspaceSelectFilesManager& selectFiles);
    ~WorkspaceClipboardManager() override;

    /// Cut files leave the list once they have been moved away.
    void CopyFilesToClipboard(CustomFileList files, bool cut);
    /// As a file and, unless it is a video, as a picture.
    void CopyFileToClipboard(const CustomFilePtr& file);

    bool CanPaste() const;
    Task<> PasteFromClipboard();

    /// Whether a drag brings anything that can be opened.
    static bool CanAddFilesFrom(const QMimeData& data);
    /// For a drop. `data` is needed only during the call.
    Task<> AddFilesFromDataPackageView(const QMimeData& data);

Q_SIGNALS:
    void ClipboardContentChanged();

private:
    Task<> AddPaths(std::vector<std::filesystem::path> paths, bool clearClipboard);
    Task<> AddImage(DataPackage::EncodedImage image);

    IUIManagerExtra& ui;
    PhotoSession& session;
    WorkspaceSelectFilesManager& selectFiles;
    std::unique_ptr<CutFilesWatcher> cutFiles;
    mutable std::optional<bool> canPaste;
    int clipboardChangeCount = 0;
};

} // namespace Vistaloom
