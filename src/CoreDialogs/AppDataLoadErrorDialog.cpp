/*
 * Asks what to do after a failed load and returns the answer through a coroutine. The control's
 * two signals lead to Choose, which records the answer and closes the dialog; closing it with OK
 * leaves None. AskAboutLoadError then puts a choice of ForceEnable to a second question, and a no
 * there also ends as None.
 */
#include "CoreDialogs/AppDataLoadErrorDialog.h"

#include "CoreDialogs/AppDataLoadErrorControl.h"
#include "CoreDialogs/CustomConfirmDialog.h"

#include <QBoxLayout>

namespace Vistaloom {

using enum AppDataLoadErrorDialogResult;

AppDataLoadErrorDialog::AppDataLoadErrorDialog(IUIManager* uiManager)
    : DialogBase(uiManager), okButton(AddClosingButton("OK", ButtonKind::Primary)) {
    auto* control = new AppDataLoadErrorControl;
    Body().addWidget(control);
    connect(control, &AppDataLoadErrorControl::RetryLoadRequested, this, [this] { Choose(RetryLoad); });
    connect(control, &AppDataLoadErrorControl::ForceEnableRequested, this, [this] { Choose(ForceEnable); });
    // Drops the choice of an earlier showing, which OK would otherwise return again.
    connect(this, &DialogBase::DialogShown, this, [this] { result = None; });
}

void AppDataLoadErrorDialog::Choose(AppDataLoadErrorDialogResult choice) {
    // Stored before hiding, because whoever awaits Show reads the result once the dialog has
    // closed.
    result = choice;
    Hide();
}

Task<bool> ConfirmForceEnable(IUIManager* uiManager, BlockedData data) {
    const QString message = "This may overwrite previously saved %1. Are you sure you want to continue?";
    return ConfirmLoss(uiManager, "Warning", message.arg(data == BlockedData::Settings ? "settings" : "data"), false);
}

Task<AppDataLoadErrorDialogResult> AskAboutLoadError(IUIManager* uiManager, QString message, BlockedData data) {
    // Lives in the coroutine's frame, so its result can still be read after the second question.
    AppDataLoadErrorDialog dialog(uiManager);
    dialog.SetTitle("Error");
    dialog.SetMessage(message);
    co_await dialog.Show();
    if (dialog.Result() == ForceEnable && !co_await ConfirmForceEnable(uiManager, data))
        co_return None;
    co_return dialog.Result();
}

} // namespace Vistaloom
