/*
 * Looks the tip up again at each click, and builds one flyout and label at the first tip that has
 * text, to reuse from then on.
 */
#include "CoreComponents/Help/HelpTipButton.h"

#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Help/HelpTipsManager.h"
#include "CoreComponents/Label.h"

namespace Vistaloom {

HelpTipButton::HelpTipButton(const QString& helpTipKey, QWidget* parent)
    : IconButton("question-circle"_icon, "Help", parent), key(helpTipKey) {
    SetSmall(true);
    connect(this, &IconButton::clicked, this, &HelpTipButton::ShowTip);
}

void HelpTipButton::SetHelpTipKey(const QString& value) {
    key = value;
    // An open flyout means that ShowTip has made the label, so tipLabel is not null here.
    if (IsHelpFlyoutOpen())
        tipLabel->setText(HelpTipsManager::GetHelpTip(key));
}

bool HelpTipButton::IsHelpFlyoutOpen() const {
    return flyout && flyout->IsOpen();
}

void HelpTipButton::ShowTip() {
    const QString tip = HelpTipsManager::GetHelpTip(key);
    // A key without a tip opens nothing.
    if (tip.isEmpty())
        return;
    if (!flyout) {
        tipLabel = new Label;
        flyout = new CustomFlyout(tipLabel, this);
        flyout->SetPlacement(FlyoutPlacement::Top);
        flyout->SetMaximumWidth(Theme::Scaled(340));
    }
    // The key may have changed while the flyout was closed.
    tipLabel->setText(tip);
    flyout->ShowAt(*this);
}

} // namespace Vistaloom
