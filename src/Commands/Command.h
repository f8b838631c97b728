// The one table behind every shortcut and every menu. Its rows are in Commands/Rows. Interface thread.
//     GetCommand(AppKeyboardShortcutAction::Copy).Execute(context);
//     GetCommand(AppKeyboardShortcutAction::Delete).Execute(context, CommandFiles::Current);
#pragma once

#include "Commands/CommandFiles.h"
#include "Commands/FeatureRegistry.h"
#include "Commands/MenuCommand.h"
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
    bool ExecuteForKey(const WindowContext& context) const;
};

/// Every id has a row, but for the action None.
const Command& GetCommand(CommandId id);

} // namespace Vistaloom
