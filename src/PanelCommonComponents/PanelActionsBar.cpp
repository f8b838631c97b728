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

} // namespace Vistaloom
