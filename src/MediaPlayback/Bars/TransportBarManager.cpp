/*
 * Gathers pointer moves, taps, player states, settings and the state of the image into one
 * decision, whether the bar is shown. Show carries a decision out: it tells the bar, starts or
 * stops the timer and announces the change. Place does the same for the geometry. An explicit
 * choice by the user outranks pointer and timer until it is reset. The bar is null until the first
 * source arrives, so Show, UpdateTimer and Place may be called only once MakeBar has run, and
 * IsActive guards the paths that can come earlier.
 */
#include "MediaPlayback/Bars/TransportBarManager.h"

#include "CoreComponents/FocusKeyBlock.h"
#include "CoreComponents/IsPointerOverManager.h"
#include "MainImageComponent/MainImage.h"
#include "MediaPlayback/Bars/TransportBar.h"
#include "MediaPlayback/Players/MainImagePlayer.h"
#include "Session/PhotoSession.h"
#include "Theme/Theme.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QMouseEvent>

namespace Vistaloom {

namespace {

using enum ShowMediaControlsOption;

/// Above the bar, in view pixels.
constexpr double bottomEdgeReach = 30;
// A move has to exceed this in x or y to count as one.
constexpr double pointerJitter = 0.1;
// In milliseconds.
constexpr int mouseHideDelay = 800;
constexpr int tapHideDelay = 3000;

} // namespace

// The option is read through this->policy, since the parameter of that name has been moved from.
// It also needs policy to be declared before option.
TransportBarManager::TransportBarManager(CombinedWorkspace& workspace, MainImage& image, MainImagePlayer& player,
                                         TransportBarPolicy policy)
    : workspace(workspace), image(image), player(player), policy(std::move(policy)), option(this->policy.ShowOption()) {
    // The delays are checked at this step, so a bar due to go after 800 ms goes up to about 100 ms
    // later.
    hideTimer.setInterval(100);
    connect(&hideTimer, &QTimer::timeout, this, &TransportBarManager::HandleTick);
    connect(&player, &MainImagePlayer::SourceChanged, this, &TransportBarManager::HandleSourceChanged);
    connect(&workspace.Session(), &PhotoSession::SettingsChanged, this, &TransportBarManager::HandleSettingsChanged);
}

TransportBarManager::~TransportBarManager() {
    // Its last words, as it loses the pointer and the focus, would reach members that have gone.
    if (bar)
        bar->hide();
    // Members are destroyed in reverse order, and bar is declared before the timer, the clocks and
    // pointerBlocks. Left to itself it would outlive them.
    bar.reset();
}

void TransportBarManager::MakeBar() {
    bar.reset(policy.MakeBar());
    new FocusKeyBlock(*bar, workspace);
    connect(new IsPointerOverManager(*bar), &IsPointerOverManager::IsPointerOverChanged, this, [this](bool isOver) {
        // Cleared on entering too, so that blocks never pile up; leaving just releases them.
        pointerBlocks.clear();
        if (isOver) {
            pointerBlocks.push_back(workspace.BlockAutoHideCursor());
            pointerBlocks.push_back(workspace.BlockEdgeClick());
        }
        // The delay counts from the moment the pointer enters or leaves the bar, so leaving it
        // does not hide it at once.
        sinceMove.start();
        sinceTap.start();
    });
    connect(bar.get(), &TransportBar::SizeHintChanged, this, &TransportBarManager::Place);
    connect(bar.get(), &TransportBar::InViewChanged, this, &TransportBarManager::MediaControlsInViewChanged);
    connect(bar.get(), &TransportBar::PlayClicked, this, [this] {
        if (option != Always)
            Show(false, false);
    });
    connect(bar.get(), &TransportBar::ExplicitlyShownOrHidden, this, [this](bool shown) {
        explicitlyShown = shown;
        Show(shown, false);
    });

    connect(&player, &MainImagePlayer::StateChanged, this, &TransportBarManager::HandleStateChanged);
    connect(&player, &MainImagePlayer::HideControlsRequested, this, [this] {
        // The player's request yields to a choice of the user to keep the bar shown, and to
        // Always.
        if (explicitlyShown != true && option != Always)
            Show(false);
    });

    image.installEventFilter(this);
    connect(&image, &MainImage::ImageVisibleAreaMarginChanged, this, &TransportBarManager::Place);
    connect(&image, &MainImage::BackgroundStateChanged, this, [this] {
        const bool withdraws = image.BackgroundState() && image.BackgroundState()->HideControls;
        // Acts only when the value changes, as ShowAsAtFirst would otherwise discard the user's
        // choice at each change of the background state.
        if (std::exchange(isWithdrawn, withdraws) != withdraws)
            ShowAsAtFirst();
    });
    isWithdrawn = image.BackgroundState() && image.BackgroundState()->HideControls;
}

bool TransportBarManager::AreMediaControlsShown() const {
    return bar && bar->IsShown();
}

bool TransportBarManager::AreMediaControlsInView() const {
    return bar && bar->IsInView();
}

double TransportBarManager::CurrentMediaControlsHeight() const {
    // Counts a hidden bar as well, so that what is laid out above it does not move each time it
    // comes and goes.
    return IsActive() && option != Never ? bar->height() + Theme::Spacing : 0;
}

QRect TransportBarManager::ShownMediaControlsArea() const {
    return AreMediaControlsShown() ? MediaControlsPlace() : QRect();
}

QRect TransportBarManager::MediaControlsPlace() const {
    return CurrentMediaControlsHeight() > 0 ? bar->geometry() : QRect();
}

bool TransportBarManager::IsActive() const {
    return bar && player.HasSource() && !isWithdrawn;
}

bool TransportBarManager::IsBlocked() const {
    return workspace.UI().IsBlocked(UIFeature::ShowMediaControls);
}

bool TransportBarManager::FollowsPointer() const {
    return option == OnMouseMove || option == OnMouseMoveNearBottomEdge;
}

bool TransportBarManager::FollowsTaps() const {
    return option == OnTap || option == OnTapNearBottomEdge;
}

bool TransportBarManager::IsInReach(QPointF position) const {
    // With the bar's top at y 440, the two edge options accept positions from 410 downwards.
    return (option != OnMouseMoveNearBottomEdge && option != OnTapNearBottomEdge) ||
           position.y() >= bar->y() - bottomEdgeReach;
}

void TransportBarManager::ToggleMediaControls(std::optional<bool> show, bool remember) {
    // Under Never the call goes on only while a bar is still shown.
    if (!IsActive() || (option == Never && !bar->IsShown()))
        return;
    const bool target = show.value_or(!bar->IsShown());
    // A choice is remembered only where the pointer could undo it; for the other options this
    // clears any earlier one.
    explicitlyShown = remember && FollowsPointer() ? std::optional(target) : std::nullopt;
    sinceMove.start();
    sinceTap.start();
    // A block stops the bar from being shown, but not from being hidden.
    if (!target || !IsBlocked())
        Show(target);
}

void TransportBarManager::HandleTap(QPointF position) {
    // Restarted even for a tap that is then ignored, as it is still a sign of use.
    sinceMove.start();
    sinceTap.start();
    if (!IsActive() || !(option == Always || FollowsPointer() || FollowsTaps()) || !IsInReach(position))
        return;
    if (bar->IsShown() || !IsBlocked()) {
        // A tap ends a remembered choice, and pointer and timer take over again.
        explicitlyShown.reset();
        Show(!bar->IsShown() || option == Always);
    }
}

void TransportBarManager::HandleSourceChanged() {
    // Made once and then kept: when the source goes, ShowAsAtFirst hides the bar through IsActive.
    if (!bar && player.HasSource())
        MakeBar();
    if (bar)
        ShowAsAtFirst();
}

void TransportBarManager::ShowAsAtFirst() {
    explicitlyShown.reset();
    Place();
    // Under OnMouseMove a playable video that was never started shows the bar, while one that has
    // been started and is paused does not, since a move brings it up. Under the tap options a
    // paused one shows it in either case.
    const bool invitesToPlay =
        player.CanPlay() && !player.IsUnpaused() && (!player.HasBeenStarted() || !FollowsPointer());
    Show(IsActive() && !IsBlocked() && option != Never && (option == Always || invitesToPlay));
}

void TransportBarManager::HandleStateChanged() {
    // The bar tells why a video has failed, or has lost its sound, and its menu can restart the player.
    if ((image.IsShowingErrorMessage() || (bar && bar->TellsError())) && IsActive() && !IsBlocked() &&
        option != Never) {
        // For as long as a move of the pointer would show it, so that the line can be read while the video plays on.
        sinceMove.start();
        sinceTap.start();
        Show(true);
    }
    // Also needed when nothing is shown anew, because a change of state can alter whether the bar
    // waits for play.
    UpdateTimer();
}

void TransportBarManager::HandleSettingsChanged() {
    const ShowMediaControlsOption latest = policy.ShowOption();
    // The exchange stands first so that the option is stored even while no bar is active.
    if (std::exchange(option, latest) == latest || !IsActive())
        return;
    if (option == Never || option == Always)
        Show(option == Always);
    // A switch to or from Never changes the announced height and place, though the bar's size
    // stays.
    Place();
    UpdateTimer();
}

void TransportBarManager::HandlePointerMoved(QPointF position) {
    if (lastPointerPoint) {
        // Measured from the last position that counted, so a slow drift adds up: of two steps of
        // 0.06 the first is ignored and the second, at 0.12, counts.
        const QPointF moved = position - *lastPointerPoint;
        if (std::abs(moved.x()) <= pointerJitter && std::abs(moved.y()) <= pointerJitter)
            return;
    }
    lastPointerPoint = position;
    sinceMove.start();
    // An unset choice passes this test as well; only an explicit hide keeps a move from showing
    // the bar.
    if (IsActive() && FollowsPointer() && IsInReach(position) && explicitlyShown != false && !IsBlocked())
        Show(true, false);
}

void TransportBarManager::HandleTick() {
    // Use puts off hiding without restarting the clocks. When a long-open flyout closes, the next
    // tick may therefore hide the bar.
    if (!pointerBlocks.empty() || bar->IsInUse())
        return;
    // A mouse gets the short delay only under options that do not follow taps. Touch gets the long
    // one under all of them.
    const QElapsedTimer& sinceUse = FollowsTaps() ? sinceTap : sinceMove;
    const int delay = isLastInteractionMouse && !FollowsTaps() ? mouseHideDelay : tapHideDelay;
    // While the bar waits for play, UpdateTimer stops the ticking. Otherwise a pointer outside the
    // reach of an edge option hides the bar without waiting for the delay.
    if (bar->IsWaitingForPlay())
        UpdateTimer();
    else if (!sinceUse.isValid() || sinceUse.elapsed() >= delay || (lastPointerPoint && !IsInReach(*lastPointerPoint)))
        Show(false, false);
}

void TransportBarManager::Show(bool shown, bool immediate) {
    const bool wasShown = bar->IsShown();
    bar->SetShown(shown, immediate);
    // Released as soon as hiding begins, since the pointer may still rest on the fading bar.
    if (!shown)
        pointerBlocks.clear();
    UpdateTimer();
    // Announced last, when bar and timer already agree with the new state.
    if (wasShown != shown)
        Q_EMIT MediaControlsShownChanged();
}

void TransportBarManager::UpdateTimer() {
    // It runs only while it could hide the bar, so a paused video wakes nobody.
    if (!bar->IsShown() || explicitlyShown == true || !(FollowsPointer() || FollowsTaps()) || bar->IsWaitingForPlay())
        hideTimer.stop();
    else if (!hideTimer.isActive())
        hideTimer.start();
}

void TransportBarManager::Place() {
    if (player.HasSource())
        bar->PlaceIn(image.rect() - image.ImageVisibleAreaMargin().toMargins() - (QMargins() + Theme::Spacing));
    // Read after the bar has been placed, as its height may have changed. The new value is stored
    // before the signal goes out, so a slot that leads back here does not set off the same signal
    // again.
    if (const double height = CurrentMediaControlsHeight(); std::exchange(announcedHeight, height) != height)
        Q_EMIT CurrentMediaControlsHeightChanged();
    if (const QRect place = MediaControlsPlace(); std::exchange(announcedPlace, place) != place)
        Q_EMIT MediaControlsPlaceChanged();
}

bool TransportBarManager::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        Place();
    } else if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress) {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        // Qt can deliver touch as mouse events, and the device type tells them apart.
        isLastInteractionMouse = mouse.deviceType() != QInputDevice::DeviceType::TouchScreen;
        // A press only records where the pointer is. A move event that follows at the same spot
        // then counts as no move and cannot show the bar.
        if (event->type() == QEvent::MouseMove)
            HandlePointerMoved(mouse.position());
        else
            lastPointerPoint = mouse.position();
    }
    // Only watches: the image still receives each event.
    return false;
}

} // namespace Vistaloom
