#include "MainView/Managers/MainViewPanelManager.h"

#include "CoreComponents/Contracts/IBasePanel.h"
#include "CoreComponents/Flyouts/WindowLayer.h"
#include "MainView/Managers/PageRequests.h"
#include "Theme/Theme.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QApplication>
#include <QMouseEvent>

namespace Vistaloom {

namespace {

bool IsInitiallyPinned(PanelType type, const SessionSettings& settings) {
    return settings.PanelsAreInitiallyPinnedAll || settings.PanelsAreInitiallyPinned.contains(type);
}

} // namespace

MainViewPanelManager::MainViewPanelManager(const WindowContext& context, QWidget& page) : context(context), page(page) {
    qApp->installEventFilter(this);
    CombinedWorkspace& workspace = context.Workspace;
    connect(&workspace.UI(), &WorkspaceUIManagerExtra::PanelToggled, this, &MainViewPanelManager::Toggle);
    connect(&workspace.SettingsManager(), &IWindowSettings::SettingsChanged, this, [this] {
        for (const auto& [type, panel] : panels)
            ApplyInitialPin(type, *panel);
    });
}

MainViewPanelManager::~MainViewPanelManager() {
    for (const auto& [type, panel] : panels)
        panel->disconnect(this);
}

void MainViewPanelManager::Toggle(PanelType type, const PanelToggleOptions& options) {
    WorkspaceUIManagerExtra& ui = context.Workspace.UI();
    if (ui.IsBlocked(UIFeature::PanelToggle))
        return;
    if (options.HideFlyouts)
        HideAllFlyouts(context.Workspace);
    IBasePanel* panel = GetPanel(type, options.ShowOrHide != false);
    if (!panel && (type != PanelType::None || ui.OpenPanels.empty()))
        return;

    if (!panel || options.HideOthers)
        CloseAllBut(type, options.DoNotHidePinnedPanels);
    if (!panel || !options.ShowOrHide.value_or(!panel->IsOpen())) {
        Close(type);
        Q_EMIT ui.OpenPanelsChanged();
        return;
    }
    if (options.PanelOptions.has_value())
        panel->SetOptions(options.PanelOptions);
    ui.OpenPanels[type] = {.OverlapsImage = !LayoutOf(type).ShouldNotOverlapImage};
    // Before it opens, so that it builds its content at the size that it will have.
    Q_EMIT ui.OpenPanelsChanged();
    panel->Open();
}

IBasePanel* MainViewPanelManager::GetPanel(PanelType type, bool create) {
    if (const auto made = panels.find(type); made != panels.end())
        return made->second.get();
    if (!create || !context.Features.Has(type))
        return nullptr;
    IBasePanel* panel = context.Features.Panels.at(type)(context);
    panels[type].reset(panel);
    panel->setParent(&page);
    panel->hide();
    ApplyInitialPin(type, *panel);
    connect(panel, &IBasePanel::Closed, this, [this, type] { HandleClosed(type); });
    return panel;
}

void MainViewPanelManager::ApplyInitialPin(PanelType type, IBasePanel& panel) const {
    if (!panel.HasSetIsPinned())
        panel.SetIsPinned(IsInitiallyPinned(type, context.Workspace.Settings()), {});
}

void MainViewPanelManager::Close(PanelType type) {
    if (context.Workspace.UI().OpenPanels.erase(type) > 0)
        panels.at(type)->Close();
}

void MainViewPanelManager::CloseAllBut(PanelType kept, bool keepPinned) {
    for (const auto& [type, panel] : panels) {
        if (type != kept && !(keepPinned && panel->IsPinned()))
            Close(type);
    }
}

void MainViewPanelManager::HandleClosed(PanelType type) {
    placed.erase(type);
    // A press in it before it closed says nothing of its next opening, which fits it to its rows.
    if (lastPressed == panels.at(type).get())
        lastPressed = nullptr;
    if (WorkspaceUIManagerExtra& ui = context.Workspace.UI(); ui.OpenPanels.erase(type) > 0)
        Q_EMIT ui.OpenPanelsChanged();
}

PanelLayout MainViewPanelManager::LayoutOf(PanelType type) const {
    PanelLayout layout = PanelLayout::For(type, context.Workspace.Settings(), availableWidth);
    layout.Width = Theme::Scaled(layout.Width);
    return layout;
}

MainViewPanelManager::RightEdge MainViewPanelManager::Arrange(QRect area, int newAvailableWidth, QRect keepClear) {
    availableWidth = newAvailableWidth;
    RightEdge taken;
    for (auto& [type, properties] : context.Workspace.UI().OpenPanels) {
        IBasePanel& panel = *panels.at(type);
        const PanelLayout layout = LayoutOf(type);
        properties.OverlapsImage = !layout.ShouldNotOverlapImage;
        // A panel keeps its top edge while it stays open; it is placed afresh when it opens. Out of use it moves up
        // for good only as far as its own rows need; in use it grows downward and scrolls. Either way it moves up for
        // as long as it must to fit the room left to it, which changes with the file (a video's controls take the
        // bottom, or a strip in the middle of it for the pages of a document).
        const auto [left, width] = layout.ColumnsIn(area, page.size());
        const bool isOverBar = properties.OverlapsImage && !keepClear.isEmpty() && left < keepClear.right() + 1 &&
                               keepClear.left() < left + width;
        QRect room = area;
        if (isOverBar)
            room.setBottom(std::min(room.bottom(), keepClear.top() - 1));
        const auto last = placed.find(type);
        const bool isShown = last != placed.end() && panel.geometry() == last->second.Place;
        // Nor does it shrink while the user works in it: while the pointer is over it, or while it took the last
        // press, also when a dialog or a menu took the presses since (as the dialog that its Next opened, whose
        // Cancel leads back to it). Rows that hide would move its buttons from under the pointer. A change made from
        // elsewhere (a setting, a load that fills it in) fits it to its rows again.
        const bool isInUse = isShown && (panel.underMouse() || lastPressed == &panel);
        const QRect place = layout.PlaceIn(
            room, page.size(),
            [&](int width) {
                const int content = panel.hasHeightForWidth() ? panel.heightForWidth(width) : panel.sizeHint().height();
                return isInUse ? std::max(content, last->second.Place.height()) : content;
            },
            isShown ? std::optional(PanelLayout::Shown{last->second.Top, last->second.Place.height(), isInUse})
                    : std::nullopt);
        panel.setGeometry(place);
        const bool hasGrown = isShown && !isInUse && place.height() > last->second.Place.height();
        placed[type] = {place, isShown && !hasGrown ? last->second.Top : place.y()};
        if (layout.Position != PanelPosition::Right)
            continue;
        taken.Covered = std::max(taken.Covered, page.width() - place.x());
        if (layout.ShouldNotOverlapImage)
            taken.BesideImage = std::max(taken.BesideImage, panel.width());
    }
    return taken;
}

bool MainViewPanelManager::eventFilter(QObject* watched, QEvent* event) {
    QWidget* window = page.window();
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != window)
        return false;
    // Where the press landed: the same for each widget that it travels through.
    const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
    const QWidget* target = window->childAt(static_cast<QWidget*>(watched)->mapTo(window, position));
    for (const QWidget* widget = target; widget; widget = widget->parentWidget()) {
        if (qobject_cast<const WindowLayer*>(widget))
            return false; // A dialog or a menu, which leaves the panel that the user works in as it was.
        for (const auto& [type, panel] : panels)
            if (widget == panel.get()) {
                lastPressed = panel.get();
                return false;
            }
    }
    lastPressed = nullptr;
    return false;
}

QRegion MainViewPanelManager::OpenPanelsRegion() const {
    QRegion region;
    for (const auto& [type, properties] : context.Workspace.UI().OpenPanels)
        region += panels.at(type)->geometry();
    return region;
}

} // namespace Vistaloom
