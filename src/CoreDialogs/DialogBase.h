// The frame of every dialog: title, close button, message, a body that scrolls in a small window, a row of buttons
// with what must stay in sight above them, and a footer under them.
//
// A dialog has no parent; it is a local of the coroutine that awaits it, or a member of the job that it reports on.
// Destroying it hides it. Interface thread only.
//     CustomConfirmDialog dialog(uiManager);
//     dialog.SetMessage("Are you sure?");
//     co_await dialog.Show();
//     if (dialog.Result()) ...
#pragma once

#include "Platform/Task.h"

#include <QPointer>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace Vistaloom {

class IconButton;
class IUIManager;
class ScrollArea;
class Label;
class WorkspaceDialogManager;
class WrapPanel;

class DialogBase : public QWidget {
    Q_OBJECT

public:
    /// Without a window's services only ShowAsStandaloneFlyout shows anything.
    explicit DialogBase(IUIManager* uiManager);

    // Plain text. An empty one takes no room.
    QString Title() const;
    void SetTitle(const QString& title);
    /// Keeps the title to one line, as for a file name, whose whole text the tool tip then shows.
    void SetTitleElideMode(Qt::TextElideMode mode);
    QString Message() const;
    void SetMessage(const QString& message);

    /// Replaces the window's dialog, or waits for one that others wait for, and completes when this one is hidden; at
    /// once if it is shown already.
    Task<> Show(bool closeOnClickOutside = true, QWidget* showAsFlyoutForTarget = nullptr);
    /// Shows it above the window's dialog, which stays.
    Task<> ShowAsStandaloneFlyout(QWidget* target);
    /// Never hides another dialog.
    void Hide();
    bool IsShown() const;
    /// A dialog shown while this one is waits until the window has none, rather than take its place: the progress of a
    /// job, which hidden would cancel the job.
    void SetOthersWait(bool value) { othersWait = value; }
    bool OthersWait() const { return othersWait; }

    QSize sizeHint() const override;
    /// Whether it grows and shrinks upward while it is shown, rather than downward.
    bool KeepsItsFoot() const { return keepsItsFoot; }

Q_SIGNALS:
    void DialogShown();

protected:
    enum class ButtonKind { Plain, Primary };

    void keyPressEvent(QKeyEvent* event) override;

    IUIManager* UIManager() const;
    /// What follows the message.
    QVBoxLayout& Body() const { return *body; }
    /// Between the body and the buttons, outside what scrolls: what must stay in sight however the body is scrolled, as
    /// why the primary button is refused.
    QVBoxLayout& AboveButtons() const { return *aboveButtons; }
    /// Under the buttons: a note that comes and goes while the dialog is shown, as what a button did, which the dialog
    /// grows downward for, leaving the buttons where they were.
    QVBoxLayout& Footer() const { return *footer; }
    /// Buttons stand at the right, in the order added. The primary one, or else the first, gets the focus.
    QPushButton* AddButton(const QString& text, ButtonKind kind = ButtonKind::Plain);
    /// Also one that hides the dialog.
    QPushButton* AddClosingButton(const QString& text, ButtonKind kind = ButtonKind::Plain);
    /// An empty text hides the button. One that shows while the dialog is shown takes the focus that it was meant to
    /// have.
    void SetButtonText(QPushButton& button, const QString& text);
    void SetInitialFocus(QWidget* widget) { initialFocus = widget; }
    /// 440 at first. A narrow window gives less.
    void SetPreferredWidth(int width);
    /// A body that is a long message scrolls by its lines and shows none of them cut at its edges.
    void ShowWholeLinesOfTheMessage() { showsWholeLines = true; }
    /// From now on it grows and shrinks upward while it is shown, up to the window's margin, and past that its body
    /// gives up the room: what stands below the body stays where it is.
    void KeepItsFoot() { keepsItsFoot = true; }
    /// How far it may grow downward while it is shown before it meets the window's margin; 0 where it is not shown.
    int RoomBelow() const;
    /// Scrolls the body to a widget of it, once the body has been laid out for it.
    void ShowInBody(const QWidget& widget);

private:
    friend class WorkspaceDialogManager;
    /// Once it is in the window: its initial focus, and DialogShown.
    void Announce();
    /// The initial focus, with its ring.
    void ShowInitialFocus();

    QPointer<IUIManager> uiManager;
    WorkspaceDialogManager* standaloneHost = nullptr;
    Label* titleLabel;
    Label* messageLabel;
    IconButton* closeButton;
    QVBoxLayout* body;
    ScrollArea* bodyArea;
    QVBoxLayout* aboveButtons;
    WrapPanel* buttons;
    QVBoxLayout* footer;
    QPointer<QWidget> initialFocus;
    bool needsToFocus = false; // The initial focus was hidden as the dialog showed.
    int preferredWidth = 440;
    bool othersWait = false;
    bool showsWholeLines = false;
    bool keepsItsFoot = false;
};

} // namespace Vistaloom
