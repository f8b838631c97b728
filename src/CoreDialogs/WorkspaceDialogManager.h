// Shows a window's dialogs inside it, one at a time: a new one replaces the old, unless the old is one that others wait
// for (a job's progress), in which case it is shown once the window has no dialog, in the order they came. Interface
// thread only.
#pragma once

#include "Platform/Task.h"

#include <QPointer>
#include <QWidget>

#include <deque>

namespace Vistaloom {

class DialogBackdrop;

class WorkspaceDialogManager : public QObject {
    Q_OBJECT

public:
    explicit WorkspaceDialogManager(QObject* parent = nullptr);
    ~WorkspaceDialogManager() override;

    /// The widget that dialogs cover: as a rule the window itself. Without one nothing is shown.
    void SetDialogContainer(QWidget* value) { container = value; }

    /// Completes when this dialog is hidden, by whatever means, or goes before its turn. The dialog has no parent
    /// before and after.
    /// With a target it lies above the flyouts of the target's window and, like them, closes on Escape.
    Task<> ShowDialog(QWidget* dialog, bool closeOnClickOutside = false, QWidget* showAsFlyoutForTarget = nullptr);
    void HideDialog();

    QWidget* CurrentlyOpenDialog() const { return current; }

Q_SIGNALS:
    void DialogShown();
    void DialogHidden();

private:
    DialogBackdrop& Backdrop();
    void DialogDestroyed();
    Task<> ShowNow(QWidget* dialog, bool closeOnClickOutside, QWidget* showAsFlyoutForTarget);
    static Task<> ShowAtTurn(QPointer<WorkspaceDialogManager> self, QPointer<QWidget> dialog, bool closeOnClickOutside,
                             QPointer<QWidget> target, bool hasTarget);
    /// Whether a dialog shown now has to wait for its turn.
    bool MustWait() const;
    /// The first that waits is shown next, once the window has no dialog.
    void LetNextIn();

    QPointer<QWidget> container;
    QPointer<DialogBackdrop> backdrop; // A child of the window, which may go first.
    QWidget* current = nullptr;
    bool closesOnClickOutside = false;
    TaskCompletionSource<> hidden;
    /// The turns of the dialogs that wait, in the order they came.
    std::deque<TaskCompletionSource<>> waiting;
};

} // namespace Vistaloom
