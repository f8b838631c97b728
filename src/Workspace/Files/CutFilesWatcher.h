#pragma once

#include "Platform/CoalescingLoop.h"
#include "Platform/FolderMonitor.h"
#include "Session/SessionRequests.h"

namespace Vistaloom {

class PhotoSession;

/// Takes cut files out of the session as they vanish from their folders. The program that pastes them tells nobody
/// when it has done so. Interface thread.
class CutFilesWatcher : public QObject {
public:
    CutFilesWatcher(QObject& parent, PhotoSession& session, CustomFileList cutFiles);

private:
    Task<> RemoveVanishedFiles();

    PhotoSession& session;
    CustomFileList files;
    FolderMonitor monitor;
    std::vector<std::shared_ptr<FolderWatch>> folders;
    bool hasStartedWatching = false;
    CoalescingLoop checks;
};

} // namespace Vistaloom
