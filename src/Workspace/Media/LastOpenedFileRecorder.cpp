/*
 * Records the file on show once its picture and its properties are both there, through a check
 * posted at idle priority after either arrives. Repeated triggers for the same file are dropped.
 */
#include "Workspace/Media/LastOpenedFileRecorder.h"

#include "Foundation/FileHelper.h"
#include "Platform/Dispatcher.h"
#include "Session/PhotoSession.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"

namespace Vistaloom {

LastOpenedFileRecorder::LastOpenedFileRecorder(PhotoSession& session, WorkspaceCurrentMediaManager& media)
    : QObject(&media), session(session), media(media) {
    // The picture is drawn first.
    const auto recordLater = [this] { Post(this, [this] { RecordIfDue(); }, Priority::Idle); };
    // Either signal may come last, so both lead to the same check.
    connect(&media, &WorkspaceCurrentMediaManager::CurrentlyVisibleMediaFullyLoaded, this, recordLater);
    connect(&media, &WorkspaceCurrentMediaManager::CurrentFileInfoLoaded, this, recordLater);
}

void LastOpenedFileRecorder::RecordIfDue() {
    const CustomFilePtr file = session.CurrentFile();
    // By the time this runs the session may have moved on, so the current file must also be the
    // visible one.
    if (!file || file != media.CurrentlyVisibleFile() || !file->BasicMediaProperties() || file == recorded.lock())
        return;
    // Held weakly, so remembering the file does not keep it alive.
    recorded = file;
    if (const StorageFolderPtr& folder = session.LastOpenedFolder();
        !folder || !FileHelper::IsPathInFolder(file->File()->Path(), folder->Path()))
        session.SetLastOpenedFolder(file->Folder(), false);

    // Built after the folder may have been replaced above, so that it names a folder belonging to
    // the file.
    LastOpenedItem item{.Folder = session.LastOpenedFolder(),
                        .IncludeSubfolders = session.LastOpenedFolderIncludeSubfolders(),
                        .File = file->File(),
                        .FileParent = file->Folder()};
    if (file->AddedGroup)
        item.WasOpenedAsSingleFile = file->AddedGroup == CustomFileAddedGroup::Single;
    AppSettingsManager::AppManager().UpdateLastOpenedFile(item);
}

} // namespace Vistaloom
