/*
 * Decides whether a loading graphic should show, working it out afresh from session and media at
 * each signal. A slow picture gets a grace period, after which the timer runs the same decision
 * again.
 */
#include "Workspace/Media/LoadingIndicator.h"

#include "Session/PhotoSession.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"

namespace Vistaloom {

LoadingIndicator::LoadingIndicator(const PhotoSession& session, WorkspaceCurrentMediaManager& media)
    : QObject(&media), session(session), media(media) {
    delay.setSingleShot(true);
    delay.setTimerType(Qt::PreciseTimer);
    connect(&delay, &QTimer::timeout, this, &LoadingIndicator::Update);
    for (const auto changed : {&PhotoSession::SessionStarted, &PhotoSession::IsLoadingSessionChanged,
                               &PhotoSession::StorageFilesLoadedOrFiltered})
        connect(&session, changed, this, &LoadingIndicator::Update);
    connect(&media, &WorkspaceCurrentMediaManager::IsLoadingCurrentImageChanged, this, &LoadingIndicator::Update);
    connect(&media, &WorkspaceCurrentMediaManager::CurrentlyVisibleMediaChanged, this, &LoadingIndicator::Update);
}

void LoadingIndicator::Update() {
    // A pending timer belongs to an earlier decision, and could otherwise fire after loading has
    // ended.
    delay.stop();
    const bool isBusy = session.IsLoadingFiles() || session.IsOrderingFiles() || session.IsLoadingSession();
    // With nothing to look at, the graphic shows without delay.
    if (!session.HasSessionStarted() || (isBusy && !media.CurrentlyVisibleFile()))
        return SetShown(true);
    if (!media.IsLoadingCurrentImage())
        return SetShown(false);

    const auto now = std::chrono::steady_clock::now();
    const auto changed = media.PictureChangedTime();
    const TimeSpan left =
        TimeSpan::FromSeconds(session.Settings().ImageLoadingIconDelay) - (now - changed.value_or(now));
    // With a delay of 1 s and 300 ms gone, the timer is set to 701 ms; the extra one keeps it from
    // firing just short. Waits over an hour are cut, and Update then sets the rest.
    if (!changed || left <= TimeSpan())
        SetShown(true);
    else
        delay.start(std::min(left.ToMilliseconds() + std::chrono::milliseconds(1), {std::chrono::hours(1)}));
}

void LoadingIndicator::SetShown(bool value) {
    if (std::exchange(isShown, value) != value)
        Q_EMIT ShouldShowLoadingGraphicChanged();
}

} // namespace Vistaloom
