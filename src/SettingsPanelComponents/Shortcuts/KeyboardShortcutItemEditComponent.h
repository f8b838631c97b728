// One row of the shortcut editor: the modifiers, the key and the action. Interface thread.
#pragma once

#include "CoreComponents/OptionComboBox.h"
#include "Platform/CustomDeferral.h"
#include "Settings/Shortcuts/CustomKeyboardShortcut.h"

class QAbstractButton;

namespace Vistaloom {

class CustomFlyout;
class IUIManager;

class KeyboardShortcutItemEditComponent : public QWidget {
    Q_OBJECT

public:
    explicit KeyboardShortcutItemEditComponent(IUIManager& uiManager, QWidget* parent = nullptr);

    void SetShortcut(const CustomKeyboardShortcut& value);
    /// From left to right, starting with the drag handle.
    const QWidgetList& Controls() const { return controls; }

Q_SIGNALS:
    /// The owner answers with SetShortcut.
    void Edited(const Vistaloom::CustomKeyboardShortcut& shortcut);
    void DeleteRequested();
    /// By the arrow keys, on the handle: -1 or 1.
    void MoveRequested(int step);
    // The pointer's height, in the parent's coordinates.
    void Dragged(int y);
    void Dropped(int y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractButton* MakeModifierButton(CustomKeyboardShortcutModifier modifier, const QString& name);
    void EditKey(VirtualKey key);
    void ChooseByKeyPress(QWidget& target);

    IUIManager& uiManager;
    CustomKeyboardShortcut shortcut;
    QWidgetList controls;
    QWidget* dragHandle;
    std::vector<std::pair<CustomKeyboardShortcutModifier, QAbstractButton*>> modifierButtons;
    OptionComboBox<VirtualKey>* keyList;
    OptionComboBox<std::optional<AppKeyboardShortcutAction>>* actionList;
    CustomFlyout* keyPressFlyout = nullptr;
    CustomDeferral keyBlock;
};

} // namespace Vistaloom
