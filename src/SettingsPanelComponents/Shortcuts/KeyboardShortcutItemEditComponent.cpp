/*
 * Shows one shortcut as a row of controls and reports what the user does, without changing the
 * shortcut itself. An edit emits a whole new shortcut, made of the stored one with one part
 * replaced; the stored one changes only in SetShortcut, which the owner has to call in answer. The
 * key list and the key press flyout both go through EditKey. Moving and dragging start at the
 * handle, whose events pass through eventFilter.
 */
#include "SettingsPanelComponents/Shortcuts/KeyboardShortcutItemEditComponent.h"

#include "CoreComponents/Contracts/IUIManager.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/WrapPanel.h"
#include "CoreComponents/Toggles.h"
#include "Settings/Shortcuts/AppKeyboardShortcutDefinitions.h"
#include "Settings/Shortcuts/CustomKeyboardShortcutKnownKeys.h"
#include "SettingsPanelComponents/Shortcuts/KeyPressBox.h"
#include "SettingsPanelComponents/Shortcuts/KeyboardShortcutsViewComponent.h"

#include <QBoxLayout>
#include <QKeyEvent>

namespace Vistaloom {
namespace {

/// A key without a name is offered only to the row that has it.
Options<VirtualKey> KeyOptions(VirtualKey current) {
    const bool isKnown = CustomKeyboardShortcutKnownKeys::GetCustomKeyboardShortcutKnownKey(current);
    Options<VirtualKey> options = {{VirtualKey::None, "Please select key"}};
    // None already heads the list and must not appear twice.
    if (!isKnown && current != VirtualKey::None)
        options.push_back({current, GetKeyName(current)});
    for (const CustomKeyboardShortcutKnownKey& key : CustomKeyboardShortcutKnownKeys::KnownKeysList())
        options.push_back({key.KeyCode, key.Name});
    return options;
}

Options<std::optional<AppKeyboardShortcutAction>> ActionOptions() {
    Options<std::optional<AppKeyboardShortcutAction>> options = {{std::nullopt, "Default action"}};
    for (const CustomKeyboardShortcutActionInfo& action : AppKeyboardShortcutDefinitions::Actions())
        options.push_back({action.Value, action.Name.toString()});
    return options;
}

/// Also spares the list measuring each of its entries.
void SetWidthInLetters(QComboBox& list, int letters) {
    // A width given in letters does not depend on the entries, so a row whose list gains a
    // nameless key stays in line with the others.
    list.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list.setMinimumContentsLength(letters);
}

} // namespace

KeyboardShortcutItemEditComponent::KeyboardShortcutItemEditComponent(IUIManager& uiManager, QWidget* parent)
    : QWidget(parent),
      uiManager(uiManager),
      dragHandle(new IconButton("grip-vertical"_icon, "Reorder: drag, or use the arrow keys")),
      keyList(new OptionComboBox(KeyOptions(VirtualKey::None))),
      actionList(new OptionComboBox(ActionOptions())) {
    dragHandle->setCursor(Qt::SizeAllCursor);
    // Lets this row see the handle's keys and mouse movements without a button class of its own.
    dragHandle->installEventFilter(this);

    keyList->setAccessibleName("Key");
    SetWidthInLetters(*keyList, 12);
    keyList->OnChosen(this, [this](VirtualKey key) { EditKey(key); });
    auto* keyPressButton = new IconButton("keyboard"_icon, "Choose the key by pressing it");
    connect(keyPressButton, &IconButton::clicked, this, [this, keyPressButton] { ChooseByKeyPress(*keyPressButton); });

    actionList->setAccessibleName("Action");
    SetWidthInLetters(*actionList, 25);
    actionList->OnChosen(this, [this](std::optional<AppKeyboardShortcutAction> action) {
        Q_EMIT Edited({shortcut.KeyCode, shortcut.Modifiers, action});
    });

    auto* deleteButton = new IconButton("trash"_icon, "Delete shortcut");
    connect(deleteButton, &IconButton::clicked, this, &KeyboardShortcutItemEditComponent::DeleteRequested);

    using enum CustomKeyboardShortcutModifier;
    auto* fields = new WrapPanel(Theme::Spacing, 4);
    // A braced list is evaluated from left to right, so modifierButtons is filled in the order
    // Ctrl, Shift, Alt, which the list of controls below relies on.
    fields->addWidget(Group(Row(
        {MakeModifierButton(Control, "Ctrl"), MakeModifierButton(Shift, "Shift"), MakeModifierButton(Alt, "Alt")})));
    fields->addWidget(Group(Row({keyList, keyPressButton})));
    fields->addWidget(actionList);
    QHBoxLayout* line = Row({dragHandle, Stretch{Group(fields)}, deleteButton});
    line->setContentsMargins(0, 4, 0, 4);
    setLayout(line);

    // Must follow the order on screen, because the tab order is built from it. The owner also
    // counts on the handle being first, to focus it after a move, and on the last control, to link
    // the next row to it.
    controls << dragHandle;
    for (const auto& [modifier, button] : modifierButtons)
        controls << button;
    controls << keyList << keyPressButton << actionList << deleteButton;
}

void KeyboardShortcutItemEditComponent::SetShortcut(const CustomKeyboardShortcut& value) {
    shortcut = value;
    // Setting the state in code does not emit clicked, so filling the row does not come back as an
    // edit.
    for (const auto& [modifier, button] : modifierButtons)
        button->setChecked(HasModifier(shortcut.Modifiers, modifier));
    actionList->SetValue(shortcut.Action);
    keyList->SetValue(shortcut.KeyCode);
    // There is no value when the key is not among the options, as with a key that has no name. The
    // list is then rebuilt with an entry for it and the key is set again.
    if (!keyList->Value()) {
        keyList->SetOptions(KeyOptions(shortcut.KeyCode));
        keyList->SetValue(shortcut.KeyCode);
    }
}

QAbstractButton* KeyboardShortcutItemEditComponent::MakeModifierButton(CustomKeyboardShortcutModifier modifier,
                                                                       const QString& name) {
    auto* button = new CheckBox(name);
    modifierButtons.emplace_back(modifier, button);
    // Reads all the buttons instead of flipping one flag: with Ctrl checked, a click on Shift
    // gives Control | Shift.
    connect(button, &CheckBox::clicked, this, [this] {
        auto modifiers = CustomKeyboardShortcutModifier::None;
        for (const auto& [each, itsButton] : modifierButtons)
            if (itsButton->isChecked())
                modifiers = modifiers | each;
        Q_EMIT Edited({shortcut.KeyCode, modifiers, shortcut.Action});
    });
    return button;
}

void KeyboardShortcutItemEditComponent::EditKey(VirtualKey key) {
    Q_EMIT Edited({key, shortcut.Modifiers, shortcut.Action});
}

void KeyboardShortcutItemEditComponent::ChooseByKeyPress(QWidget& target) {
    // Built on first use and then kept, so rows whose key is never chosen this way do not pay for
    // a flyout.
    if (!keyPressFlyout) {
        auto* box = new KeyPressBox;
        keyPressFlyout = new CustomFlyout(Group(Column({box, new Label("Then press Enter.", TextRole::Quiet)})), this);
        // It stays open for another key; a click on the rest of the row or of the dialog is the user's next step.
        keyPressFlyout->SetLetsClicksThrough(true);
        // Each accepted key is an edit at once, so with several presses the last one stands;
        // Finished only closes the flyout.
        connect(box, &KeyPressBox::KeyPressed, this, &KeyboardShortcutItemEditComponent::EditKey);
        connect(box, &KeyPressBox::Finished, keyPressFlyout, &CustomFlyout::Hide);
        connect(keyPressFlyout, &CustomFlyout::Opened, this, [this, box] {
            // Held while the flyout is open, so that the pressed key does not also act as a
            // shortcut in the window. Closing the flyout replaces it with an empty deferral.
            keyBlock = uiManager.BlockWindowKeyPressEvents(BlockWindowKeyPressEventsKeyType::All);
            // The same box serves every opening and would still show the key from last time.
            box->clear();
            box->setFocus();
        });
        connect(keyPressFlyout, &CustomFlyout::Closed, this, [this] { keyBlock = {}; });
    }
    keyPressFlyout->ShowAt(target);
}

bool KeyboardShortcutItemEditComponent::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Other keys go on to the button, so that Tab still leaves the handle and Space still
        // presses it.
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        Q_EMIT MoveRequested(key == Qt::Key_Up ? -1 : 1);
        return true;
    }
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease) {
        const auto& mouse = *static_cast<QMouseEvent*>(event);
        // The row must have a parent by now, since the height is given in the parent's
        // coordinates. They stay comparable between rows, whichever handle is dragged.
        const int y = dragHandle->mapTo(parentWidget(), mouse.position().toPoint()).y();
        // A release names its button in button(), while a move has none there and lists the held
        // ones in buttons(). So letting go of the left button drops, moving with it held drags,
        // and mere hovering does neither.
        if (mouse.button() == Qt::LeftButton)
            Q_EMIT Dropped(y);
        else if (mouse.buttons() & Qt::LeftButton)
            Q_EMIT Dragged(y);
    }
    // Mouse events are only watched; the button still needs them for its own pressed state.
    return false;
}

} // namespace Vistaloom
