// A message with one button. With an empty button text it is a busy notice, which its caller hides.
#pragma once

#include "CoreDialogs/DialogBase.h"

#include <QStringList>

#include <vector>

namespace Vistaloom {

class CustomMessageDialog : public DialogBase {
    Q_OBJECT

public:
    explicit CustomMessageDialog(IUIManager* uiManager);

    void SetOkButtonText(const QString& text) { SetButtonText(*okButton, text); }

protected:
    /// With buttons of the caller's before OK, in this order, which keep the dialog open.
    CustomMessageDialog(IUIManager* uiManager, const QStringList& buttonsBeforeOk);

    QPushButton& ButtonBeforeOk(std::size_t index) const { return *buttonsBeforeOk.at(index); }

private:
    std::vector<QPushButton*> buttonsBeforeOk;
    QPushButton* okButton;
};

/// Completes when the message has been closed. Need not be awaited.
Task<> ShowMessage(IUIManager* uiManager, QString title, QString message);
/// The same under the title "Error".
Task<> ShowError(IUIManager* uiManager, QString message);

} // namespace Vistaloom
