// A yes-or-no question, titled "Warning" at first. Every way of closing it but Yes means no.
#pragma once

#include "CoreDialogs/DialogBase.h"

class QCheckBox;
class QLineEdit;

namespace Vistaloom {

class CustomConfirmDialog : public DialogBase {
    Q_OBJECT

public:
    explicit CustomConfirmDialog(IUIManager* uiManager);

    void SetShowDoNotShowAgainOption(bool value);
    void SetButtonTexts(const QString& yes, const QString& no);
    /// For a question whose yes gives something up, as closing with changes unsaved, a delete or an overwrite: No is
    /// the primary button, which has the focus and which Enter presses, as Escape does.
    void MakeNoTheDefault();
    /// Yes counts only once exactly `toMatch` has been typed under the prompt.
    void SetInputConfirmation(const QString& toMatch, const QString& prompt);

    bool Result() const { return result; }
    /// Only ever true together with Result.
    bool DoNotShowAgainResult() const { return doNotShowAgainResult; }

private:
    void Accept();

    Label* inputPrompt;
    QLineEdit* input;
    Label* inputError;
    QCheckBox* doNotShowAgainCheckBox;
    QPushButton* noButton;
    QPushButton* yesButton;
    QString inputToMatch;
    bool result = false;
    bool doNotShowAgainResult = false;
};

/// The plain question, in one call.
Task<bool> Confirm(IUIManager* uiManager, QString title, QString message, bool closeOnClickOutside = true);
/// A question whose yes loses something (deletes, overwrites, drops what was done): Enter and Escape both keep it.
Task<bool> ConfirmLoss(IUIManager* uiManager, QString title, QString message, bool closeOnClickOutside = true);

} // namespace Vistaloom
