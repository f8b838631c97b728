/*
 * Keeps one overlay object per type and decides when it is visible. Requests arrive through
 * Toggle, while changes of session, settings, view mode or blocking lead to UpdateClock, which
 * compares the clock with what the settings want. The two share IsAlwaysOnNow, so that a request
 * does not hide a clock that the settings keep on. OpenOverlays in the UI manager records the
 * overlays opened by request.
 */
#include "MainView/Managers/MainViewOverlayManager.h"

#include "CoreComponents/Contracts/IBaseOverlay.h"
#include "CoreComponents/FocusKeyBlock.h"
#include "MainView/Image/MainViewImageContainerWrapper.h"
#include "MainView/Managers/PageRequests.h"
#include "Session/PhotoSession.h"

namespace Vistaloom {

MainViewOverlayManager::MainViewOverlayManager(const WindowContext& context, MainViewImageContainerWrapper& container)
    : context(context), container(container) {
    CombinedWorkspace& workspace = context.Workspace;
    connect(&workspace.UI(), &WorkspaceUIManagerExtra::OverlayToggled, this, &MainViewOverlayManager::Toggle);
    connect(&workspace.UI(), &WorkspaceUIManagerExtra::IsBlockedChanged, this, [this](UIFeature feature) {
        if (feature == UIFeature::AlwaysOnOverlay)
            UpdateClock();
    });
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this, [this](ViewUpdates updates) {
        if (updates.Concerns({ViewUpdateType::Session, ViewUpdateType::Settings, ViewUpdateType::ViewMode}))
            UpdateClock();
    });
    // Hidden overlays are resized too, because showing one later does not set its geometry.
    connect(&container, &MainViewImageContainerWrapper::ViewportResized, this, [this, &container] {
        for (const auto& [type, overlay] : overlays)
            overlay->setGeometry(container.Viewport().rect());
    });
}

// The map is destroyed after this body, while connections to this object still stand. An overlay
// that raised Hidden as it was deleted would run the handler in the middle of that.
MainViewOverlayManager::~MainViewOverlayManager() {
    for (const auto& [type, overlay] : overlays)
        overlay->disconnect(this);
}

void MainViewOverlayManager::Toggle(OverlayType type, const OverlayToggleOptions& options) {
    if (options.HideFlyouts)
        HideAllFlyouts(context.Workspace);
    // A request for None hides every shown overlay except a clock that is always on now.
    if (type == OverlayType::None)
        return HideAllBut(type, false);
    // Only an explicit false avoids making the overlay: there is no point in building one just to
    // hide it. An unset value means toggle and may have to show it.
    IBaseOverlay* overlay = GetOverlay(type, options.ShowOrHide != false);
    if (!overlay)
        return;

    const bool shows = options.ShowOrHide.value_or(!overlay->IsShown());
    // An always-on clock gives way only when a blocking overlay is about to show.
    if (options.HideOthers)
        HideAllBut(type, shows && WorkspaceUIManagerExtra::IsBlockingOverlay(type));
    if (shows) {
        if (options.OverlayOptions.has_value())
            overlay->SetOptions(options.OverlayOptions);
        // Entered before Show, so that whatever reacts to the showing already finds it listed.
        context.Workspace.UI().OpenOverlays.insert(type);
        overlay->Show();
    } else if (!IsAlwaysOnNow(type)) {
        Hide(type);
    }
}

IBaseOverlay* MainViewOverlayManager::GetOverlay(OverlayType type, bool create) {
    if (const auto made = overlays.find(type); made != overlays.end())
        return made->second.get();
    if (!create || !context.Features.Has(type))
        return nullptr;
    IBaseOverlay* overlay = context.Features.Overlays.at(type)(context);
    overlays[type].reset(overlay);
    const bool isBlocking = WorkspaceUIManagerExtra::IsBlockingOverlay(type);
    container.AddOverlay(*overlay, isBlocking);
    FocusKeyBlock::GiveKeysBackAsItHides(*overlay);
    // Also covers an overlay that hides without going through Hide; after Hide the second erase
    // does nothing. When a blocking overlay goes, the clock that it displaced may have to return.
    connect(overlay, &IBaseOverlay::Hidden, this, [this, type, isBlocking] {
        context.Workspace.UI().OpenOverlays.erase(type);
        if (isBlocking)
            UpdateClock();
    });
    return overlay;
}

// The overlay must have been made already, since at() throws for a missing type.
void MainViewOverlayManager::Hide(OverlayType type) {
    context.Workspace.UI().OpenOverlays.erase(type);
    overlays.at(type)->Hide();
}

void MainViewOverlayManager::HideAllBut(OverlayType kept, bool includeAlwaysOn) {
    // Hiding a blocking overlay may lead UpdateClock to add the clock to this map during the loop;
    // inserting into a std::map leaves its iterators valid.
    for (const auto& [type, overlay] : overlays) {
        if (type != kept && overlay->IsShown() && (includeAlwaysOn || !IsAlwaysOnNow(type)))
            Hide(type);
    }
}

bool MainViewOverlayManager::IsAlwaysOnNow(OverlayType type) const {
    const CombinedWorkspace& workspace = context.Workspace;
    if (type != OverlayType::Clock || workspace.CurrentViewMode() == UIMediaViewModeOption::Grid)
        return false;
    switch (workspace.Settings().ShowClock) {
    case ShowClockOption::Always: return true;
    case ShowClockOption::DuringSlideshow: return workspace.IsPlayingSlideshow();
    case ShowClockOption::IfFilesFilteredNonEmpty: return !workspace.Session().FilesFiltered().empty();
    default: return false;
    }
}

void MainViewOverlayManager::UpdateClock() {
    const bool shows =
        IsAlwaysOnNow(OverlayType::Clock) && !context.Workspace.UI().IsBlocked(UIFeature::AlwaysOnOverlay);
    // The clock is made only once it is to be shown; until then there is nothing to hide.
    IBaseOverlay* clock = GetOverlay(OverlayType::Clock, shows);
    if (!clock || clock->IsShown() == shows)
        return;
    // Shown this way, the clock is not entered in OpenOverlays.
    if (shows)
        clock->Show();
    else
        Hide(OverlayType::Clock);
}

} // namespace Vistaloom
