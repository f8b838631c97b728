/*
 * Moves files and pictures between the session and the system clipboard. Copying puts file paths
 * or a picture on it, and a cut also starts a watcher that follows the files. Pasting splits by
 * content: paths are looked up on the pool and handed to the select files manager, while bare
 * image data is first written to a file in the app's temporary folder. Each clipboard change drops
 * the cached paste answer and raises a counter, by which a running paste can tell whether the
 * clipboard is still the one it read.
 */
#include "Workspace/Files/WorkspaceClipboardManager.h"

#include "CoreComponents/Contracts/IUIManagerExtra.h"
#include "CoreDialogs/DelayedCancelDialog.h"
#include "Imaging/Codecs/ImageContainerFormat.h"
#include "Imaging/Codecs/MediaInput.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Imaging/Encoders/TranscodeImage.h"
#include "Platform/Desktop/DataPackage.h"
#include "Platform/FileCommit.h"
#include "Platform/Pool.h"
#include "Session/PhotoSession.h"
#include "Settings/Files/AppTemporaryFileManager.h"
#include "Workspace/Files/CopyFile.h"
#include "Workspace/Files/CutFilesWatcher.h"
#include "Workspace/Files/ImageFileMimeData.h"
#include "Workspace/Files/WorkspaceSelectFilesManager.h"

#include <QClipboard>
#include <QGuiApplication>

