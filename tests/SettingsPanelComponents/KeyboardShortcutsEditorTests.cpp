/*
 * Drives the shortcut editing dialog with clicks, key presses and drags, then compares the
 * resulting shortcut lists. A test opens the dialog on the window's settings, edits its rows and
 * clicks "Save", and only then is the window's list expected to change. The saved list is checked
 * separately, because a plain save must leave it alone. Both lists can be absent, which is the
 * state expected after a reset to the defaults.
 */
#include "SettingsPanelComponents/Shortcuts/KeyboardShortcutItemEditComponent.h"
#include "SettingsPanelComponents/Shortcuts/KeyboardShortcutsEditDialog.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QAbstractButton>
#include <QComboBox>

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using namespace Testing;
using Action = AppKeyboardShortcutAction;
using Modifier = CustomKeyboardShortcutModifier;
using Shortcuts = std::vector<CustomKeyboardShortcut>;

class KeyboardShortcutsEditorTest : public testing::Test, public TestWorkspace {
protected:
    void Open() {
        // emplace destroys an earlier dialog first, so a test can call Open() again after saving
        // and work on a new one.
        dialog.emplace(Workspace);
        dialog->Show();
        Settle();
    }
    void OpenWith(const Shortcuts& shortcuts) {
        ChangeSettings([&](SessionSettings& s) { s.KeyboardShortcutSettings.KeyboardShortcuts = shortcuts; });
        Open();
    }
    // Rows are counted in findChildren order and index must be in range. Look the row up again
    // after an edit that deletes or moves rows.
    KeyboardShortcutItemEditComponent& RowAt(int index) const {
        return *dialog->findChildren<KeyboardShortcutItemEditComponent*>().at(index);
    }
    void RunAction(const QString& name) {
        Click(*dialog, "More actions");
        Click(Window, name);
    }
    const auto& Current() const { return Workspace.Settings().KeyboardShortcutSettings.KeyboardShortcuts; }
    const auto& Saved() const {
        return Workspace.SettingsManager()
            .SavedAppSettings()
            .SavedSessionSettings.KeyboardShortcutSettings.KeyboardShortcuts;
    }

    // Empty until Open() is called. Being a member of the derived class, it is destroyed before
    // the TestWorkspace base that holds the Workspace it was built with.
    std::optional<KeyboardShortcutsEditDialog> dialog;
};

TEST_F(KeyboardShortcutsEditorTest, APressedKeyIsBoundInThisWindowUntilMadeDefault) {
    Open();
    Click(*dialog, "Add shortcut");
    Click(*dialog, "Add shortcut"); // Never gets a key.
    // Outside a recording, Tab moves the focus as usual, here from the last control of one row to
    // the first of the next. Further down the same key ends a recording.
    RowAt(0).Controls().back()->setFocus();
    PressKey(Window, Qt::Key_Tab);
    EXPECT_TRUE(RowAt(1).Controls().front()->hasFocus());
    Click(RowAt(0), "Shift");
    Choose(Find<QComboBox>(RowAt(0), "Action"), "Zoom in");

    Click(RowAt(0), "Choose the key by pressing it");
    // The block keeps the window from acting on the keys being recorded, and it has to be gone
    // once the recording ends.
    EXPECT_TRUE(Workspace.UI().IsBlocked(UIFeature::CoreAltFunctionKeyPressEvents));
    for (const Qt::Key key : {Qt::Key_F7, Qt::Key_J, Qt::Key_Control})
        PressKey(Window, key);
    Screenshot(Window, "shortcuts-key-press");
    PressKey(Window, Qt::Key_Tab);
    EXPECT_FALSE(Workspace.UI().IsBlocked(UIFeature::CoreAltFunctionKeyPressEvents));
    EXPECT_EQ(Current(), std::nullopt);

    Click(*dialog, "Save");
    // J replaces F7, and Control pressed alone does not replace J. Shift comes from the click on
    // the row's button, and the second row is dropped because it has no key.
    const Shortcuts expected = {{VirtualKey::J, Modifier::Shift, Action::ZoomIn}};
    EXPECT_EQ(Current(), expected);
    EXPECT_EQ(Saved(), std::nullopt);

    Open();
    Click(*dialog, "Make default: use these shortcuts in new windows too");
    Click(*dialog, "Save");
    EXPECT_EQ(Saved(), expected);

    Open();
    // "Make default" is not clicked this time, yet saving after this action has to clear the saved
    // list as well as the window's.
    RunAction("Reset to defaults");
    Click(*dialog, "Save");
    EXPECT_EQ(Current(), std::nullopt);
    EXPECT_EQ(Saved(), std::nullopt);
}

