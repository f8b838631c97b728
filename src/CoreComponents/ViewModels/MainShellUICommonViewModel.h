// The state of a window's frame that its panels, overlays and menus lay themselves out by. Interface thread only.
#pragma once

#include "CoreComponents/ViewModels/UICoreViewModel.h"
#include "Platform/CustomDeferral.h"
#include "Platform/Geometry.h"

#include <QBrush>
#include <QMarginsF>

namespace Vistaloom {

class MainShellUICommonViewModel : public UICoreViewModel {
    Q_OBJECT

public:
    static constexpr double MainMenuWideButtonWidth = 40;

    explicit MainShellUICommonViewModel(QObject* parent = nullptr);

    double MainMenuHeight() const { return mainMenuHeight; }
    void SetMainMenuHeight(double value);
    double MainContainerWidthSplitMenuThreshold() const { return splitMenuThreshold; }
    void SetMainContainerWidthSplitMenuThreshold(double value);
    Size MainContainerSize() const { return mainContainerSize; }
    void SetMainContainerSize(Size value);
    bool IsMainMenuOpen() const { return isMainMenuOpen; }
    void SetIsMainMenuOpen(bool value);

    double MainMenuButtonWidth() const { return mainMenuButtonWidth; }
    void SetMainMenuButtonWidth(double value) { mainMenuButtonWidth = value; }
    bool HideMainMenuButtonText() const { return hideButtonText; }
    void SetHideMainMenuButtonText(bool value) { hideButtonText = value; }
    const QBrush& OuterContainerBackgroundBrush() const { return outerBackground; }
    void SetOuterContainerBackgroundBrush(const QBrush& value);

    /// Whether the window is so narrow that the menu is one bar at the top and one at the bottom.
    bool IsMainMenuSplit() const;
    /// What content must leave free for the menu.
    QMarginsF GetMainMenuThickness(bool treatAsOpen = false) const;

    /// Until the token goes, any number of changes are reported as one.
    CustomDeferral DeferOnMainMenuOrContainerLayoutChanged() { return layoutDeferrals.GetDeferral(); }

Q_SIGNALS:
    void PreviewMainMenuOrContainerLayoutChanged();
    void MainMenuOrContainerLayoutChanged();
    void OuterContainerBackgroundBrushChanged();

private:
    template <class T>
    void SetLayoutProperty(T& field, T value);
    void ReportLayoutChangeIfDue();

    double mainMenuHeight = 43;
    double mainMenuButtonWidth = MainMenuWideButtonWidth;
    double splitMenuThreshold = 0;
    Size mainContainerSize;
    bool isMainMenuOpen = false;
    bool hideButtonText = false;
    QBrush outerBackground;
    bool hasLayoutChanged = false;
    CustomDeferralSource layoutDeferrals;
};

} // namespace Vistaloom
