/*
 * Checks the built-in shortcut tables and the rules that merge a user's key bindings with the
 * defaults. Bind builds one binding, and ActionsOf takes whole settings through the effective list
 * and the per-key map, so a test that uses it covers both steps. The merge is also tried on short
 * made-up lists, and the warnings on a list before and after an edit. The tests share no state.
 */
#include "Platform/EnumNames.h"
#include "Settings/Shortcuts/AppKeyboardShortcutDefinitions.h"
#include "Settings/Shortcuts/CustomKeyboardShortcutKnownKeys.h"
#include "Settings/Shortcuts/CustomKeyboardShortcutsHelper.h"

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

using namespace AppKeyboardShortcutDefinitions;
using namespace CustomKeyboardShortcutKnownKeys;
using namespace CustomKeyboardShortcutsHelper;
using Action = AppKeyboardShortcutAction;
using Shortcuts = std::vector<CustomKeyboardShortcut>;
using testing::ElementsAre;

CustomKeyboardShortcut Bind(VirtualKey key, std::optional<Action> action) {
    return {.KeyCode = key, .Action = action};
}

std::vector<Action> ActionsOf(VirtualKey key, const KeyboardShortcutSettings& settings) {
    auto map = GetKeyToShortcutsMap(GetEffectiveShortcuts(settings));
    std::vector<Action> actions;
    // A key without a binding gives an empty range. value() throws for a binding without an
    // action, so such entries must have been replaced by the defaults before this point.
    for (const CustomKeyboardShortcut& shortcut : map[{key}])
        actions.push_back(shortcut.Action.value());
    return actions;
}

TEST(Shortcuts, TablesAreCompleteAndAgree) {
    EXPECT_EQ(Actions().size(), 52);
    for (const auto& action : EnumNames(Action::None))
        EXPECT_EQ(GetActionForDisplay(action.Value)->Value, action.Value);
    EXPECT_EQ(GetActionForDisplay(static_cast<Action>(-1)), nullptr);

    EXPECT_EQ(KnownKeysList().size(), 103);
    for (const auto& key : KnownKeysList())
        EXPECT_FALSE(IsForbiddenKeyboardShortcutKey(key.KeyCode));
    EXPECT_EQ(GetCustomKeyboardShortcutKnownKey(VirtualKey::Divide)->Name, "Numpad divide");
    EXPECT_EQ(GetCustomKeyboardShortcutKnownKey(VirtualKey::MediaStop), nullptr);

    EXPECT_EQ(DefaultKeyboardShortcuts().size(), 73);
    // Equal neighbours count as sorted, so one key may have several defaults.
    EXPECT_TRUE(std::ranges::is_sorted(DefaultKeyboardShortcuts(), {}, &CustomKeyboardShortcut::Key));
    for (const auto& shortcut : DefaultKeyboardShortcuts())
        EXPECT_NE(GetCustomKeyboardShortcutKnownKey(shortcut.KeyCode), nullptr);
}

TEST(Shortcuts, UserEntriesHideDefaultsAndKeepTheirOrder) {
    using enum VirtualKey;
    const Shortcuts defaults{Bind(B, Action::Copy), Bind(D, Action::Cut), Bind(F, Action::Paste)};
    const Shortcuts user{Bind(D, Action::ZoomIn), Bind(A, Action::ZoomOut), Bind(Z, Action::PanUp)};
    // D replaces its default in place, and A follows D because the user's order wins over the key
    // order. The result is B, D, A, F, Z.
    EXPECT_THAT(CombineWithDefaults(defaults, user), ElementsAre(defaults[0], user[0], user[1], defaults[2], user[2]));
}

TEST(Shortcuts, NoActionMeansTheDefaultAndNoneDisables) {
    KeyboardShortcutSettings settings{.KeyboardShortcuts = Shortcuts{Bind(VirtualKey::Escape, {}),
                                                                     Bind(VirtualKey::Escape, Action::CloseWindow),
                                                                     Bind(VirtualKey::Space, Action::None)}};
    EXPECT_THAT(ActionsOf(VirtualKey::Space, settings), ElementsAre(Action::None));
    EXPECT_THAT(ActionsOf(VirtualKey::Right, settings), ElementsAre(Action::NextFile));

    settings.CombineWithDefaultShortcuts = false;
    EXPECT_THAT(ActionsOf(VirtualKey::Right, settings), testing::IsEmpty());
    // The Escape entry without an action still brings in both defaults of that key, even with
    // merging off, and the user's CloseWindow comes after them.
    EXPECT_THAT(ActionsOf(VirtualKey::Escape, settings),
                ElementsAre(Action::CloseOpenDialogAndStopProcessing, Action::ExitFullScreen, Action::CloseWindow));
}

TEST(Shortcuts, OnlyNewUnsafeKeysForDeleteWarn) {
    const Shortcuts before{Bind(VirtualKey::A, Action::Delete)};
    const Shortcuts edited{before[0], Bind(VirtualKey::Delete, Action::Delete), Bind(VirtualKey::B, Action::Delete),
                           Bind(VirtualKey::C, {})};
    // A is in both lists and C has no action. The Delete key and B are the new bindings, and
    // together they give one warning.
    EXPECT_THAT(GetCustomKeyboardShortcutWarnings(edited, before),
                ElementsAre(QString("Remapping the delete action may cause accidental deletion of files.")));
}

} // namespace
} // namespace Vistaloom
