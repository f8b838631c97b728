/*
 * Divides the page in one pass that starts with the thumbnails, because what they take decides the
 * room for the panels, and the panels in turn decide the image's width. The grid, the menu's area
 * and the overlay for picks follow from those results. Changes of the menu, tool, panels, scroll
 * bars, media controls, view mode or settings each ask for a new pass. The thumbnails and the
 * overlay are made on first need and then kept.
 */
#include "MainView/MainPageLayout.h"

#include "CoreComponents/IsPointerOverManager.h"
#include "CoreComponents/ViewModels/MainShellUICommonViewModel.h"
#include "MainView/Image/MainViewImageContainerWrapper.h"
#include "MainView/Image/MainViewImageScrollBarManager.h"
#include "MainView/Image/MainViewMainImageManager.h"
#include "MainView/Input/PickerBlockingOverlay.h"
#include "MainView/Managers/MainViewPanelManager.h"
#include "Theme/Theme.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Tools/WorkspaceToolsManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

namespace Vistaloom {

namespace {

using Mode = UIMediaViewModeOption;

// The least height that panels must keep for the bottom bar to push them up. Below it they reach
// down over the bar.
constexpr int MinPanelHeightWithBottomBar = 450;
constexpr int MinBottomBarHeightLimit = 50;

} // namespace

MainPageLayout::MainPageLayout(const WindowContext& context, QWidget& page, MainViewImageContainerWrapper& image,
                               MainViewPanelManager& panels)
    : context(context), page(page), image(image), panels(panels) {
    CombinedWorkspace& workspace = context.Workspace;
    const auto arrange = &MainPageLayout::Arrange;
    connect(&workspace.Shell(), &MainShellUICommonViewModel::MainMenuOrContainerLayoutChanged, this, arrange);
    connect(&workspace.Tools(), &WorkspaceToolsManager::ToolSelected, this, arrange);
    connect(&workspace.UI(), &WorkspaceUIManagerExtra::OpenPanelsChanged, this, arrange);
    connect(&image.ScrollBars(), &MainViewImageScrollBarManager::ScrollBarSizeChanged, this, arrange);
    connect(&image.Images(), &MainViewMainImageManager::CurrentMediaControlsHeightChanged, this, arrange);
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this, [this](ViewUpdates updates) {
        if (updates.Concerns({ViewUpdateType::ViewMode, ViewUpdateType::Settings}))
            Arrange();
    });
}

// Defined here, where PickerBlockingOverlay is a complete type, as the unique_ptr to it requires.
// The header just declares the class.
MainPageLayout::~MainPageLayout() = default;

void MainPageLayout::Arrange() {
    // Moving the parts can itself call for arranging, for example through a layout request or a
    // scroll bar's new size, so passes are run through this guard and not directly.
    arranging.Run([this] { ArrangeOnce(); });
}

void MainPageLayout::ArrangeOnce() {
    const Mode mode = context.Workspace.CurrentViewMode();
    const QMargins menu = context.Workspace.Shell().GetMainMenuThickness().toMargins();
    // Not the menu's margins: left is the sidebar's width, and bottom is the bottom bar's height
    // with the menu's lower margin already in it.
    const QMargins taken = ArrangeThumbnails(menu);
    // A pick puts the menu aside, but the panel that it was started from stays where it is, under the pointer.
    if (!IsPicking())
        panelMenu = menu;

    // A panel over the image ends a step above the transport bar, in a short window too, so that none of its rows
    // is hidden behind the bar and the bar not behind it. While the bar is hidden, or when it lies to the side of the
    // panel, the panel takes the window's room.
    const QRect panelArea = PanelArea(panelMenu, taken.bottom());
    QRect keepClear;
    if (const int transportBar = image.Images().GetShownMediaControlsHeight(); transportBar > 0) {
        const QRect bar = image.Images().GetShownMediaControlsArea();
        // The bar's area is in screen coordinates. When it is empty, the whole page width is kept
        // clear.
        const int left = bar.isEmpty() ? 0 : page.mapFromGlobal(bar.topLeft()).x();
        const int width = bar.isEmpty() ? page.width() : bar.width();
        // bottom() of a QRect is its last row, hence the + 1. For a panel area ending at row 599,
        // a bar of 80 and a spacing of 8, say, the strip starts at 600 - 88 = 512 and ends with
        // the area.
        keepClear =
            QRect(left, panelArea.bottom() + 1 - (transportBar + Theme::Spacing), width, transportBar + Theme::Spacing);
    }
    const auto sidePanels = panels.Arrange(panelArea, page.width() - taken.left(), keepClear);
    image.SetIsVisible(mode != Mode::Grid);
    // The menu is not subtracted, so the image runs on beneath it. Of the side panels, just the
    // part that lies beside the image narrows it.
    image.SetBounds(page.rect() - taken - QMargins(0, 0, sidePanels.BesideImage, 0));
    // What the side panels cover, from the window's right edge, which a message on the image keeps clear of.
    const int pageRight = page.mapTo(page.window(), QPoint(page.width(), 0)).x();
    image.Images().SetPanelsOverRight(sidePanels.Covered > 0 ? page.window()->width() - pageRight + sidePanels.Covered
                                                             : 0);
    // Here the full covered width counts, so that no thumbnails end up behind a panel. It is known
    // only after the panels have been arranged.
    if (mode == Mode::Grid && thumbnails)
        thumbnails->setGeometry(page.rect() - menu - QMargins(0, 0, sidePanels.Covered, 0));

    const bool hasScrollBarAtEdge = mode == Mode::Single || mode == Mode::Sidebar;
    const int scrollBar = hasScrollBarAtEdge ? image.ScrollBars().GetImageScrollBarsThickness(false).bottom() : 0;
    // exchange stores the new area before the signal goes out, and ArrangeBlocker below reads the
    // stored one. An equal area emits nothing.
    if (const QRect area = page.rect() - QMargins(0, 0, 0, scrollBar); std::exchange(menuArea, area) != area)
        Q_EMIT MenuAreaChanged(area);
    ArrangeBlocker(menu);
}

