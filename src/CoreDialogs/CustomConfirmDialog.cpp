/*
 * Runs a yes-or-no dialog whose extras, a typed confirmation and a check box, stay hidden until
 * they are asked for. The Yes button and Enter in the input both lead to Accept, the one place
 * that sets the result to true. Confirm and ConfirmLoss share one coroutine and differ only in
 * which button is the default.
 */
#include "CoreDialogs/CustomConfirmDialog.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Toggles.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace Vistaloom {

CustomConfirmDialog::CustomConfirmDialog(IUIManager* uiManager)
    : DialogBase(uiManager),
      inputPrompt(new Label),
      input(new QLineEdit),
      inputError(new Label("The confirmation value is incorrect.", TextRole::Error)),
      doNotShowAgainCheckBox(new CheckBox("Do not show this again")),
      noButton(AddClosingButton("No")),
      yesButton(AddButton("Yes", ButtonKind::Primary)) {
    SetTitle("Warning");
    for (QWidget* optional : QWidgetList{inputPrompt, input, inputError, doNotShowAgainCheckBox}) {
        Body().addWidget(optional);
        // Hidden explicitly, since Qt shows a child that was merely not shown yet together with
        // its parent.
        optional->hide();
    }
    connect(yesButton, &QPushButton::clicked, this, &CustomConfirmDialog::Accept);
    connect(input, &QLineEdit::returnPressed, this, &CustomConfirmDialog::Accept);
    connect(this, &DialogBase::DialogShown, this, [this] {
        // The same dialog can be shown again, and must not start with the last answer or error.
        result = doNotShowAgainResult = false;
        inputError->hide();
    });
}

void CustomConfirmDialog::SetShowDoNotShowAgainOption(bool value) {
    doNotShowAgainCheckBox->setVisible(value);
}

void CustomConfirmDialog::SetButtonTexts(const QString& yes, const QString& no) {
    SetButtonText(*yesButton, yes);
    SetButtonText(*noButton, no);
}

void CustomConfirmDialog::MakeNoTheDefault() {
    yesButton->setDefault(false);
    noButton->setDefault(true);
    SetInitialFocus(noButton);
}

void CustomConfirmDialog::SetInputConfirmation(const QString& toMatch, const QString& prompt) {
    inputToMatch = toMatch;
    // An empty `toMatch` turns the check off: the prompt and the input disappear, and Accept no
    // longer compares.
    inputPrompt->SetTextOrHide(toMatch.isEmpty() ? QString() : prompt);
    input->setAccessibleName(prompt);
    input->setVisible(!toMatch.isEmpty());
}

void CustomConfirmDialog::Accept() {
    // The match is exact: for "DELETE", both "delete" and "DELETE" with a space after it are
    // refused. The dialog then stays open with the error shown and the focus back in the input.
    const bool isMistyped = !inputToMatch.isEmpty() && input->text() != inputToMatch;
    inputError->setVisible(isMistyped);
    if (isMistyped)
        return input->setFocus();
    result = true;
    // Asks isHidden rather than isVisible, because it concerns the box itself and not whether its
    // window is on screen. A box that was ticked and then hidden does not count.
    doNotShowAgainResult = !doNotShowAgainCheckBox->isHidden() && doNotShowAgainCheckBox->isChecked();
    Hide();
}

namespace {

// The strings are taken by value, so the coroutine's frame holds its own and does not depend on
// the caller's. The dialog lives there too, until its result has been read.
Task<bool> Ask(IUIManager* uiManager, QString title, QString message, bool closeOnClickOutside, bool isLoss) {
    CustomConfirmDialog dialog(uiManager);
    dialog.SetTitle(title);
    dialog.SetMessage(message);
    if (isLoss)
        dialog.MakeNoTheDefault();
    co_await dialog.Show(closeOnClickOutside);
    co_return dialog.Result();
}

} // namespace

Task<bool> Confirm(IUIManager* uiManager, QString title, QString message, bool closeOnClickOutside) {
    return Ask(uiManager, std::move(title), std::move(message), closeOnClickOutside, false);
}

Task<bool> ConfirmLoss(IUIManager* uiManager, QString title, QString message, bool closeOnClickOutside) {
    return Ask(uiManager, std::move(title), std::move(message), closeOnClickOutside, true);
}

} // namespace Vistaloom
