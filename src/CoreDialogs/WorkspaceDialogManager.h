// Shows a window's dialogs inside it, one at a time: a new one replaces the old. Interface thread only.
#pragma once

#include "Platform/Task.h"

#include <QPointer>
#include <QWidget>

namespace Vistaloom {

class DialogBackdrop;

class WorkspaceDialogManager : public QObject {
    Q_OBJECT

public:
    explicit WorkspaceDialogManager(QObject* parent = nullptr);
    ~WorkspaceDialogManager() override;

    /// The widget that dialogs cover: as a rule the window itself. Without one nothing is shown.
    void SetDialogContainer(QWidget* value) { container = value; }

    /// Completes when this dialog is hidden, by whatever means. The dialog has no parent before and after.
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

    QPointer<QWidget> container;
    QPointer<DialogBackdrop> backdrop; // A child of the window, which may go first.
    QWidget* current = nullptr;
    bool closesOnClickOutside = false;
    TaskCompletionSource<> hidden;
};

} // namespace Vistaloom
