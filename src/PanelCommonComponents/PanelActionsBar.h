// The buttons at the top of every panel: its layout choices, its pin, and close.
#pragma once

#include "CoreComponents/Contracts/ToggleOptions.h"

#include <QWidget>

namespace Vistaloom {

class CustomFlyout;
class IconButton;
class IUIManagerExtra;
class IWindowSettings;

class PanelActionsBar : public QWidget {
    Q_OBJECT

public:
    PanelActionsBar(PanelType panelType, IUIManagerExtra& uiManager, IWindowSettings& settings,
                    QWidget* parent = nullptr);

    bool IsPinned() const { return isPinned; }
    bool HasSetIsPinned() const { return hasSetIsPinned; }
    /// An absent `newHasSetIsPinned` leaves that mark as it is.
    void SetIsPinned(bool value, std::optional<bool> newHasSetIsPinned);
    void FocusOnCloseButton();
    /// Tab reaches `widget`, which stands before the bar in the panel's title line, and then the bar's buttons.
    void FollowInTabOrder(QWidget& widget);

Q_SIGNALS:
    void CloseRequested();

private:
    IconButton* moreButton;
    IconButton* pinButton;
    IconButton* closeButton;
    CustomFlyout* moreButtonFlyout = nullptr; // Made when it is first asked for.
    bool isPinned = false;
    bool hasSetIsPinned = false;
};

} // namespace Vistaloom
