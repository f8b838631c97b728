#include "PanelCommonComponents/PanelActionsBar.h"

#include "CoreComponents/Contracts/IWindowSettings.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Layout/Rows.h"
#include "PanelCommonComponents/PanelLayoutMenu.h"

namespace Vistaloom {

PanelActionsBar::PanelActionsBar(PanelType panelType, IUIManagerExtra& uiManager, IWindowSettings& settings,
                                 QWidget* parent)
    : QWidget(parent),
      moreButton(new IconButton("three-dots"_icon, "Panel options")),
      pinButton(new IconButton("pin-angle"_icon, "Pin panel")),
      closeButton(new IconButton("x-lg"_icon, "Close panel")) {
    setLayout(Row({moreButton, pinButton, closeButton}));
    layout()->setSpacing(2);

    connect(closeButton, &IconButton::clicked, this, &PanelActionsBar::CloseRequested);
    connect(pinButton, &IconButton::clicked, this, [this] { SetIsPinned(!isPinned, true); });
    connect(moreButton, &IconButton::clicked, this, [this, panelType, &uiManager, &settings] {
        if (!moreButtonFlyout)
            moreButtonFlyout = (new PanelLayoutMenu(panelType, uiManager, settings))->MakeFlyout(this);
        moreButtonFlyout->ShowAt(*moreButton);
    });

    const auto hideEmptyMenu = [this, panelType, &settings] {
        moreButton->setVisible(PanelLayoutMenu::HasEntries(panelType, settings));
    };
    connect(&settings, &IWindowSettings::SettingsChanged, this, hideEmptyMenu);
    hideEmptyMenu();
}

void PanelActionsBar::SetIsPinned(bool value, std::optional<bool> newHasSetIsPinned) {
    const bool mark = newHasSetIsPinned.value_or(hasSetIsPinned);
    if (pinButton->isHidden() || (value == isPinned && mark == hasSetIsPinned))
        return;
    isPinned = value;
    hasSetIsPinned = mark;
    pinButton->SetIcon(isPinned ? "pin-fill"_icon : "pin-angle"_icon);
    pinButton->SetDescription(isPinned ? "Unpin panel" : "Pin panel");
    pinButton->SetActive(isPinned);
}

void PanelActionsBar::FocusOnCloseButton() {
    closeButton->setFocus(Qt::OtherFocusReason);
}

void PanelActionsBar::FollowInTabOrder(QWidget& widget) {
    // Qt puts a widget that joins the panel at the end of its tab order, after the whole body, and can only put one
    // widget after another: the widget goes after the bar's last button, and then the buttons go after it, in turn.
    QWidget::setTabOrder(closeButton, &widget);
    QWidget* previous = &widget;
    for (QWidget* button : {moreButton, pinButton, closeButton}) {
        QWidget::setTabOrder(previous, button);
        previous = button;
    }
}

} // namespace Vistaloom
