#include "CoreDialogs/WorkspaceDialogManager.h"

#include "CoreDialogs/DialogBackdrop.h"

namespace Vistaloom {

WorkspaceDialogManager::WorkspaceDialogManager(QObject* parent) : QObject(parent) {}

WorkspaceDialogManager::~WorkspaceDialogManager() {
    blockSignals(true);
    HideDialog();
    delete backdrop;
}

DialogBackdrop& WorkspaceDialogManager::Backdrop() {
    if (!backdrop) {
        backdrop = new DialogBackdrop;
        connect(backdrop, &DialogBackdrop::EscapePressed, this, &WorkspaceDialogManager::HideDialog);
        connect(backdrop, &WindowLayer::PressedOutside, this, [this] {
            if (closesOnClickOutside)
                HideDialog();
        });
    }
    return *backdrop;
}

Task<> WorkspaceDialogManager::ShowDialog(QWidget* dialog, bool closeOnClickOutside, QWidget* showAsFlyoutForTarget) {
    if (!container)
        return {};
    // The target may be a part of the dialog that is about to leave the window.
    QWidget* targetWindow =
        showAsFlyoutForTarget && showAsFlyoutForTarget->isVisible() ? showAsFlyoutForTarget->window() : nullptr;
    while (current) // A listener may show yet another.
        HideDialog();

    current = dialog;
    closesOnClickOutside = closeOnClickOutside;
    hidden = {};
    const Task<> task = hidden.GetTask();
    connect(dialog, &QObject::destroyed, this, &WorkspaceDialogManager::DialogDestroyed);

    Backdrop().HandlesEscape = targetWindow != nullptr;
    backdrop->SetDialog(dialog);
    backdrop->Present(targetWindow ? *targetWindow : *container, nullptr);
    Q_EMIT DialogShown();
    return task;
}

void WorkspaceDialogManager::HideDialog() {
    if (!current)
        return;
    disconnect(std::exchange(current, nullptr), nullptr, this, nullptr);
    hidden.SetResult();
    if (backdrop) {
        backdrop->Dismiss();
        backdrop->SetDialog(nullptr);
    }
    Q_EMIT DialogHidden();
}

void WorkspaceDialogManager::DialogDestroyed() {
    // A text box that loses the focus now must not commit into what is left of the dialog.
    if (QWidget* focused = current->focusWidget())
        focused->blockSignals(true);
    if (backdrop)
        backdrop->ForgetDialog();
    HideDialog();
}

} // namespace Vistaloom
