#include "CoreDialogs/WorkspaceDialogManager.h"

#include "CoreDialogs/DialogBackdrop.h"
#include "CoreDialogs/DialogBase.h"

namespace Vistaloom {

WorkspaceDialogManager::WorkspaceDialogManager(QObject* parent) : QObject(parent) {}

WorkspaceDialogManager::~WorkspaceDialogManager() {
    blockSignals(true);
    HideDialog();
    // Those that wait find the window gone.
    for (const TaskCompletionSource<>& turn : std::exchange(waiting, {}))
        turn.SetResult();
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

bool WorkspaceDialogManager::MustWait() const {
    const auto* shown = qobject_cast<const DialogBase*>(current);
    return shown && shown->OthersWait();
}

void WorkspaceDialogManager::LetNextIn() {
    // It resumes from the event loop, and waits again should another have come in by then.
    if (!current && !waiting.empty()) {
        waiting.front().SetResult();
        waiting.pop_front();
    }
}

Task<> WorkspaceDialogManager::ShowDialog(QWidget* dialog, bool closeOnClickOutside, QWidget* showAsFlyoutForTarget) {
    if (!container)
        return {};
    if (MustWait())
        return ShowAtTurn(this, dialog, closeOnClickOutside, showAsFlyoutForTarget, showAsFlyoutForTarget != nullptr);
    return ShowNow(dialog, closeOnClickOutside, showAsFlyoutForTarget);
}

Task<> WorkspaceDialogManager::ShowAtTurn(QPointer<WorkspaceDialogManager> self, QPointer<QWidget> dialog,
                                          bool closeOnClickOutside, QPointer<QWidget> target, bool hasTarget) {
    bool isFirstWait = true;
    while (self && (isFirstWait || self->current)) {
        const TaskCompletionSource<> turn;
        if (std::exchange(isFirstWait, false))
            self->waiting.push_back(turn);
        else
            self->waiting.push_front(turn);
        co_await turn.GetTask();
    }
    // The window, its asker or what it was to lie above has gone while it waited.
    if (!self || !dialog || (hasTarget && !target))
        co_return;
    co_await self->ShowNow(dialog, closeOnClickOutside, target);
}

Task<> WorkspaceDialogManager::ShowNow(QWidget* dialog, bool closeOnClickOutside, QWidget* showAsFlyoutForTarget) {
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
    if (auto* shown = qobject_cast<DialogBase*>(dialog); shown && current == dialog)
        shown->Announce();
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
    LetNextIn();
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
