#include "CoreDialogs/CustomMessageDialog.h"

namespace Vistaloom {

CustomMessageDialog::CustomMessageDialog(IUIManager* uiManager)
    : DialogBase(uiManager), okButton(AddClosingButton("OK", ButtonKind::Primary)) {}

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