QMargins MainPageLayout::ArrangeThumbnails(QMargins menu) {
    const Mode mode = context.Workspace.CurrentViewMode();
    // Single mode alone never makes the thumbnails. Without a ThumbnailGrid feature there are none
    // in the other modes either, and nothing is taken from the image.
    if (mode != Mode::Single && !thumbnails && context.Features.ThumbnailGrid)
        MakeThumbnails();
    if (!thumbnails)
        return {};

    QRect area = page.rect() - menu;
    QMargins taken;
    if (mode == Mode::Sidebar) {
        // A sidebar gets at most half the page. The lower bound of 0 catches the -1 that Qt gives
        // for a missing size hint.
        area.setWidth(std::clamp(thumbnails->sizeHint().width(), 0, page.width() / 2));
        taken.setLeft(area.width());
    } else if (mode == Mode::BottomBar) {
        const int limit = std::max(MinBottomBarHeightLimit, area.height() / 2);
        // Take a page 600 high with menu margins of 40 and 50: the area is 510 high and the limit
        // 255. A hint of 120 takes 120 + 50 = 170, so the bar starts at 430 and ends above the
        // menu. A hint of 300 would take 350 and is cut to 255.
        taken.setBottom(std::min(std::max(0, thumbnails->sizeHint().height()) + menu.bottom(), limit));
        area.setTop(page.height() - taken.bottom());
    }
    // The grid's width waits for the side panels.
    if (mode == Mode::Sidebar || mode == Mode::BottomBar)
        thumbnails->setGeometry(area);
    thumbnails->setVisible(mode != Mode::Single);
    return taken;
}

QRect MainPageLayout::PanelArea(QMargins menu, int bottomBarHeight) const {
    QMargins margins = menu;
    // The bar's height replaces the menu's margin, as it already contains it. With a page of 800
    // and a top margin of 40, a bar of 300 leaves 460 and the panels end above it; one of 320
    // leaves 440, under the minimum, and they cover it.
    if (bottomBarHeight > 0 && page.height() - menu.top() - bottomBarHeight >= MinPanelHeightWithBottomBar)
        margins.setBottom(bottomBarHeight);
    return page.rect() - margins;
}

bool MainPageLayout::IsPicking() const {
    const auto tool = context.Workspace.Tools().SelectedTool();
    return tool == WorkspaceTool::EyeDropper || tool == WorkspaceTool::CoordinatePicker;
}

void MainPageLayout::ArrangeBlocker(QMargins menu) {
    if (!IsPicking()) {
        if (blocker)
            blocker->Dismiss();
        return;
    }
    if (!blocker)
        blocker = std::make_unique<PickerBlockingOverlay>(context.Workspace, page);
    // Moved from the image container's coordinates to the page's.
    const QRect viewport = image.Viewport().geometry().translated(image.pos());
    // The opening is the visible image between the menu's bars. Open panels are cut out of it, so
    // they are covered too.
    blocker->CoverAllBut(QRegion(viewport & (menuArea - menu)) - panels.OpenPanelsRegion());
}

void MainPageLayout::MakeThumbnails() {
    thumbnails.reset(context.Features.ThumbnailGrid(context));
    // The page becomes the parent while the unique_ptr keeps ownership. The layout must therefore
    // go before the page deletes its children, as it does with the page's parts.
    thumbnails->setParent(&page);
    // Puts the thumbnails beneath their siblings, so that panels and menu stay on top of them.
    thumbnails->lower();
    connect(new IsPointerOverManager(*thumbnails), &IsPointerOverManager::IsPointerOverChanged, this,
            [this](bool isOver) { context.Workspace.UI().SetIsPointerOver(UIPart::ThumbnailContainer, isOver); });
}

} // namespace Vistaloom
