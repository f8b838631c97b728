// The window's one rule for where the keys are, kept for a panel, a bar or any other container of controls:
// - The window's shortcuts work unless a control that takes keys has them: a text or value box, a slider that was
//   clicked, the rating control, an open list, or any control that uses the keys itself. A button, a link, a check
//   box or a closed drop-down takes only the keys that press or open it (Space, Enter, Tab); every other key it lets
//   through to the window. A radio button also takes the arrows, which move the choice within its group, as on every
//   desktop; Tab enters a group at its checked button. A click leaves the keys where they were (the style gives such
//   controls no click focus). A control that paints buttons of its own, as a list whose entries have them, takes the
//   keys as a button does. Text that can be selected with the mouse takes only the key that copies what is selected.
// - An open menu or flyout, opened from within the container, has every key, Alt, the function keys and Escape
//   included, which closes it: nothing that is typed in it reaches the window behind until it closes. Also while no
//   control of it has the keys, as after a click on one of its rows. Its buttons take the arrows, which move the
//   focus on to their neighbours, and a closed drop-down in it takes only the keys that open it.
// - The mask editor's picture, which its drawing tools take the keys on, is such a control: the editor keeps the
//   shortcuts off while the picture has the keys. Its buttons, boxes and menus follow this rule.
// - A shortcut that acts on a file or on the list (Delete, F2, the clipboard, the flag, rotation, the steps) acts only
//   while the viewer or the grid has the keys, or a bare surface of a container, where no control stands for anything
//   else: a key let through by a control was not aimed at the photo on screen. While a dialog, a flyout or a menu
//   stands, no shortcut of the window acts behind it (`WhoHasTheKeys`, which the window's dispatch asks).
// - When the control that has the keys goes (hidden, disabled or destroyed), as an editor does when it ends, the keys
//   go back to where they were before that control took them. A button whose job disables it, or anything without a
//   place to go back to, leaves them with the container, where the shortcuts work: never on a hidden or disabled one.
// - A box that is disabled while its own work runs, as a text box during its save, keeps the keys: the container holds
//   them, with the shortcuts still off, and gives them back once it is enabled again, unless the user has put the
//   focus elsewhere meanwhile.
// - Escape in a text box gives the keys to the window (`LetGoOfKeys`), once the box has put back what it stood for:
//   a box of a value its stored value, a search box its emptiness (its first Escape empties it), an editor its
//   field's value. So it does from any other control of a panel or a bar, which has no use for it: whether the box
//   was reached with Tab or with a click, the next key is the window's, never the control's before it.
// - Keys typed while something opens a box to type in, as an edit whose first start asks a question, wait for that box
//   (`HoldKeysUntilFocused`): they never reach a shortcut behind it. The question has its keys, but not typing for the
//   box that was under way as it came up (a letter, and what follows without a pause). Enter, and what follows it, go
//   nowhere: it would act on a text that was never on screen.
// - When the container hides with the keys within it, by whatever path (Escape from any of its controls, its own
//   buttons, a click outside), they go to the window, whose focus proxy is the page: the picture's keys work at once.
// Flyouts and dialogs give the keys back themselves as they close (WindowLayer). Interface thread.
#pragma once

#include "Foundation/InputEventArgs.h"
#include "Platform/CustomDeferral.h"

#include <QPointer>
#include <QWidget>

namespace Vistaloom {

class IUIManager;

class FocusKeyBlock : public QObject {
    Q_OBJECT

public:
    /// Belongs to `container`. The focus on the container itself, or within `exempt`, blocks nothing.
    FocusKeyBlock(QWidget& container, IUIManager& uiManager, QWidget* exempt = nullptr);

    /// Whether a focused `widget` keeps the window's shortcuts to itself.
    static bool TakesKeys(const QWidget& widget);
    /// Whether `key` is one that presses or opens a button, a check box or a drop-down, or moves the focus on; for a
    /// radio button, also one that moves the choice.
    static bool IsForControl(const QKeyEvent& key, const QWidget* control = nullptr);
    /// Makes `widget`, whose buttons are painted, take the keys as a button does.
    static void TakeKeysAsAButton(QWidget& widget);
    /// The rule for a container that hides, below, for one without a block of its own, such as an overlay whose
    /// surface takes the keys.
    static void GiveKeysBackAsItHides(QWidget& container);
    /// Who has the keys of `window` now: a card that stands over it, else a control, else the viewer (the page, or the
    /// bare surface of a container).
    static KeysHolder WhoHasTheKeys(const QWidget& window);

    /// `control`, which has the keys, is done with them, as a text box at Escape: they go to the window, where the
    /// picture's keys work at once. False where no container follows it, as in a dialog or a flyout, whose own Escape
    /// closes it.
    static bool LetGoOfKeys(QWidget& control);

    /// Escape, which no control of `window` used, came while a control out of a card had the keys, as a button reached
    /// with Tab: they go to the window, where the picture's keys work at once. False where none had them.
    static bool GiveKeysToWindowAtEscape(QWidget& window);

    /// Until disposed of, key presses to the window of `widget` wait; then they go to the control that has the keys if
    /// it lies within `widget` and takes them, as the box that opened, up to the first Enter, and are dropped
    /// otherwise: neither `widget` itself nor anything beside it gets them. A dialog or a flyout that opens meanwhile
    /// has its keys as usual.
    static CustomDeferral HoldKeysUntilFocused(QWidget& widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsControl(const QWidget* widget) const;
    void FocusChanged(QWidget* old, QWidget* now);
    /// `old`, which had the keys, went: they go where the rule says.
    void GiveBackKeys(QWidget* old);
    void Follow(QWidget* newControl);
    /// The focused box was disabled by its own work: the container holds the keys for it.
    void HoldKeys();
    void UpdateBlock();
    /// A radio button keeps the arrows from the window's shortcuts, also at the end of its group.
    void KeepOwnKeys(WindowKeyDownPreviewEventArgs& key) const;

    QWidget& container;
    QPointer<IUIManager> uiManager;
    QPointer<QWidget> exempt;
    CustomDeferral block;
    CustomDeferral flyoutBlock;   // While an open flyout of the container has the keys.
    QPointer<QWidget> control;    // The one that had the keys last.
    QPointer<QWidget> keysBefore; // Where they were before a control that takes keys got them.
    bool isHolding = false;
};

} // namespace Vistaloom
