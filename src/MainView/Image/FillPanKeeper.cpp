/*
 * Compares what stands beside the image before and after a change of size, and decides from that
 * whether to remember or restore the pan. SetOuterSize remembers the translation when something
 * took room and nothing gave any back, and hands it to the layout on a later change the other way.
 * The LayoutUpdated handler forgets it once the view differs from how the shrinking left it.
 */
#include "MainView/Image/FillPanKeeper.h"

#include "CoreComponents/ViewModels/MainShellUICommonViewModel.h"
#include "Settings/Model/SessionSettings.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

namespace Vistaloom {

bool FillPanKeeper::Neighbors::HasAnyBeyond(const Neighbors& other) const {
    // Can hold in both directions at once, as when a panel closes while the menu opens;
    // SetOuterSize then neither restores nor remembers.
    return (HasMenu && !other.HasMenu) || (HasThumbnails && !other.HasThumbnails) ||
           !std::ranges::includes(other.Panels, Panels);
}

FillPanKeeper::FillPanKeeper(CombinedWorkspace& workspace) : workspace(workspace) {
    connect(&workspace.Layout(), &WorkspaceMediaLayoutManager::LayoutUpdated, this, [this] {
        if (kept && kept->AfterShrinking != ViewNow())
            kept.reset();
    });
}

void FillPanKeeper::SetOuterSize(Size size) {
    if (std::exchange(outerSize, size) == size)
        return;
    const Neighbors previous = std::exchange(neighbors, NeighborsNow());
    const bool hasShrunk = neighbors.HasAnyBeyond(previous);
    const bool hasGrown = previous.HasAnyBeyond(neighbors);
    // Read before the new size reaches the layout, which may move the image.
    const View before = ViewNow();
    // Taken out before the resize, so the handler has nothing to compare meanwhile. A new size
    // with the same neighbours, as from a resized window, thereby drops it for good.
    const auto earlier = std::exchange(kept, std::nullopt);

    const bool restores = earlier && hasGrown && !hasShrunk;
    workspace.Layout().SetMainImageContainerOuterSize(size,
                                                      restores ? std::optional(earlier->Translation) : std::nullopt);
    if (hasShrunk && !hasGrown && before.Zoom == ImageZoomOption::Fill)
        kept = Kept{before.Layout.Translation, ViewNow()};
}

FillPanKeeper::Neighbors FillPanKeeper::NeighborsNow() const {
    const SessionSettings& settings = workspace.Settings();
    const UIMediaViewModeOption mode = workspace.CurrentViewMode();
    Neighbors now{.HasMenu = workspace.Shell().IsMainMenuOpen() && !settings.MainMenuOverlap &&
                             settings.HideMenuOption != HideMenuOption::Never,
                  .HasThumbnails = mode == UIMediaViewModeOption::Sidebar || mode == UIMediaViewModeOption::BottomBar};
    for (const auto& [type, properties] : workspace.UI().OpenPanels) {
        if (!properties.OverlapsImage)
            now.Panels.insert(type);
    }
    return now;
}

FillPanKeeper::View FillPanKeeper::ViewNow() const {
    const MediaLayoutState& layout = workspace.Layout().State();
    return {layout.ZoomOption(), layout.ImageAlign(), layout.Properties()};
}

} // namespace Vistaloom
