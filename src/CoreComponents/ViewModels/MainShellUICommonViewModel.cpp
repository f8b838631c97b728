/*
 * Keeps the frame's state and turns changes to it into signals. The setters that affect the layout
 * share one flag and one report, which waits while a deferral is held and is tried again through
 * the callback given to layoutDeferrals. The brush has its own signal and is not deferred.
 */
#include "CoreComponents/ViewModels/MainShellUICommonViewModel.h"

namespace Vistaloom {

MainShellUICommonViewModel::MainShellUICommonViewModel(QObject* parent)
    : UICoreViewModel(parent), layoutDeferrals([this] { ReportLayoutChangeIfDue(); }) {}

template <class T>
void MainShellUICommonViewModel::SetLayoutProperty(T& field, T value) {
    if (!SetProperty(field, value))
        return;
    hasLayoutChanged = true;
    ReportLayoutChangeIfDue();
}

void MainShellUICommonViewModel::ReportLayoutChangeIfDue() {
    // The order matters: while deferred, the flag is not touched, so the change stays due.
    // Otherwise it is cleared before the signals, so a slot that sets another property gets a
    // report of its own.
    if (layoutDeferrals.IsDeferred() || !std::exchange(hasLayoutChanged, false))
        return;
    Q_EMIT PreviewMainMenuOrContainerLayoutChanged();
    Q_EMIT MainMenuOrContainerLayoutChanged();
}

void MainShellUICommonViewModel::SetMainMenuHeight(double value) {
    SetLayoutProperty(mainMenuHeight, value);
}

void MainShellUICommonViewModel::SetMainContainerWidthSplitMenuThreshold(double value) {
    SetLayoutProperty(splitMenuThreshold, value);
}

void MainShellUICommonViewModel::SetMainContainerSize(Size value) {
    SetLayoutProperty(mainContainerSize, value);
}

void MainShellUICommonViewModel::SetIsMainMenuOpen(bool value) {
    SetLayoutProperty(isMainMenuOpen, value);
}

void MainShellUICommonViewModel::SetOuterContainerBackgroundBrush(const QBrush& value) {
    if (SetProperty(outerBackground, value))
        Q_EMIT OuterContainerBackgroundBrushChanged();
}

bool MainShellUICommonViewModel::IsMainMenuSplit() const {
    // A width of 0 does not count as narrow. With a threshold of 600, a width of 599 splits the
    // menu and 600 does not; a threshold of 0 never splits it.
    return mainContainerSize.Width > 0 && mainContainerSize.Width < splitMenuThreshold;
}

QMarginsF MainShellUICommonViewModel::GetMainMenuThickness(bool treatAsOpen) const {
    const double bar = treatAsOpen || isMainMenuOpen ? mainMenuHeight : 0;
    // In the order left, top, right, bottom: an open menu 43 high takes 43 at the top and, when
    // split, 43 at the bottom too.
    return {0, bar, 0, IsMainMenuSplit() ? bar : 0};
}

} // namespace Vistaloom
