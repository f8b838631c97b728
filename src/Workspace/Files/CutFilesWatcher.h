#pragma once

#include "Platform/CoalescingLoop.h"
#include "Session/SessionRequests.h"

#include <QFileSystemWatcher>

namespace Vistaloom {

class PhotoSession;

/// Takes cut files out of the session as they vanish from their folders. The program that pastes them tells nobody
/// when it has done so. Interface thread.
class CutFilesWatcher : public QObject {
public:
    CutFilesWatcher(QObject& parent, PhotoSession& session, CustomFileList files);

private:
    Task<> RemoveVanishedFiles();

    PhotoSession& session;
    CustomFileList files;
    QFileSystemWatcher folders;
    CoalescingLoop checks;
};

} // namespace Vistaloom
