#pragma once

#include "Platform/CoalescingLoop.h"
#include "Session/SessionRequests.h"

#include <QObject>

namespace Vistaloom {

class IUIManagerExtra;
class PhotoSession;
class WorkspaceCurrentMediaManager;

/// The files beside the current one whose media a window keeps loaded: at most two, the next and then the previous.
CustomFileList GetFilesToPreload(const PhotoSession& session, const IUIManagerExtra& ui);

/// Keeps the media of the files beside the current one loaded, and of no others. It works when the window is idle, and
/// its cost does not depend on the length of the list. Interface thread.
class NeighborPreloader : public QObject {
    Q_OBJECT

public:
    NeighborPreloader(const IUIManagerExtra& ui, PhotoSession& session, WorkspaceCurrentMediaManager& media);

    /// At most two files: the next, and then the previous.
    CustomFileList GetFilesToPreload() const;
    /// Does nothing until the current file is shown in full, so that it never competes with that.
    void PreloadNextPreviousImagesIfNeeded();
    /// Has the next round ask the loader again, even for the same files.
    void ForgetLastRound() { lastRound.clear(); }
    void CancelLoadingNotNeededImages();
    void UnloadNotNeededImages();

Q_SIGNALS:
    /// The neighbours' media is loaded already, or has been asked for.
    void RoundCompleted();

private:
    bool CanPreload() const;
    CustomFileList NeededFiles() const;
    Task<> Preload();

    const IUIManagerExtra& ui;
    PhotoSession& session;
    const WorkspaceCurrentMediaManager& media;
    CustomFileList lastRound;
    CoalescingLoop rounds;
};

} // namespace Vistaloom
