/*
 * Lays out the image's part of the window: a viewport in the room that the menu and the scroll
 * bars leave, and within it the image area, inset by the layout's margin. Parts holds the helpers
 * that work on these widgets. Relevant view updates, a change of scroll bar type and SetBounds all
 * lead to Arrange, which places everything anew and reports a viewport whose size has changed.
 */
#include "MainView/Image/MainViewImageContainerWrapper.h"

#include "CoreComponents/ViewModels/MainShellUICommonViewModel.h"
#include "MainView/Image/FillPanKeeper.h"
#include "MainView/Image/MainViewImageScrollBarManager.h"
#include "MainView/Image/MainViewInBetweenTransitionAnimationHandler.h"
#include "MainView/Image/MainViewMainImageManager.h"
#include "MainView/Image/MainViewTransitionAnimationHandler.h"
#include "MainView/Input/ImagePicker.h"
#include "MainView/Input/ImagePointerInput.h"
#include "MainView/Input/ImageTapHandler.h"
#include "Platform/GeometryQt.h"
#include "Settings/Model/SessionSettings.h"
#include "Theme/Theme.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"

#include <QPainter>

namespace Vistaloom {

/// Each is made after those that it uses, and goes before them.
struct MainViewImageContainerWrapper::Parts {
    const WindowContext Context;
    MainViewImageContainerWrapper& Container;

    FillPanKeeper PanKeeper{Context.Workspace};
    MainViewImageScrollBarManager ScrollBars{Context.Workspace, Container};
    MainViewMainImageManager Images{Context.Workspace, *Container.imageArea};
    MainViewTransitionAnimationHandler Transitions{Context.Workspace, Images, *Container.imageArea};
    MainViewInBetweenTransitionAnimationHandler InBetween{Context.Workspace, Images};
    ImagePicker Picker{Context.Workspace, *Container.viewport, Images};
    ImageTapHandler Taps{Context, Container};
    ImagePointerInput Pointer{Context.Workspace, *Container.viewport, Taps, Picker};
};

MainViewImageContainerWrapper::MainViewImageContainerWrapper(const WindowContext& context, QWidget& page)
    : QWidget(&page), workspace(context.Workspace), viewport(new QWidget(this)), imageArea(new QWidget(viewport)) {
    imageArea->setMouseTracking(true);
    // The accessors go through parts, which is still empty while this runs, so no part may call
    // them from its constructor. Arrange needs the parts as well, hence the connections come
    // after.
    parts.reset(new Parts{context, *this});
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this, [this](ViewUpdates updates) {
        if (updates.Concerns({ViewUpdateType::Layout, ViewUpdateType::Session, ViewUpdateType::Image}))
            Arrange();
    });
    connect(&workspace.Layout(), &WorkspaceMediaLayoutManager::ForceImageScrollBarTypeChanged, this,
            &MainViewImageContainerWrapper::Arrange);
}

// Stands here because Parts is a complete type here. The parts go before the child widgets that
// they refer to, which the QWidget base deletes afterwards.
MainViewImageContainerWrapper::~MainViewImageContainerWrapper() = default;

MainViewMainImageManager& MainViewImageContainerWrapper::Images() const {
    return parts->Images;
}

MainViewImageScrollBarManager& MainViewImageContainerWrapper::ScrollBars() const {
    return parts->ScrollBars;
}

ImageTapHandler& MainViewImageContainerWrapper::Taps() const {
    return parts->Taps;
}

void MainViewImageContainerWrapper::SetBounds(QRect bounds) {
    setGeometry(bounds);
    Arrange();
}

void MainViewImageContainerWrapper::SetIsVisible(bool isVisible) {
    setVisible(isVisible);
    Images().SetIsContainerVisible(isVisible);
}

void MainViewImageContainerWrapper::AddOverlay(QWidget& overlay, bool isOnTop) {
    overlay.setParent(viewport);
    overlay.setGeometry(viewport->rect());
    overlay.setMouseTracking(true);
    overlay.hide();
    if (!isOnTop) {
        // In this order the image area ends up lowest with the overlay just above it; the other
        // way round, the image area would lie over the overlay.
        overlay.lower();
        imageArea->lower();
    }
}

void MainViewImageContainerWrapper::Arrange() {
    // ArrangeOnce changes the layout, whose updates may lead back here, so it is run through
    // arranging and not called directly.
    arranging.Run([this] { ArrangeOnce(); });
}

void MainViewImageContainerWrapper::ArrangeOnce() {
    const QMargins menu = workspace.MainMenuThicknessOverPicture().toMargins();
    const bool menuOverlaps = workspace.Settings().MainMenuOverlap;
    // The menu's room is taken once: as a margin of the image when the menu overlaps, else from
    // the viewport. With a rect of 1000 x 700, a menu of 40 at the top and no scroll bars, the
    // viewport is 1000 x 700 in the first case and 1000 x 660 in the second.
    Images().SetImageVisibleAreaMargin(menuOverlaps ? menu : QMargins());
    ScrollBars().Update(menu);

    const QSize before = viewport->size();
    viewport->setGeometry(rect() - (menuOverlaps ? QMargins() : menu) -
                          ScrollBars().GetImageScrollBarsThickness(false));
    parts->PanKeeper.SetOuterSize(FromQt(QSizeF(viewport->size())));
    // Read after SetOuterSize, as the margin may depend on the size just set.
    const QMarginsF kept = workspace.Layout().State().MainImageGivenMargin().value_or(QMarginsF());
    imageArea->setGeometry(viewport->rect() - kept.toMargins());
    Images().FillArea();
    // Comes last, so that listeners find the viewport and the image area in place.
    if (viewport->size() != before)
        Q_EMIT ViewportResized();
}

/// Only the corner between the scroll bars, and what lies under them, shows of this; under bars with nothing to scroll
/// the image's background shows through.
void MainViewImageContainerWrapper::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (const QRect& strip : QRegion(rect()) - viewport->geometry() - ScrollBars().IdleRoom())
        painter.fillRect(strip, Theme::Colors(*this).Panel);
}

} // namespace Vistaloom
