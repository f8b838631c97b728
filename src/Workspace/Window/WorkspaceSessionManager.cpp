/*
 * Empties the session, with or without a question first, and sheds loaded data when the program is
 * suspended or exits. Confirmed clearing ends in the same direct path, which gathers the view
 * updates under one deferral. Results of media loading are passed on to the window as possible
 * changes in memory use.
 */
#include "Workspace/Window/WorkspaceSessionManager.h"

#include "CoreComponents/Contracts/IUIManagerExtra.h"
#include "CoreDialogs/CustomConfirmDialog.h"
#include "Session/PhotoSession.h"
#include "Workspace/WorkspaceCombinedEventsManager.h"

namespace Vistaloom {

WorkspaceSessionManager::WorkspaceSessionManager(IUIManagerExtra& ui, PhotoSession& session,
                                                 WorkspaceCombinedEventsManager& events)
    : QObject(&ui), ui(ui), session(session), events(events) {
    connect(&ui, &IUIManager::ApplicationSuspendingOrExiting, this, &WorkspaceSessionManager::TrimLoadedData);
    connect(&session.FileMediaLoader(), &CustomStorageFileMediaLoader::FileDataPartiallyLoaded, this,
            [&ui](const CustomFileDataLoadResultExtra& result) {
                // A failed load counts too, unless the file was not found.
                if (result.File && result.FilePart == CustomFilePart::Media && !result.IsUnchanged &&
                    result.Error != CustomMediaIOError::NotFound)
                    Q_EMIT ui.SignificantMemoryChangeOccurred({});
            });
}

Task<> WorkspaceSessionManager::ConfirmClearSession() {
    if (!session.CanClearExtendedSession())
        co_return;
    // Lives in the coroutine's frame, so the slideshow stays blocked while the question is open
    // and until the clearing has ended.
    const auto slideshowBlock = ui.BlockSlideshowPlay();
    if (!session.Settings().OtherConfirmation ||
        co_await ConfirmLoss(
            &ui, "Warning",
            "This will remove all files from the current session and remove any folder contents change "
            "watchers (if enabled). Are you sure you want to continue?"))
        co_await ClearSessionDirect();
}

Task<> WorkspaceSessionManager::ClearSessionDirect() {
    // The window refreshes once, when everybody has dealt with the empty list.
    const auto refresh = std::make_shared<CustomDeferral>();
    co_await session.ClearSession([this, refresh] { *refresh = events.DeferViewUpdated(); });
    // Raised while the deferral is still held; after `Dispose` it would be an update of its own.
    events.InvokeViewUpdated({ViewUpdateType::All});
    refresh->Dispose();
}

void WorkspaceSessionManager::TrimLoadedData() {
    session.FileMediaLoader().CancelAllFileDataLoading();
    // With no current file, loading is cancelled but nothing is unloaded.
    if (const CustomFilePtr current = session.CurrentFile()) {
        session.FileMediaLoader().UnloadMediaIfNotInList({current});
        session.UnloadEffectAssetsForFilesNotInList({current});
    }
}

} // namespace Vistaloom
