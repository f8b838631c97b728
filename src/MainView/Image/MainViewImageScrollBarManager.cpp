/*
 * Turns the layout's pan range into two scroll bars and turns bar movement back into a pan. Update
 * settles which type is wanted, makes the bars if need be, then sets their values, visibility and
 * geometry, in that order, because geometry depends on which bars are shown. Both bars share one
 * scale, stepsPerUnit, so it must be set before either is updated. A bar moved by the user edits
 * the layout's translation, while values set here are kept from doing so.
 */
#include "MainView/Image/MainViewImageScrollBarManager.h"

#include "Settings/Model/SessionSettings.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"

#include <QScrollBar>

namespace Vistaloom {

namespace {

/// Of the picture and the view together, at any zoom.
constexpr double TotalSteps = 1 << 30;

double Along(const QScrollBar& bar, Point point) {
    return bar.orientation() == Qt::Horizontal ? point.X : point.Y;
}

/// How far the image can be panned in each direction.
Point PanRange(const LayoutGeometry& layout) {
    return MediaLayoutHelper::GetMaximumTranslation(layout) - MediaLayoutHelper::GetMinimumTranslation(layout);
}

// The small threshold keeps rounding noise in the translations from counting as room to pan.
bool CanScroll(const QScrollBar& bar, const LayoutGeometry& layout) {
    return Along(bar, PanRange(layout)) > 0.001;
}

int ThicknessOf(const QScrollBar* bar) {
    // isHidden asks whether the bar itself was hidden, so a shown bar counts even while its window
    // is not on screen yet.
    if (!bar || bar->isHidden())
        return 0;
    return bar->orientation() == Qt::Horizontal ? bar->sizeHint().height() : bar->sizeHint().width();
}

} // namespace

MainViewImageScrollBarManager::MainViewImageScrollBarManager(CombinedWorkspace& workspace, QWidget& container)
    : workspace(workspace), container(container) {}

// A forced type wins over the settings, even over Never. With Never and nothing forced, the empty
// `forced` is returned, which means no bars.
std::optional<ImageScrollBarType> MainViewImageScrollBarManager::WantedType() const {
    if (!workspace.Media().CurrentlyVisibleMediaSource() || workspace.IsCurrentFileBlanked())
        return {};
    const SessionSettings& settings = workspace.Settings();
    const auto forced = workspace.Layout().ForceImageScrollBarType();
    return forced || settings.ShowImageScrollBars == ShowImageScrollBarsOption::Never ? forced
                                                                                      : settings.ImageScrollBarType;
}

QMargins MainViewImageScrollBarManager::GetImageScrollBarsThickness(bool includeCollapsible) const {
    if (type == ImageScrollBarType::Collapsible && !includeCollapsible)
        return {};
    return {0, 0, ThicknessOf(vertical), ThicknessOf(horizontal)};
}

void MainViewImageScrollBarManager::Update(QMargins menu) {
    // Taken before `type` changes, because the thickness depends on it: collapsible bars count as
    // zero here.
    const QMargins before = GetImageScrollBarsThickness(false);
    type = WantedType();
    // Bars that already exist must still go through the update below, which hides them when no
    // type is wanted.
    if (!type && !horizontal)
        return;
    if (!horizontal) {
        horizontal = MakeBar(Qt::Horizontal);
        vertical = MakeBar(Qt::Vertical);
    }
    const LayoutGeometry layout = workspace.Layout().State().Geometry();
    const Point range = PanRange(layout);
    // The longer of the two extents gets all the steps, so range plus page stays within an int.
    // With a pan range of 1000 and a container of 1000, a unit has 2^30 / 2000, about 536871
    // steps. The 1 guards against dividing by zero.
    stepsPerUnit =
        TotalSteps / std::max({range.X + layout.ContainerSize.Width, range.Y + layout.ContainerSize.Height, 1.0F});
    const QRegion idleBefore = IdleRoom();
    UpdateBar(*horizontal);
    UpdateBar(*vertical);
    Place(menu);
    if (IdleRoom() != idleBefore)
        container.update();
    if (GetImageScrollBarsThickness(false) != before)
        Q_EMIT ScrollBarSizeChanged();
}

QRegion MainViewImageScrollBarManager::IdleRoom() const {
    QRegion idle;
    int shown = 0;
    bool anyScrolls = false;
    for (const QScrollBar* bar : {horizontal, vertical}) {
        if (!bar || bar->isHidden())
            continue;
        ++shown;
        // An empty range marks a bar with nothing to scroll, as UpdateBar sets it.
        if (bar->minimum() == bar->maximum())
            idle += bar->geometry();
        else
            anyScrolls = true;
    }
    if (shown == 2 && !anyScrolls)
        idle += QRect(vertical->x(), horizontal->y(), vertical->width(), horizontal->height());
    return idle;
}

QScrollBar* MainViewImageScrollBarManager::MakeBar(Qt::Orientation orientation) {
    auto* bar = new QScrollBar(orientation, &container);
    bar->setAccessibleName(orientation == Qt::Horizontal ? "Pan sideways" : "Pan up and down");
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    bar->hide();
    // Value 0 stands for the maximum translation, and the translation falls as the value grows.
    // With a maximum of 300, a value worth 200 units gives 100. The other axis keeps its
    // translation.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        const auto edit = workspace.Layout().Edit();
        const double moved =
            Along(*bar, MediaLayoutHelper::GetMaximumTranslation(edit->Geometry())) - value / stepsPerUnit;
        const Point now = edit->Translation();
        edit->SetTranslation(bar == horizontal ? Point(moved, now.Y) : Point(now.X, moved));
    });
    return bar;
}