namespace Vistaloom {

namespace {

using Path = std::filesystem::path;

QClipboard& Clipboard() {
    return *QGuiApplication::clipboard();
}

/// Keeps the bytes as they are, unless they are of no known type or are a BMP. Null when that fails. Blocks.
StorageItemPtr WriteImage(DataPackage::EncodedImage image, const Path& folder) {
    try {
        const MediaInput input = MediaInput::FromBytes(image.Bytes);
        const auto* type = FileTypeHelper::GetCanonicalFileExtensionForMimeType(image.MimeType.toStdString());
        // A known MIME type decides the extension. Otherwise the format found in the bytes does.
        std::string_view extension =
            type ? type->CanonicalExtension : GetDefaultFileExtensionForFormat(GetImageContainerFormat(input));
        // The extension and the bytes change together, so that the name matches the content: a BMP
        // is written as PNG data under ".png".
        if (extension.empty() || extension == ".bmp") {
            extension = ".png";
            image.Bytes = TranscodeImage(input, TranscodeFormat::Png);
        }
        // Two pictures stamped with the same millisecond get different names, the second ending in
        // " (2)". FailIfExists is what makes CreateUnderFreeName() move on to the next number
        // instead of replacing a file.
        return StorageFile::FromPath(
            CreateUnderFreeName(folder / TimeStampedName("copied-data-", extension), [&](const Path& path) {
                CommitFile(path, image.Bytes, NameCollisionOption::FailIfExists);
            }));
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

} // namespace

WorkspaceClipboardManager::WorkspaceClipboardManager(IUIManagerExtra& ui, PhotoSession& session,
                                                     WorkspaceSelectFilesManager& selectFiles)
    : QObject(&ui), ui(ui), session(session), selectFiles(selectFiles) {
    // The cache is dropped before the signal goes out, so a listener that calls CanPaste() gets an
    // answer for the new content.
    connect(&Clipboard(), &QClipboard::dataChanged, this, [this] {
        canPaste.reset();
        ++clipboardChangeCount;
        Q_EMIT ClipboardContentChanged();
    });
}

WorkspaceClipboardManager::~WorkspaceClipboardManager() = default;

void WorkspaceClipboardManager::CopyFilesToClipboard(CustomFileList files, bool cut) {
    std::erase(files, nullptr);
    if (files.empty())
        return;
    std::vector<Path> paths;
    for (const CustomFilePtr& file : files)
        paths.push_back(file->File()->Path());
    using DataPackage::Operation;
    // The clipboard takes ownership of the data, hence release().
    Clipboard().setMimeData(DataPackage::FromFiles(paths, cut ? Operation::Cut : Operation::Copy).release());
    // A new cut replaces the watcher of the previous one. The list can be moved only now, as the
    // paths have been taken from it.
    if (cut)
        cutFiles = std::make_unique<CutFilesWatcher>(*this, session, std::move(files));
}

// Videos go as files only. A null file also takes that way, where it is erased and the clipboard
// stays untouched.
void WorkspaceClipboardManager::CopyFileToClipboard(const CustomFilePtr& file) {
    if (file && !file->IsVideo())
        Clipboard().setMimeData(new ImageFileMimeData(file->File()->Path()));
    else
        CopyFilesToClipboard({file}, false);
}

bool WorkspaceClipboardManager::CanAddFilesFrom(const QMimeData& data) {
    return DataPackage::HasFiles(data) || DataPackage::HasImage(data);
}

// Whether a window is active is asked on each call and not cached. Only the look at the content is
// kept, until the clipboard next changes.
bool WorkspaceClipboardManager::CanPaste() const {
    if (!ui.HasWindowActivated())
        return false;
    if (!canPaste) {
        const QMimeData* data = Clipboard().mimeData();
        canPaste = data && CanAddFilesFrom(*data);
    }
    return *canPaste;
}

// Neither this nor AddFilesFromDataPackageView() is a coroutine. Both read what they need from the
// data before they return and pass it on by value, since the clipboard owns the data and may
// replace it while the paste is still running.
Task<> WorkspaceClipboardManager::PasteFromClipboard() {
    const QMimeData* data = ui.HasWindowActivated() ? Clipboard().mimeData() : nullptr;
    if (!data)
        return {};
    if (DataPackage::RequestedOperation(*data) == DataPackage::Operation::Cut)
        return AddPaths(DataPackage::Files(*data), true);
    return AddFilesFromDataPackageView(*data);
}

Task<> WorkspaceClipboardManager::AddFilesFromDataPackageView(const QMimeData& data) {
    // A browser offers a picture together with its address, which is no file.
    if (std::vector<Path> paths = DataPackage::Files(data); !paths.empty())
        return AddPaths(std::move(paths), false);
    if (auto image = DataPackage::Image(data))
        return AddImage(std::move(*image));
    return {};
}

// With `clearClipboard`, the clipboard is emptied only if it still holds what was pasted. If the
// counter was 7 at the start and the user copies something while the items are read, it is 8
// afterwards and the new content stays.
Task<> WorkspaceClipboardManager::AddPaths(std::vector<Path> paths, bool clearClipboard) {
    const int changeCount = clipboardChangeCount;
    const BasicCancellationObject cancellation;
    DelayedCancelDialog dialog(&ui, cancellation,
                               {.Title = "Reading", .Message = "Reading items...", .CloseOnClickOutside = false});
    // Looking up a path may block, so it happens on the pool. Cancelling is noticed between two
    // paths, and the partial list is then dropped below.
    auto items = co_await RunOnPool([paths = std::move(paths), token = cancellation.Token()] {
        std::vector<StorageItemPtr> found;
        for (auto path = paths.begin(); path != paths.end() && !token.IsCancellationRequested(); ++path)
            found.push_back(TryGetStorageItem(*path));
        return found;
    });
    dialog.CancelTimerAndHide();
    // Leaving before the clipboard is cleared keeps cancelled cut files ready to be pasted again.
    if (cancellation.IsCancellationRequested())
        co_return;
    if (clearClipboard && changeCount == clipboardChangeCount)
        Clipboard().clear();
    co_await selectFiles.PromptSelectFilesAndFolders(std::move(items));
}

Task<> WorkspaceClipboardManager::AddImage(DataPackage::EncodedImage image) {
    // Asked before anything is written, so declining leaves no temporary file behind.
    const auto options = co_await selectFiles.PromptGetSelectFilesAndFoldersOptions(FileSelectionType::Files, false);
    if (!options)
        co_return;
    const StorageFolderPtr folder = co_await AppTemporaryFileManager::AppManager().GetAppTempFolder();
    if (!folder)
        co_return;
    // Decoding, encoding and writing all block, so they run on the pool. A null result means that
    // the picture could not be written, and the session is left as it is.
    if (const StorageItemPtr file = co_await RunOnPool([image, folder] { return WriteImage(image, folder->Path()); }))
        co_await selectFiles.SelectFilesAndFolders({file}, *options);
}

} // namespace Vistaloom
