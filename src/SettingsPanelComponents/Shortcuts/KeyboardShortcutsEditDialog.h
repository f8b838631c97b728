// The editor of a window's keyboard shortcuts. Unlike the settings panel, it changes nothing until Save; Escape, which
// may be pressed for a key being chosen, asks before it drops what was edited. Interface thread.
#pragma once

#include "CoreDialogs/DialogBase.h"
#include "SettingsPanelComponents/Shortcuts/KeyboardShortcutSettingsViewModel.h"

class QCheckBox;

class QPushButton;

namespace Vistaloom {

class CombinedWorkspace;
class KeyboardShortcutRows;
struct WindowContext;

class KeyboardShortcutsEditDialog : public DialogBase {
    Q_OBJECT

public:
    explicit KeyboardShortcutsEditDialog(CombinedWorkspace& workspace);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* MakeMoreActionsButton();
    void AddDefaultsForReference();
    void Refresh();
    /// `isLoss`: yes gives up something, so Enter and Escape keep it.
    Task<bool> ConfirmAt(QWidget* target, QString message, bool isLoss = false);
    Task<> CloseUnlessKept();
    Task<> CopyDefaults(QWidget* target);
    Task<> Save(QWidget* target);

    CombinedWorkspace& workspace;
    KeyboardShortcutSettingsViewModel viewModel;
    QCheckBox* combineBox;
    /// Above the rows, so that a row added below does not move it from under the pointer.
    QPushButton* addButton;
    QWidget* moreActionsButton;
    KeyboardShortcutRows* rows;
    Label* emptyNote;
    QCheckBox* makeDefaultBox;
};

/// The dialog's row in the feature registry.
Task<> ShowKeyboardShortcutsEditDialog(WindowContext context);

} // namespace Vistaloom
