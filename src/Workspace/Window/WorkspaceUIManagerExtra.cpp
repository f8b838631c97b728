/*
 * Holds the state that parts of a window share and signals its changes. It watches the top-level
 * window of the widget it is given through an event filter, and follows that window from screen to
 * screen.
 */
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace Vistaloom {

WorkspaceUIManagerExtra::WorkspaceUIManagerExtra(QObject& parent, QWidget& window)
    : QObject(&parent),
      window(*window.window()),
      hasWindowActivated(window.isActiveWindow()),
      isInFullscreenMode(window.window()->isFullScreen()) {
    // `Block` and `IsBlocked` index by the enum's value, so there is one source for each feature,
    // in order. `WindowShortcuts` must stay the last enumerator, or later ones would have no
    // source.
    for (int feature = 0; feature <= static_cast<int>(UIFeature::WindowShortcuts); ++feature)
        blocks.emplace_back([this, feature] { Q_EMIT IsBlockedChanged(static_cast<UIFeature>(feature)); });
    this->window.installEventFilter(this);
    FollowScreen();
}

CustomDeferral WorkspaceUIManagerExtra::BlockWindowKeyPressEvents(BlockWindowKeyPressEventsKeyType keyType) {
    const auto held = std::make_shared<std::vector<CustomDeferral>>();
    held->push_back(Block(UIFeature::CoreKeyPressEvents));
    if (keyType != BlockWindowKeyPressEventsKeyType::AllExceptEscapeAltFunction)
        held->push_back(Block(UIFeature::CoreEscapeKeyPressEvents));
    if (keyType == BlockWindowKeyPressEventsKeyType::All)
        held->push_back(Block(UIFeature::CoreAltFunctionKeyPressEvents));
    // One handle ends all the blocks together: three for `All`, one for
    // `AllExceptEscapeAltFunction`, two otherwise.
    return CustomDeferral([held] { held->clear(); });
}

MediaControlsInfo WorkspaceUIManagerExtra::CurrentMediaControlsInfo() {
    MediaControlsInfo info;
    // The listener fills `info` by reference during the emission, so it must be connected
    // directly. With no listener the defaults are returned.
    Q_EMIT CurrentMediaControlsInfoRequested(info);
    return info;
}

void WorkspaceUIManagerExtra::SetIsPointerOver(UIPart part, bool isOver) {
    if (isOver ? partsUnderPointer.insert(part).second : partsUnderPointer.erase(part) > 0)
        Q_EMIT PointerOverUIPartChanged();
}

void WorkspaceUIManagerExtra::SetIsMainMenuOpen(bool isOpen) {
    // A due change stays due until announced: a menu opened and closed again under one deferral is
    // still announced once at its end.
    isMainMenuChangeDue |= std::exchange(isMainMenuOpen, isOpen) != isOpen;
    AnnounceMainMenuIfDue();
}

void WorkspaceUIManagerExtra::AnnounceMainMenuIfDue() {
    if (!mainMenuDeferrals.IsDeferred() && std::exchange(isMainMenuChangeDue, false))
        Q_EMIT IsMainMenuOpenChanged();
}

void WorkspaceUIManagerExtra::FollowScreen() {
    // The native handle may not exist yet at construction, so each `Show` tries again; the unique
    // connection keeps repeated calls from adding up.
    if (const QWindow* handle = window.windowHandle())
        connect(handle, &QWindow::screenChanged, this, &WorkspaceUIManagerExtra::FollowScreen, Qt::UniqueConnection);
    if (screen == window.screen())
        return;
    if (screen)
        screen->disconnect(this);
    screen = window.screen();
    for (const auto changed : {&QScreen::logicalDotsPerInchChanged, &QScreen::physicalDotsPerInchChanged})
        connect(screen, changed, this, &WorkspaceUIManagerExtra::ScreenChanged);
    Q_EMIT ScreenChanged();
}

bool WorkspaceUIManagerExtra::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate: hasWindowActivated = true; break;
    case QEvent::WindowStateChange:
        // Minimizing and maximizing raise this event too, so only a real change of fullscreen is
        // signalled.
        if (std::exchange(isInFullscreenMode, window.isFullScreen()) != window.isFullScreen())
            Q_EMIT IsInFullscreenModeChanged();
        break;
    case QEvent::Show:
        FollowScreen();
        Q_EMIT WindowVisibilityChanged(true);
        break;
    case QEvent::Hide: Q_EMIT WindowVisibilityChanged(false); break;
    case QEvent::FontChange: Q_EMIT SystemUISettingsChanged(); break;
    default: break;
    }
    return false;
}

} // namespace Vistaloom
