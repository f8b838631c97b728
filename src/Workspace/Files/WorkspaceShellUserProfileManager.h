#pragma once

#include "Platform/AsyncLock.h"
#include "Platform/Desktop/Wallpaper.h"
#include "Session/SessionRequests.h"

#include <QObject>

namespace Vistaloom {

class IUIManager;
class PhotoSession;

/// Makes a file the desktop's background or its lock screen. The desktop is given a copy, so that the original may be
/// moved or deleted. Interface thread.
class WorkspaceShellUserProfileManager : public QObject {
    Q_OBJECT

public:
    WorkspaceShellUserProfileManager(IUIManager& ui, const PhotoSession& session);

    /// Whether the desktop can do either. It is asked once, at the first call.
    Task<bool> IsSupported();

    // These ask first if the settings say so, and tell whether the desktop took the picture.
    Task<bool> SetAsWallpaper(CustomFilePtr file) { return Set(std::move(file), Wallpaper::Target::Background); }
    Task<bool> SetAsLockScreen(CustomFilePtr file) { return Set(std::move(file), Wallpaper::Target::LockScreen); }

private:
    Task<bool> Set(CustomFilePtr file, Wallpaper::Target target);

    IUIManager& ui;
    const PhotoSession& session;
    std::optional<Task<bool>> isSupported;
    /// Keeps one request from sweeping away the copy of another.
    AsyncLock lock;
};

} // namespace Vistaloom
