// Shows a cancel dialog only if a job outlasts a delay, so that quick jobs never flash one. The job holds this object;
// once that has gone, so has the dialog, and it cannot appear any more. Interface thread only.
#pragma once

#include "Platform/Cancellation.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace Vistaloom {

class CustomCancelDialog;
class IUIManager;

inline constexpr std::chrono::milliseconds DefaultCancelDialogDelay{400};

struct DelayedCancelDialogOptions {
    QString Title;
    QString Message;
    /// With none, the dialog is shown at once.
    std::chrono::milliseconds Delay = DefaultCancelDialogDelay;
    bool CloseOnClickOutside = true;
    QPointer<QWidget> ShowAsFlyoutForTarget;
};

class DelayedCancelDialog {
public:
    /// The Cancel button cancels `cancellation`.
    DelayedCancelDialog(IUIManager* uiManager, BasicCancellationObject cancellation,
                        DelayedCancelDialogOptions options);
    ~DelayedCancelDialog();

    void CancelTimerAndHide();
    /// From now on the job's change is in place, which a Cancel can no longer undo: pressed later, it cancels nothing
    /// and tells the user so at once, in this message, rather than closing the dialog as if the job had stopped.
    void SetTooLateToCancel(QString message) { tooLateMessage = std::move(message); }

private:
    void Show();

    QPointer<IUIManager> uiManager;
    BasicCancellationObject cancellation;
    DelayedCancelDialogOptions options;
    QString tooLateMessage;
    QTimer timer;
    std::unique_ptr<CustomCancelDialog> dialog;
};

} // namespace Vistaloom
