// The one table behind every shortcut and every menu. Its rows are in Commands/Rows. Interface thread.
//     GetCommand(AppKeyboardShortcutAction::Copy).Execute(context);
//     GetCommand(AppKeyboardShortcutAction::Delete).Execute(context, CommandFiles::Current);
#pragma once

#include "Commands/CommandFiles.h"
#include "Commands/FeatureRegistry.h"
#include "Commands/MenuCommand.h"
#include "Foundation/InputEventArgs.h"
#include "Settings/Shortcuts/CustomKeyboardShortcut.h"
#include "Theme/Icon.h"

#include <variant>

namespace Vistaloom {

/// A command that keys can be bound to goes by its action.
using CommandId = std::variant<AppKeyboardShortcutAction, MenuCommand>;

struct CommandCall : WindowContext {
    /// Never empty for a command that acts on files.
    CustomFileList Files;
};

using CommandCondition = std::function<bool(const CommandCall&)>;

/// Where the window's keys must be for a command's keys to run it (see KeysHolder).
enum class CommandKeys {
    /// With the viewer or the grid: it acts on files or on the list, at which a key from a control was not aimed.
    Viewer,
    /// Also with a control, but never behind a dialog, a flyout or a menu.
    Window,
    /// Also with a dialog: it acts on the dialog, which it closes.
    Card,
};

struct Command {
    CommandId Id;
    Vistaloom::Icon Icon;
    const char* Label = "";
    /// In place of the label, for several files.
    const char* PluralLabel = nullptr;
    /// For the tool tip, where the label is not enough.
    const char* Description = nullptr;
    /// What it acts on, unless a menu has a rule of its own. Null when it needs no files; otherwise it needs one.
    CommandFilesRule Files = nullptr;
    /// Without that, the command is shown nowhere.
    std::function<bool(const FeatureRegistry&)> Needs;
    /// Any further condition.
    CommandCondition When;
    /// One that holds for its keys alone.
    CommandCondition KeyWhen;
    CommandKeys Keys = CommandKeys::Window;
    /// One that holds for its buttons alone.
    CommandCondition MenuWhen;
    /// What it switches on is on: a panel is open, a mode is chosen.
    CommandCondition IsOn;
    std::function<void(const CommandCall&)> Run;

    bool ExistsIn(const FeatureRegistry& features) const { return !Needs || Needs(features); }
    bool Allows(const CommandCall& call) const;

    // In these, `files` replaces the command's own rule.
    bool IsAvailable(const WindowContext& context, CommandFilesRule files = nullptr) const;
    /// Does nothing, and says so, unless it is available.
    bool Execute(const WindowContext& context, CommandFilesRule files = nullptr) const;
    /// For a key that came while `holder` had the keys.
    bool ExecuteForKey(const WindowContext& context, KeysHolder holder) const;
};

/// Every id has a row, but for the action None.
const Command& GetCommand(CommandId id);

} // namespace Vistaloom
