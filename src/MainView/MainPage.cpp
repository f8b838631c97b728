/*
 * Builds a window's content and ties its parts together. The constructor makes the workspace, then
 * the parts that refer to it, connects them, sizes the page and finally starts the session. From
 * then on the window's resizes come in through an event filter, size wishes of child widgets
 * through layout requests, and theme or settings changes through the workspace's signals. The
 * destructor undoes this in a fixed order: signals first, then the ties to the window, then the
 * parts, while the workspace still exists.
 */
#include "MainView/MainPage.h"

#include "CoreComponents/ViewModels/MainShellUICommonViewModel.h"
#include "MainFlyouts/Bar/MainViewMenu.h"
#include "MainFlyouts/Bar/MainViewMenuManager.h"
#include "MainFlyouts/Context/MainContextMenu.h"
#include "MainFlyouts/MainViewFlyoutManager.h"
#include "MainView/Image/MainViewImageContainerWrapper.h"
#include "MainView/Image/MainViewMainImageManager.h"
#include "MainView/Input/ImageTapHandler.h"
#include "MainView/Input/MainViewKeyPressManager.h"
#include "MainView/Input/PageCursor.h"
#include "MainView/Launch/MainViewLaunchSessionLoader.h"
#include "MainView/MainPageLayout.h"
#include "MainView/Managers/MainShellUICommonViewModelManager.h"
#include "MainView/Managers/MainViewDialogManager.h"
#include "MainView/Managers/MainViewOverlayManager.h"
#include "MainView/Managers/MainViewPanelManager.h"
#include "Platform/GeometryQt.h"
#include "Settings/Model/SessionSettings.h"
#include "Theme/Checkerboard.h"
#include "Theme/Theme.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Files/WorkspaceClipboardManager.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QDropEvent>
#include <QPainter>

namespace Vistaloom {

/// Each is made after those that it uses, and goes before them.
struct MainPage::Parts {
    MainPage& Page;
    // Has to stay ahead of the managers, whose initializers read it. It refers to the page's
    // workspace, so that must exist before the parts are made.
    const WindowContext Context = Page.Context();

