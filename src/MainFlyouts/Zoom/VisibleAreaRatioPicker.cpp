/*
 * Turns a chosen aspect ratio into an edit of the window's layout. Each time the menu is shown, it
 * takes its value from the layout's state; after that, ValueChanged leads to Apply, which writes
 * the ratio back or releases the area if there is none.
 */
#include "MainFlyouts/Zoom/VisibleAreaRatioPicker.h"

#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"

namespace Vistaloom {

VisibleAreaRatioPicker::VisibleAreaRatioPicker(CombinedWorkspace& workspace, std::optional<VisibleAreaOption> option)
    : workspace(workspace), option(option) {
    connect(this, &SelectAspectRatioMenu::ValueChanged, this, &VisibleAreaRatioPicker::Apply);
    connect(this, &SelectAspectRatioMenu::CloseMenuRequested, this, &VisibleAreaRatioPicker::Close);
}

void VisibleAreaRatioPicker::showEvent(QShowEvent*) {
    const MediaLayoutState& state = workspace.Layout().State();
    std::optional<double> ratio = state.Properties().VisibleAreaRatio;
    // Without a stored ratio, the clip's own shape serves: 1920 by 1080 gives about 1.78. An empty
    // clip is left out, as its height would be a divisor of zero.
    if (const auto& clip = state.Properties().VisibleAreaClip; !ratio && clip && clip->Width > 0 && clip->Height > 0)
        ratio = double{clip->Width} / clip->Height;
    // The ratio of a clip must still be a new choice for a viewport, and the other way round.
    if (option && option != state.VisibleAreaOptionSelected())
        ratio.reset();
    // Without this, filling in the value could reach Apply and edit the layout merely because the
    // menu was opened.
    const QSignalBlocker notTheUsers(this);
    SetComptuedValue(ratio);
}

void VisibleAreaRatioPicker::Apply() {
    const std::optional<double> ratio = ComptuedValue();
    if (!ratio)
        return workspace.Layout().ReleaseVisibleArea(true);
    const auto edit = workspace.Layout().Edit();
    if (option)
        edit->SetVisibleAreaOption(*option);
    edit->SetVisibleAreaFromRatio(*ratio);
}

void VisibleAreaRatioPicker::Close() {
    CustomFlyout* flyout = CustomFlyout::Containing(this);
    if (option)
        flyout->HideWithParents();
    else
        flyout->Hide();
}

} // namespace Vistaloom
