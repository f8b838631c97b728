#pragma once

#include "Session/SessionRequests.h"

#include <QObject>

namespace Vistaloom {

class PhotoSession;
class WorkspaceCurrentMediaManager;

/// Tells the application of each file that a window has shown, for the lists of recent files and for the next start.
/// Interface thread.
class LastOpenedFileRecorder : public QObject {
public:
    LastOpenedFileRecorder(PhotoSession& session, WorkspaceCurrentMediaManager& media);

private:
    void RecordIfDue();

    PhotoSession& session;
    const WorkspaceCurrentMediaManager& media;
    std::weak_ptr<CustomFile> recorded;
};

} // namespace Vistaloom