    MainShellUICommonViewModelManager ShellState{Context.Workspace};
    MainViewImageContainerWrapper ImageContainer{Context, Page};
    MainViewOverlayManager Overlays{Context, ImageContainer};
    MainViewMenu Menu{Context, Page};
    MainViewMenuManager MenuManager{Context.Workspace, Menu};
    MainViewFlyoutManager Flyouts{Context, Menu.GetMainFlyoutTargets()};
    MainContextMenu ContextMenu{Context};
    MainViewPanelManager Panels{Context, Page};
    MainViewDialogManager Dialogs{Context, Page};
    MainPageLayout Layout{Context, Page, ImageContainer, Panels};
    MainViewKeyPressManager Keys{Context};
    PageCursor Cursor{Context.Workspace, ImageContainer};
    // The page is also its QObject parent. That causes no second deletion, because the parts go in
    // the page's destructor, before QObject deletes the remaining children.
    MainViewLaunchSessionLoader Loader{Context.Workspace, Page};
};

MainPage::MainPage(FeatureRegistry features, AppLaunchOptions launchOptions, QWidget& window)
    : QWidget(&window), features(std::move(features)), workspace(std::make_unique<CombinedWorkspace>(window)) {
    // Qt no longer clears the background, so paintEvent has to fill the whole exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    // A click on the picture takes the keys back from whatever control has them, and so does a control, dialog or
    // panel that lets go of them: it hands them to the window, whose focus is the page's.
    setFocusPolicy(Qt::ClickFocus);
    window.setFocusProxy(this);
    parts.reset(new Parts{*this});

    // Connected before the first arrangement, since the layout emits the area just when it changes
    // and a later listener would miss the first one.
    connect(&parts->Layout, &MainPageLayout::MenuAreaChanged, &parts->Menu, &MainViewMenu::SetArea);
    connect(&parts->ImageContainer.Taps(), &ImageTapHandler::ContextMenuRequested, this,
            [this](QPoint position) { parts->ContextMenu.Show(parts->ImageContainer.Viewport(), position); });
    const auto applyTheme = [this] { Theme::Apply(*parentWidget(), workspace->Shell().IsDarkTheme()); };
    connect(&workspace->Shell(), &UICoreViewModel::ThemeChanged, this, applyTheme);
    // The resolution matters as well as the settings, because the checkerboard brush is made for
    // the device pixel ratio.
    connect(&workspace->Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this, [this](ViewUpdates updates) {
        if (updates.Concerns({ViewUpdateType::Settings, ViewUpdateType::ViewDpi}))
            UpdateBackground();
    });
    connect(&workspace->Navigation(), &WorkspaceMediaNavigationManager::SlideshowEnded, this, [this] {
        if (workspace->Settings().SlideshowEndOption == SlideshowEndOption::ShowMainMenu)
            workspace->ToggleMainMenu(true);
    });
    window.installEventFilter(this);

    // The signals above tell of later changes, so the present theme, background and size are
    // applied once by hand.
    applyTheme();
    UpdateBackground();
    FillWindow();
    show();
    setFocus();
    // Comes last, because the session changes the view mode and the menu, which the connected
    // parts have to follow. The task is not awaited, so the constructor can return while files are
    // still being listed.
    parts->Loader.StartSession(std::move(launchOptions));
}

MainPage::~MainPage() {
    // What the parts let go of as they go, such as their blocks, must not reach those that have gone before them.
    for (QObject* manager : workspace->findChildren<QObject*>())
        manager->blockSignals(true);
    // findChildren gives the descendants but not the workspace itself.
    workspace->blockSignals(true);
    // Taken off before the parts go, since a resize of the window would otherwise reach
    // FillWindow, which uses them.
    parentWidget()->removeEventFilter(this);
    // Another widget may have become the proxy by now, and its claim is left alone.
    if (parentWidget()->focusProxy() == this)
        parentWidget()->setFocusProxy(nullptr);
    dispatcher.ShutDown();
    // reset() clears the pointer before it deletes, so a layout request that arrives meanwhile
    // finds no parts in event() and is skipped.
    parts.reset();
}

MainImage& MainPage::CurrentImage() const {
    return parts->ImageContainer.Images().CurrentImage();
}

// The geometry is set first because size() is read from it. The layout follows the shell's signal
// about the container, not the page's own resize.
void MainPage::FillWindow() {
    setGeometry(parentWidget()->rect());
    parts->ShellState.SetMainContainerSize(FromQt(QSizeF(size())));
}

void MainPage::UpdateBackground() {
    MainShellUICommonViewModel& shell = workspace->Shell();
    const QColor color = QColor::fromRgb(shell.MainBackgroundColor().ToArgb());
    const bool isCheckered = workspace->Settings().BackgroundCheckerboard;
    const QBrush brush = isCheckered ? CheckerboardBackgroundBrush(color, devicePixelRatio()) : QBrush(color);
    // An unchanged brush ends here, which spares a repaint of the page for settings that have
    // nothing to do with the background.
    if (brush == shell.OuterContainerBackgroundBrush())
        return;
    shell.SetOuterContainerBackgroundBrush(brush);
    update();
}

bool MainPage::event(QEvent* event) {
    // A panel or the thumbnails would like another size.
    if (event->type() == QEvent::LayoutRequest && parts)
        parts->Layout.Arrange();
    return QWidget::event(event);
}

bool MainPage::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Resize)
        FillWindow();
    // Otherwise Qt gives the focus to the first button when the window is next activated.
    if (event->type() == QEvent::WindowDeactivate && !parentWidget()->focusWidget())
        setFocus();
    // The window still has to handle the events that are watched here.
    return false;
}

void MainPage::paintEvent(QPaintEvent* event) {
    QPainter(this).fillRect(event->rect(), workspace->Shell().OuterContainerBackgroundBrush());
}

// Returning without accepting refuses the drag, and Qt then delivers no drop for it.
void MainPage::dragEnterEvent(QDragEnterEvent* event) {
    // Never a move, after which the source would delete the files.
    if (!event->possibleActions().testFlag(Qt::CopyAction) || workspace->UI().IsBlocked(UIFeature::DropFiles) ||
        !WorkspaceClipboardManager::CanAddFilesFrom(*event->mimeData()))
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void MainPage::dropEvent(QDropEvent* event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Asked again, because dropping may have been blocked since the drag entered. The drop is then
    // still answered as a copy, but nothing is added.
    if (!workspace->UI().IsBlocked(UIFeature::DropFiles))
        workspace->Clipboard().AddFilesFromDataPackageView(*event->mimeData());
}

} // namespace Vistaloom
