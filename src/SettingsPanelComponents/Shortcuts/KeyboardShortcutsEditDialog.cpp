/*
 * Edits the view model's copy of the window's shortcuts and writes it to the settings only in
 * Save. Commands change the view model and then call Refresh, which copies its state into the
 * widgets, while the two check boxes write their own state straight to it. The confirmations are
 * coroutines, so whatever follows one runs only after the user has answered.
 */
#include "SettingsPanelComponents/Shortcuts/KeyboardShortcutsEditDialog.h"

#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/LinkButton.h"
#include "CoreComponents/Toggles.h"
#include "CoreDialogs/CustomConfirmDialog.h"
#include "Settings/Shortcuts/AppKeyboardShortcutDefinitions.h"
#include "SettingsPanelComponents/Shortcuts/KeyboardShortcutRows.h"
#include "SettingsPanelComponents/Shortcuts/KeyboardShortcutsViewComponent.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QBoxLayout>
#include <QKeyEvent>

namespace Vistaloom {

// The order of the members matters: the rows take the view model and the actions button, so both
// are made first. MakeMoreActionsButton therefore runs before the rows and the note exist, and its
// handlers may touch them only after a click.
KeyboardShortcutsEditDialog::KeyboardShortcutsEditDialog(CombinedWorkspace& workspace)
    : DialogBase(&workspace),
      workspace(workspace),
      viewModel(workspace.Settings().KeyboardShortcutSettings,
                workspace.SettingsManager().SavedAppSettings().SavedSessionSettings.KeyboardShortcutSettings),
      combineBox(new CheckBox("Combine with default shortcuts")),
      addButton(new QPushButton("Add shortcut")),
      moreActionsButton(MakeMoreActionsButton()),
      rows(new KeyboardShortcutRows(workspace, viewModel, *moreActionsButton)),
      emptyNote(new Label("You have no shortcuts of your own yet.", TextRole::Quiet)),
      makeDefaultBox(new CheckBox("Make default: use these shortcuts in new windows too")) {
    SetTitle("Edit keyboard shortcuts");
    SetMessage("A key that you list here no longer does what it did by default. Listed more than once, it tries its "
               "actions from the top down.");
    SetPreferredWidth(Theme::Scaled(800));

    Body().addWidget(combineBox);
    Body().addLayout(Row({addButton, moreActionsButton, Stretch{}}));
    Body().addWidget(rows);
    Body().addWidget(emptyNote);
    Body().addWidget(makeDefaultBox);
    // The chain ends at the actions button, from which the rows continue it.
    setTabOrder(combineBox, addButton);
    setTabOrder(addButton, moreActionsButton);
    AddDefaultsForReference();
    AddClosingButton("Cancel");
    QPushButton* saveButton = AddButton("Save", ButtonKind::Primary);

    // `clicked` comes from the user alone. The setChecked calls in Refresh do not raise it, so
    // refreshing cannot write back to the view model.
    connect(combineBox, &CheckBox::clicked, this, [this](bool isOn) { viewModel.CombineWithDefaultShortcuts = isOn; });
    connect(makeDefaultBox, &CheckBox::clicked, this, [this](bool isOn) { viewModel.MakeDefault = isOn; });
    connect(rows, &KeyboardShortcutRows::Edited, this, &KeyboardShortcutsEditDialog::Refresh);
    connect(addButton, &QPushButton::clicked, this, [this] {
        viewModel.Rows.emplace_back();
        Refresh();
    });
    connect(saveButton, &QPushButton::clicked, this, [this, saveButton] { Save(saveButton); });
    Refresh();
}

QWidget* KeyboardShortcutsEditDialog::MakeMoreActionsButton() {
    auto* button = new IconButton("three-dots"_icon, "More actions");
    auto* menu = new FlyoutMenu;
    // The stored handler copies `edit`, since this helper and its argument are gone by the time a
    // menu row is chosen.
    const auto addEdit = [&](Icon icon, const QString& label, auto edit) {
        return menu->AddCommand(icon, label, [this, edit] {
            edit();
            Refresh();
        });
    };
    MenuRow* sort = addEdit("sort-alpha-down"_icon, "Sort by key", [this] { viewModel.SortByKey(); });
    MenuRow* deleteAll = addEdit("trash"_icon, "Delete all", [this] { viewModel.Rows.clear(); });
    // Added without the helper, because it changes nothing until its question is answered and then
    // refreshes by itself.
    menu->AddCommand("files"_icon, "Copy the defaults", [this, button] { CopyDefaults(button); });
    MenuRow* reset = addEdit("arrow-counterclockwise"_icon, "Reset to defaults", [this] { viewModel.Reset(); });

    // The flyout is made once, but the rows are enabled anew at each opening, as the list may have
    // changed since the last one.
    connect(button, &IconButton::clicked, this, [=, this, flyout = menu->MakeFlyout(this)] {
        sort->setEnabled(!viewModel.Rows.empty());
        deleteAll->setEnabled(!viewModel.Rows.empty());
        reset->setEnabled(viewModel.CanReset());
        flyout->ShowAt(*button);
    });
    return button;
}

void KeyboardShortcutsEditDialog::AddDefaultsForReference() {
    static const QString showText = "Show the default shortcuts";
    auto* link = new LinkButton(showText);
    auto* defaults = new KeyboardShortcutsViewComponent;
    Body().addLayout(Row({link, Stretch{}}));
    Body().addWidget(defaults);
    defaults->hide();
    connect(link, &QPushButton::clicked, this, [link, defaults] {
        // Empty settings stand for the defaults. The table is built on the first click, and later
        // calls return at once because the same settings are already shown.
        defaults->LoadSettings({});
        // isHidden tells the widget's own flag, whatever its parents show, so this line flips it
        // and the next one reads the new state.
        defaults->setVisible(defaults->isHidden());
        link->setText(defaults->isHidden() ? showText : "Hide the default shortcuts");
    });
}

void KeyboardShortcutsEditDialog::Refresh() {
    combineBox->setChecked(viewModel.CombineWithDefaultShortcuts);
    makeDefaultBox->setChecked(viewModel.MakeDefault);
    rows->Refresh();
    rows->setVisible(!viewModel.Rows.empty());
    emptyNote->setVisible(viewModel.Rows.empty());
}

// The message is taken by value because the coroutine may outlive the caller's string. The
// question lives in the coroutine's frame until it is answered.
Task<bool> KeyboardShortcutsEditDialog::ConfirmAt(QWidget* target, QString message, bool isLoss) {
    CustomConfirmDialog question(nullptr); // Shown through the window it would replace this dialog.
    question.SetMessage(message);
    if (isLoss)
        question.MakeNoTheDefault();
    co_await question.ShowAsStandaloneFlyout(target);
    co_return question.Result();
}

Task<> KeyboardShortcutsEditDialog::CopyDefaults(QWidget* target) {
    if (!co_await ConfirmAt(target,
                            "This will replace the custom keyboard shortcuts list with a copy of the defaults. "
                            "This should not be needed if 'Combine with default shortcuts' is enabled.",
                            true))
        co_return;
    // Only the rows are replaced; the choices to combine with the defaults and to make this the
    // default stay as they were.
    const auto defaults = AppKeyboardShortcutDefinitions::DefaultKeyboardShortcuts();
    viewModel.Rows.assign(defaults.begin(), defaults.end());
    Refresh();
}

// Escape is held back only when there are changes to lose. The keypad flag is ignored, but Escape
// with Shift, for example, goes on to the base class, as does every other key.
void KeyboardShortcutsEditDialog::keyPressEvent(QKeyEvent* event) {
    // Taken here, the window's Escape does not close the dialog.
    if (event->key() == Qt::Key_Escape && !(event->modifiers() & ~Qt::KeypadModifier) && viewModel.HasChanges()) {
        event->accept();
        CloseUnlessKept();
        return;
    }
    DialogBase::keyPressEvent(event);
}

Task<> KeyboardShortcutsEditDialog::CloseUnlessKept() {
    // Becomes null if the dialog is destroyed while the question is open, and is checked before
    // Hide.
    const QPointer self(this);
    // The question appears at the focused control, or at the dialog itself when the focus is
    // elsewhere.
    QWidget* target = focusWidget() && isAncestorOf(focusWidget()) ? focusWidget() : this;
    if (co_await ConfirmAt(target, "The shortcuts that you changed will be lost. Are you sure?", true) && self)
        Hide();
}

Task<> KeyboardShortcutsEditDialog::Save(QWidget* target) {
    const QStringList warnings = viewModel.GetWarnings();
    if (!warnings.isEmpty() &&
        !co_await ConfirmAt(target, warnings.join('\n') + "\n\nAre you sure you want to apply these settings?"))
        co_return;

    // Cloned after the answer, so settings that changed while the question was open are not
    // overwritten with older values.
    AppSettings settings = workspace.SettingsManager().CloneSettings();
    SessionSettings& session = settings.SavedSessionSettings;
    session.KeyboardShortcutSettings = viewModel.GetSettings();
    // With MakeDefault on, the group is never marked as changed for this window. With it off, it
    // is marked when the shortcuts differ from the saved default.
    session.SetHasChanged(SettingsGroup::KeyboardShortcuts, viewModel.IsWindowOnly());
    Hide();
    // Nothing is saved when the result matches what the window already has, including which groups
    // are marked as changed.
    if (!session.AreAllPropertiesAndDefaultsEqualTo(workspace.Settings()))
        workspace.SettingsManager().SaveSettings(std::move(settings));
}

Task<> ShowKeyboardShortcutsEditDialog(WindowContext context) {
    // The dialog is a local of the coroutine, so it stays alive until Show has finished.
    KeyboardShortcutsEditDialog dialog(context.Workspace);
    co_await dialog.Show(false);
}

} // namespace Vistaloom