// The first click after a key was recorded is the user's, whichever way the recording ended: with Enter, with Tab, with
// Escape, which is not recorded in the key's place, or with the click itself, which closes the box that waits for
// another key on its way.
TEST_F(KeyboardShortcutsEditorTest, TheFirstClickAfterAKeyWasRecordedActs) {
    // Key_unknown is never pressed. It marks the round in which the click itself ends the
    // recording.
    for (const Qt::Key end : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Escape, Qt::Key_unknown}) {
        SCOPED_TRACE(QKeySequence(end).toString().toStdString());
        Open();
        Click(*dialog, "Add shortcut");
        Click(RowAt(0), "Choose the key by pressing it");
        PressKey(Window, Qt::Key_J);
        if (end != Qt::Key_unknown)
            PressKey(Window, end);
        auto& makeDefault = Find<QAbstractButton>(*dialog, "Make default: use these shortcuts in new windows too");
        Click(makeDefault);
        EXPECT_TRUE(makeDefault.isChecked()) << "the click was lost";
        EXPECT_FALSE(Workspace.UI().IsBlocked(UIFeature::CoreAltFunctionKeyPressEvents)) << "the box is still open";
        EXPECT_EQ(Find<QComboBox>(RowAt(0), "Key").currentText(), "J");
        // Nothing was saved, so destroying the dialog drops the row and the next round starts from
        // the same settings.
        dialog.reset();
        Settle();
    }
}

TEST_F(KeyboardShortcutsEditorTest, RowsAreDraggedMovedDeletedAndSorted) {
    const CustomKeyboardShortcut a{VirtualKey::A}, b{VirtualKey::B}, c{VirtualKey::C}, unnamed{VirtualKey(255)};
    // height is a fraction of the target row: 0.2 drops the dragged row before it, 0.8 after it.
    // From {a, b, unnamed, c}, dragging row 0 onto row 2 gives {b, a, unnamed, c} or {b, unnamed,
    // a, c}.
    const auto drag = [&](int from, int onto, double height) {
        QWidget& handle = *RowAt(from).Controls().front();
        const QPoint target(10, static_cast<int>(RowAt(onto).height() * height));
        // The drop point is converted from the target row to the handle's coordinates, in which
        // the start point is given too.
        Drag(handle, handle.rect().center(), handle.mapFromGlobal(RowAt(onto).mapToGlobal(target)));
    };
    const std::pair<std::function<void()>, Shortcuts> cases[] = {
        {[&] { drag(0, 2, 0.2); }, {b, a, unnamed, c}},
        {[&] { drag(0, 2, 0.8); }, {b, unnamed, a, c}},
        {[&] { drag(3, 0, 0.8); }, {a, c, b, unnamed}},
        {[&] { drag(1, 2, 0.2); }, {a, b, unnamed, c}},
        {[&] { Click(RowAt(1), "Delete shortcut"); }, {a, unnamed, c}},
        {[&] { RunAction("Sort by key"); }, {a, b, c, unnamed}},
        {[&] {
             // Two presses bring the row from index 2 to the top and the third must change
             // nothing. The focus has to travel with the row for the second press to reach it.
             RowAt(2).Controls().front()->setFocus();
             for (int press = 0; press < 3; ++press)
                 PressKey(Window, Qt::Key_Up);
         },
         {unnamed, a, b, c}},
    };
    for (const auto& [edit, expected] : cases) {
        // Restores the starting order, since the previous case saved its own result.
        OpenWith({a, b, unnamed, c});
        ASSERT_EQ(Find<QComboBox>(RowAt(2), "Key").currentText(), "Code 255");
        edit();
        Click(*dialog, "Save");
        EXPECT_EQ(Current(), expected);
    }
}

TEST_F(KeyboardShortcutsEditorTest, QuestionsLeaveTheEditorOpenAndCancelDropsTheEdits) {
    OpenWith({{VirtualKey::X, Modifier::None, Action::Delete}});
    Click(RowAt(0), "Alt");
    Click(*dialog, "Save");
    // Answering "No" must save nothing and return to the editor.
    Click(Window, "No");
    ASSERT_TRUE(dialog->IsShown());
    Click(*dialog, "Show the default shortcuts");
    Screenshot(Window, "shortcuts-defaults");

    RunAction("Copy the defaults");
    Click(Window, "Yes");
    EXPECT_GT(dialog->findChildren<KeyboardShortcutItemEditComponent*>().size(), 40);
    Click(*dialog, "Cancel");
    // The changed Alt and the copied defaults are both gone. The extra parentheses keep the macro
    // from splitting the braced list at its commas.
    EXPECT_EQ(Current(), (Shortcuts{{VirtualKey::X, Modifier::None, Action::Delete}}));
}

} // namespace
} // namespace Vistaloom
