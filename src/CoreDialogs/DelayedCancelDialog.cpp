/*
 * Builds the cancel dialog in the constructor when there is no delay, or else arms a one-shot
 * timer that does; until then `dialog` is null.
 */
#include "CoreDialogs/DelayedCancelDialog.h"

#include "CoreComponents/Contracts/IUIManager.h"
#include "CoreDialogs/CustomCancelDialog.h"
#include "CoreDialogs/CustomMessageDialog.h"

namespace Vistaloom {

DelayedCancelDialog::DelayedCancelDialog(IUIManager* uiManager, BasicCancellationObject cancellation,
                                         DelayedCancelDialogOptions options)
    : uiManager(uiManager), cancellation(std::move(cancellation)), options(std::move(options)) {
    // Needs `this->`: the plain name is the parameter, already moved from.
    if (this->options.Delay.count() <= 0) {
        Show();
        return;
    }
    timer.setSingleShot(true);
    timer.callOnTimeout([this] { Show(); });
    timer.start(this->options.Delay);
}

// Defined here, where CustomCancelDialog is complete, as the unique_ptr must delete it.
DelayedCancelDialog::~DelayedCancelDialog() = default;

void DelayedCancelDialog::Show() {
    dialog = std::make_unique<CustomCancelDialog>(uiManager);
    dialog->SetTitle(options.Title);
    dialog->SetMessage(options.Message);
    // The timer serves as the connection's context, since this class is no QObject.
    QObject::connect(dialog.get(), &CustomCancelDialog::Canceled, &timer, [this] {
        if (tooLateMessage.isEmpty())
            cancellation.Cancel();
        else
            ShowMessage(uiManager, "Too late to cancel", tooLateMessage);
    });
    dialog->Show(options.CloseOnClickOutside, options.ShowAsFlyoutForTarget);
}

void DelayedCancelDialog::CancelTimerAndHide() {
    // Before the delay ends there is no dialog to hide, and stopping the timer keeps one from
    // appearing.
    timer.stop();
    if (dialog)
        dialog->Hide();
}

} // namespace Vistaloom
