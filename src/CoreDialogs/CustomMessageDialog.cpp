/*
 * Builds a message dialog with OK as its last button and wraps it in a coroutine for callers that
 * only want to show a text.
 */
#include "CoreDialogs/CustomMessageDialog.h"

namespace Vistaloom {

CustomMessageDialog::CustomMessageDialog(IUIManager* uiManager) : CustomMessageDialog(uiManager, {}) {}

CustomMessageDialog::CustomMessageDialog(IUIManager* uiManager, const QStringList& buttonsBeforeOk)
    : DialogBase(uiManager),
      buttonsBeforeOk([&] {
          // Runs while the members are being initialized, in the order of their declaration: these
          // buttons are added before okButton adds OK. Declaring okButton first would reverse
          // that. In here `buttonsBeforeOk` is the parameter with the texts, not the member.
          std::vector<QPushButton*> buttons;
          for (const QString& text : buttonsBeforeOk)
              buttons.push_back(AddButton(text));
          return buttons;
      }()),
      okButton(AddClosingButton("OK", ButtonKind::Primary)) {}

Task<> ShowMessage(IUIManager* uiManager, QString title, QString message) {
    CustomMessageDialog dialog(uiManager);
    dialog.SetTitle(title);
    dialog.SetMessage(message);
    co_await dialog.Show();
}

Task<> ShowError(IUIManager* uiManager, QString message) {
    return ShowMessage(uiManager, "Error", std::move(message));
}

} // namespace Vistaloom