void MainViewImageScrollBarManager::UpdateBar(QScrollBar& bar) {
    const LayoutGeometry layout = workspace.Layout().State().Geometry();
    const auto steps = [&](Point length) { return int(std::max(0.0, Along(bar, length) * stepsPerUnit)); };
    const bool canScroll = CanScroll(bar, layout);
    // Without this, setRange and setValue would emit valueChanged, and the value, rounded to whole
    // steps, would be written back to the layout as if the user had panned.
    const QSignalBlocker notByUser(bar);
    // The range comes before the value, since setValue clamps to the range in force.
    bar.setRange(0, canScroll ? steps(PanRange(layout)) : 0);
    bar.setPageStep(steps({layout.ContainerSize.Width, layout.ContainerSize.Height}));
    bar.setSingleStep(bar.pageStep() / 20);
    bar.setValue(steps(MediaLayoutHelper::GetMaximumTranslation(layout) - layout.Translation));

    // Reads the bar's visibility as the last update left it, so it must come before setVisible.
    const bool stays = type == ImageScrollBarType::VisibleIfCanScroll && !bar.isHidden() && WouldScrollWithout(bar);
    bar.setVisible(type && (canScroll || stays || type == ImageScrollBarType::AlwaysVisible));
}

/// With the bar's room the image may grow enough to need it again, and the bar would then flicker.
bool MainViewImageScrollBarManager::WouldScrollWithout(const QScrollBar& bar) const {
    const MediaLayoutState& state = workspace.Layout().State();
    LayoutGeometry layout = state.Geometry();
    (&bar == horizontal ? layout.ContainerSize.Height : layout.ContainerSize.Width) += float(ThicknessOf(&bar) + 1);
    // The scale is worked out afresh for the larger view, since a fitting zoom grows with it.
    // Where the zoom option yields no scale, the present one is kept.
    const auto scale = MediaLayoutHelper::GetScaleFromCurrentZoomOption(state.ZoomOption(), layout);
    return CanScroll(bar, layout.WithScale(scale.value_or(state.Scale())));
}

void MainViewImageScrollBarManager::Place(QMargins menu) {
    // A hidden bar has thickness 0, so the other one then runs the full length. In an 800 by 600
    // container with two bars of 12 and a menu of 40 at the bottom, the horizontal bar is 788 wide
    // and lies at 588, or at 548 if collapsible.
    const int width = ThicknessOf(vertical);
    const int height = ThicknessOf(horizontal);
    // A bar that takes room lies at the very edge, below the menu; one that floats lies above it.
    const int bottom = container.height() - height - (type == ImageScrollBarType::Collapsible ? menu.bottom() : 0);
    horizontal->setGeometry(0, bottom, container.width() - width, height);
    vertical->setGeometry(container.width() - width, menu.top(), width,
                          container.height() - height - menu.top() - menu.bottom());
}

} // namespace Vistaloom
