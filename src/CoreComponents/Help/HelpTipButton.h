// A small "?" that shows the help tip of its key in a flyout.
#pragma once

#include "CoreComponents/IconButton.h"

namespace Vistaloom {

class CustomFlyout;
class Label;

class HelpTipButton : public IconButton {
    Q_OBJECT

public:
    explicit HelpTipButton(const QString& helpTipKey, QWidget* parent = nullptr);

    const QString& HelpTipKey() const { return key; }
    /// An open tip changes its text in place.
    void SetHelpTipKey(const QString& value);
    bool IsHelpFlyoutOpen() const;

private:
    void ShowTip();

    QString key;
    CustomFlyout* flyout = nullptr;
    Label* tipLabel = nullptr;
};

} // namespace Vistaloom
