// A message with one button. With an empty button text it is a busy notice, which its caller hides.
#pragma once

#include "CoreDialogs/DialogBase.h"

namespace Vistaloom {

class CustomMessageDialog : public DialogBase {
    Q_OBJECT

public:
    explicit CustomMessageDialog(IUIManager* uiManager);

    void SetOkButtonText(const QString& text) { SetButtonText(*okButton, text); }

private:
    QPushButton* okButton;
};

/// Completes when the message has been closed. Need not be awaited.
Task<> ShowMessage(IUIManager* uiManager, QString title, QString message);
/// The same under the title "Error".
Task<> ShowError(IUIManager* uiManager, QString message);

} // namespace Vistaloom
