#pragma once

#include "Launch/ScriptableAppLaunchOptions.h"
#include "Platform/Task.h"

#include <QObject>

namespace Vistaloom {

class IUIManagerExtra;
class PhotoSession;
class WorkspaceCombinedEventsManager;

/// Clears a window's session on request, and trims its work when the machine sleeps or the program ends. For the
/// session's own events, connect to the session. Interface thread.
class WorkspaceSessionManager : public QObject {
    Q_OBJECT

public:
    WorkspaceSessionManager(IUIManagerExtra& ui, PhotoSession& session, WorkspaceCombinedEventsManager& events);

    /// Asks first, if the settings say so.
    Task<> ConfirmClearSession();
    Task<> ClearSessionDirect();

    /// What the window was launched with, if that was a command line or a link.
    std::optional<ScriptableAppLaunchOptions> StoredScriptableAppLaunchOptions;

private:
    void TrimLoadedData();

    IUIManagerExtra& ui;
    PhotoSession& session;
    WorkspaceCombinedEventsManager& events;
};

} // namespace Vistaloom
