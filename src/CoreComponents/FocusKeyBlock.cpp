#include "CoreComponents/FocusKeyBlock.h"

#include "CoreComponents/Contracts/IUIManager.h"
#include "CoreComponents/Flyouts/FlyoutLayer.h"
#include "CoreComponents/Flyouts/WindowLayer.h"
#include "Theme/Style.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QWindow>

#include <optional>

namespace Vistaloom {
namespace {

/// A dialog or a menu has the keys for a while; where they go after it is what counts.
bool IsInCard(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget())
        if (qobject_cast<const WindowLayer*>(widget))
            return true;
    return false;
}

constexpr const char* takesKeysAsAButton = "takesKeysAsAButton";
/// Set on a container, whose bare surface has the keys as the viewer does.
constexpr const char* isKeysSurface = "isKeysSurface";

/// Selected text that is copied with its own key, which the window's copy of the file must not overtake.
bool CopiesSelectedText(const QWidget& widget, const QKeyEvent& key) {
    const auto* label = qobject_cast<const QLabel*>(&widget);
    return label && label->hasSelectedText() && key.matches(QKeySequence::Copy);
}

bool IsArrow(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

bool IsButtonInFlyout(const QWidget& widget) {
    return qobject_cast<const QAbstractButton*>(&widget) && FlyoutLayer::Containing(&widget);
}

bool CanHaveKeys(const QWidget* widget) {
    return widget && widget->isVisible() && widget->isEnabled();
}

/// Moves the choice of a radio group on from `from` in the group's order, whichever way its buttons are laid out:
/// Right and Down to the next button, Left and Up to the one before. The end of the group goes nowhere.
void MoveChoice(QRadioButton& from, int key) {
    QList<QAbstractButton*> buttons = ChoicesOf(from);
    buttons.removeIf([&](const QAbstractButton* button) { return button != &from && !CanHaveKeys(button); });
    const bool isMirrored = from.layoutDirection() == Qt::RightToLeft;
    const bool isForward = key == Qt::Key_Down || (key == Qt::Key_Right) != isMirrored;
    const qsizetype at = buttons.indexOf(&from) + (isForward ? 1 : -1);
    if (at < 0 || at >= buttons.size())
        return;
    QAbstractButton* next = buttons[at];
    // Checked first, as Qt does it: the focus that reaches a group's unchecked button goes on to its checked one.
    if (from.isChecked())
        next->click();
    next->setFocus(isForward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

/// However `container` goes (Escape from any of its controls, its own buttons, a click outside), the keys that were
/// within it go back to the window, whose focus proxy is the page: Qt would hand them on to the next control of its
/// chain, which the user cannot see and which may take the arrows. Qt moves the focus only after the hide event, and
/// only when it is still within.
void GiveKeysToWindow(QWidget& container) {
    QWidget* window = container.window();
    QWidget* focused = window->focusWidget();
    if (window->isVisible() && focused && focused != window &&
        (focused == &container || container.isAncestorOf(focused)))
        window->setFocus(Qt::OtherFocusReason);
}

class KeysBackAsItHides final : public QObject {
public:
    explicit KeysBackAsItHides(QWidget& container) : QObject(&container) { container.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && watched == parent())
            GiveKeysToWindow(*static_cast<QWidget*>(watched));
        return false;
    }
};

/// The key presses that came while the keys were on hold, waiting for the box that is opening.
class KeysOnHold final : public QObject {
public:
    /// For a box that opens within `opener`.
    explicit KeysOnHold(QWidget& opener) : QObject(opener.window()), window(*opener.window()), opener(&opener) {
        if (QWindow* handle = window.windowHandle())
            handle->installEventFilter(this);
    }

    void Release() {
        QWindow* handle = window.windowHandle();
        if (handle)
            handle->removeEventFilter(this);
        // Only a box that opened has them: the container itself, or the page, would pass them on to the shortcuts.
        const QWidget* focused = window.focusWidget();
        const bool hasOpened = focused && opener && focused != opener && opener->isAncestorOf(focused) &&
                               FocusKeyBlock::TakesKeys(*focused) && !IsInCard(focused);
        if (handle && hasOpened)
            for (const auto& key : keys) {
                // Enter would act on what the box holds by now, which was never on screen, as a save of it: it goes
                // nowhere, and so does what came after it.
                const bool isEnter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
                const QPointer<QWindow> alive(handle);
                if (!alive || (isEnter && key->type() == QEvent::KeyPress))
                    break;
                QCoreApplication::sendEvent(handle, key.get());
            }
        deleteLater();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto& key = *static_cast<QKeyEvent*>(event);
        // A question that the opening asks has its keys as usual, but not typing for the box that was under way as it
        // came up: a letter, which it has no use for, and what follows without a pause, as the space of "First title"
        // that would otherwise answer it unread.
        if (IsInCard(window.focusWidget()) && !IsTyping(key))
            return false;
        if (key.type() == QEvent::KeyPress)
            lastTyped = key.timestamp();
        keys.push_back(std::unique_ptr<QKeyEvent>(key.clone()));
        return true;
    }

private:
    bool IsTyping(const QKeyEvent& key) const {
        constexpr quint64 pause = 500; // Milliseconds of the system's clock of input.
        if (lastTyped && key.timestamp() >= *lastTyped && key.timestamp() - *lastTyped < pause)
            return true;
        const QString text = key.text();
        return key.type() == QEvent::KeyPress && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
               !text.isEmpty() && text.front().isPrint() && !text.front().isSpace();
    }

    QWidget& window;
    QPointer<QWidget> opener;
    std::vector<std::unique_ptr<QKeyEvent>> keys;
    std::optional<quint64> lastTyped; // The time of the last key press held.
};

} // namespace

FocusKeyBlock::FocusKeyBlock(QWidget& container, IUIManager& uiManager, QWidget* exempt)
    : QObject(&container), container(container), uiManager(&uiManager), exempt(exempt) {
    connect(qApp, &QApplication::focusChanged, this, &FocusKeyBlock::FocusChanged);
    connect(&uiManager, &IUIManager::WindowKeyDownPreview, this, &FocusKeyBlock::KeepOwnKeys);
    container.installEventFilter(this);
    container.setProperty(isKeysSurface, true);
}

bool FocusKeyBlock::TakesKeys(const QWidget& widget) {
    if (const auto* list = qobject_cast<const QComboBox*>(&widget))
        return list->isEditable() || list->view()->isVisible();
    // Text selected with the mouse only, as a readout, has no use for the keys but its copy key.
    if (const auto* text = qobject_cast<const QLabel*>(&widget);
        text && !(text->textInteractionFlags() & (Qt::TextSelectableByKeyboard | Qt::TextEditable)))
        return false;
    if (widget.property(takesKeysAsAButton).toBool())
        return false;
    // A bare widget only groups controls, as where a form parks the focus of a row that it hides.
    return !qobject_cast<const QAbstractButton*>(&widget) && widget.metaObject() != &QWidget::staticMetaObject;
}

bool FocusKeyBlock::IsForControl(const QKeyEvent& key, const QWidget* control) {
    if (key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return false;
    if (qobject_cast<const QRadioButton*>(control) && IsArrow(key.key()))
        return !(key.modifiers() & Qt::ShiftModifier);
    switch (key.key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return true;
    default: return false;
    }
}

void FocusKeyBlock::TakeKeysAsAButton(QWidget& widget) {
    widget.setProperty(takesKeysAsAButton, true);
}

void FocusKeyBlock::GiveKeysBackAsItHides(QWidget& container) {
    new KeysBackAsItHides(container);
}

KeysHolder FocusKeyBlock::WhoHasTheKeys(const QWidget& window) {
    for (const auto* layer : window.findChildren<const WindowLayer*>(Qt::FindDirectChildrenOnly))
        if (layer->isVisible())
            return KeysHolder::Card;
    // The window's own focus: the key came to it, also while another window is active, as under a test's driver.
    const QWidget* focused = window.focusWidget();
    if (!focused || focused == &window || focused == window.focusProxy() || focused->property(isKeysSurface).toBool() ||
        focused->metaObject() == &QWidget::staticMetaObject)
        return KeysHolder::Viewer;
    return IsInCard(focused) ? KeysHolder::Card : KeysHolder::Control;
}

bool FocusKeyBlock::LetGoOfKeys(QWidget& control) {
    for (QWidget* ancestor = control.parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        for (FocusKeyBlock* block : ancestor->findChildren<FocusKeyBlock*>(Qt::FindDirectChildrenOnly))
            if (block->control == &control) {
                // Not to the control before it, as its hiding would: reached with Tab, that is a button such as an
                // effect's remove, which the next Space would press unseen.
                block->Follow(nullptr);
                block->keysBefore = nullptr;
                if (QWidget* window = control.window(); window->isVisible())
                    window->setFocus(Qt::OtherFocusReason);
                block->UpdateBlock();
                return true;
            }
    return false;
}

bool FocusKeyBlock::GiveKeysToWindowAtEscape(QWidget& window) {
    if (WhoHasTheKeys(window) != KeysHolder::Control)
        return false;
    // A panel that holds the keys for a box in the midst of its save keeps them.
    const QWidget* focused = window.focusWidget();
    if (focused->property(isKeysSurface).toBool())
        return false;
    window.setFocus(Qt::OtherFocusReason);
    return true;
}

CustomDeferral FocusKeyBlock::HoldKeysUntilFocused(QWidget& widget) {
    const QPointer hold(new KeysOnHold(widget));
    return CustomDeferral([hold] {
        if (hold)
            hold->Release();
    });
}

bool FocusKeyBlock::IsControl(const QWidget* widget) const {
    return widget && widget != &container && IsWithin(widget, container) && !(exempt && exempt->isAncestorOf(widget));
}

void FocusKeyBlock::FocusChanged(QWidget* old, QWidget* now) {
    // The focus in another window, as in a file picker, leaves this one's where it was.
    if (now && now != &container && now->window() == container.window() && !IsInCard(now)) {
        // Qt hands the keys of a control that hides or is disabled on to the next control of the window, which the
        // user did not aim at: a pencil beside the editor that ended, or a button of the top bar.
        const bool isGone = old && old == control && (!old->isEnabled() || !old->isVisibleTo(&container));
        if (isGone && old->isVisibleTo(&container) && TakesKeys(*old) && !isHolding)
            return HoldKeys();
        if (isGone)
            return GiveBackKeys(old);
        if (IsControl(now) && TakesKeys(*now) && now != control && !(old && IsControl(old) && TakesKeys(*old)))
            keysBefore = old;
        Follow(IsControl(now) ? now : nullptr);
    }
    UpdateBlock();
}

void FocusKeyBlock::GiveBackKeys(QWidget* old) {
    QWidget* target = container.isVisible() ? &container : nullptr;
    if (TakesKeys(*old) && keysBefore != old && CanHaveKeys(keysBefore) && keysBefore->window() == container.window() &&
        !IsInCard(keysBefore))
        target = keysBefore;
    Follow(nullptr);
    keysBefore = nullptr;
    if (target && target != container.window()->focusWidget())
        target->setFocus(Qt::OtherFocusReason);
    UpdateBlock();
}

void FocusKeyBlock::Follow(QWidget* newControl) {
    isHolding = false;
    if (control == newControl)
        return;
    if (control)
        control->removeEventFilter(this);
    control = newControl;
    if (control)
        control->installEventFilter(this);
}

void FocusKeyBlock::HoldKeys() {
    isHolding = true;
    if (container.window()->focusWidget() != &container)
        container.setFocus(Qt::OtherFocusReason);
    UpdateBlock();
}

void FocusKeyBlock::UpdateBlock() {
    const QWidget* focused = QApplication::focusWidget();
    const bool blocks =
        ((IsControl(focused) && TakesKeys(*focused)) || (isHolding && focused == &container)) && container.isVisible();
    if (!blocks)
        block.Dispose();
    else if (!block && uiManager)
        block = uiManager->BlockWindowKeyPressEvents(BlockWindowKeyPressEventsKeyType::AllExceptEscapeAltFunction);
    // A flyout keeps the keys while it is open, and it holds them from the moment that it opens: the focus is on its
    // card then. The bar of a panel, which the rule for controls leaves alone, opens menus too.
    const bool isInFlyout = FlyoutLayer::Containing(focused) && focused->window() == container.window() &&
                            IsWithin(focused, container) && container.isVisible();
    if (!isInFlyout)
        flyoutBlock.Dispose();
    else if (!flyoutBlock && uiManager)
        flyoutBlock = uiManager->BlockWindowKeyPressEvents(BlockWindowKeyPressEventsKeyType::AllExceptAltFunction);
}

void FocusKeyBlock::KeepOwnKeys(WindowKeyDownPreviewEventArgs& key) const {
    using enum VirtualKey;
    // The window's own: the key came to it, also while another window is active, as under a test's driver.
    const QWidget* focused = container.window()->focusWidget();
    if (!IsControl(focused) || IsInCard(focused))
        return;
    const bool isArrow = key.KeyCode == Left || key.KeyCode == Right || key.KeyCode == Up || key.KeyCode == Down;
    if (isArrow && !key.ControlModifier && !key.ShiftModifier && !key.AltModifier &&
        qobject_cast<const QRadioButton*>(focused))
        key.ShouldPreventDefault = true;
}

bool FocusKeyBlock::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &container && event->type() == QEvent::Hide) {
        Follow(nullptr);
        keysBefore = nullptr;
        block.Dispose();
        flyoutBlock.Dispose();
        GiveKeysToWindow(container);
    } else if (auto* radio = qobject_cast<QRadioButton*>(control.get());
               watched == radio && event->type() == QEvent::KeyPress &&
               IsArrow(static_cast<QKeyEvent*>(event)->key()) && IsForControl(*static_cast<QKeyEvent*>(event), radio)) {
        MoveChoice(*radio, static_cast<QKeyEvent*>(event)->key());
        return true;
    } else if (watched == control && event->type() == QEvent::KeyPress && !TakesKeys(*control) &&
               !IsForControl(*static_cast<QKeyEvent*>(event), control) && !IsButtonInFlyout(*control) &&
               !CopiesSelectedText(*control, *static_cast<QKeyEvent*>(event))) {
        // A button would move the focus on with an arrow, a closed drop-down change with a letter: the window's
        // shortcuts come first. In an open flyout, which keeps the keys, a button's arrows move on to its neighbours.
        event->ignore();
        return true;
    } else if (watched == control && event->type() == QEvent::EnabledChange) {
        const QWidget* focused = container.window()->focusWidget();
        if (!control->isEnabled() && !isHolding && container.isVisible() && focused != control && !IsInCard(focused)) {
            // While the window is inactive, as under a file picker, Qt moves the focus without a word.
            if (TakesKeys(*control))
                HoldKeys();
            else
                GiveBackKeys(control);
        } else if (control->isEnabled() && std::exchange(isHolding, false) && focused == &container) {
            control->setFocus(Qt::OtherFocusReason);
        }
    }
    return false;
}

} // namespace Vistaloom
