// How a menu is laid out over the command table. A layout is a list of entries, and a command's id is one:
//     {Action::Delete,
//      MenuEntry::Separator(),
//      MenuEntry::Line(Action::Copy, {MenuEntry(Action::Cut).On(CommandFiles::SelectionOrCurrent), Action::Paste})}
#pragma once

#include "Commands/Command.h"

namespace Vistaloom {

struct MenuEntry;
using MenuEntries = std::vector<MenuEntry>;

struct MenuEntry {
    enum class Kind { Command, Caption, Separator, Section, Line, IconLine, SubMenu };

    MenuEntry(AppKeyboardShortcutAction id) : MenuEntry(GetCommand(id)) {}
    MenuEntry(MenuCommand id) : MenuEntry(GetCommand(id)) {}
    /// For a command whose subject lies above the table. It must outlive the menu.
    MenuEntry(const Vistaloom::Command& command);

    /// It shows only between entries that do.
    static MenuEntry Separator();
    /// Several entries that are handed about as one.
    static MenuEntry Section(MenuEntries entries);
    /// A command or a caption, and small buttons to its right. It shows while any of its commands is available, with
    /// the others greyed.
    static MenuEntry Line(MenuEntry first, MenuEntries buttons);
    static MenuEntry Caption(Vistaloom::Icon icon, const char* label);
    /// Icon buttons across the menu, by the same rules.
    static MenuEntry IconLine(MenuEntries buttons);
    /// It shows while any of its entries does.
    static MenuEntry SubMenu(Vistaloom::Icon icon, const char* label, MenuEntries entries);
    static MenuEntry SubMenu(Vistaloom::Icon icon, const char* label, Factory<QWidget> content);

    MenuEntry Labeled(const char* label, const char* pluralLabel = nullptr) const;
    /// In place of the accent colour, while the command is on.
    MenuEntry LabeledWhenOn(const char* label) const;
    /// For a button of a line.
    MenuEntry AsIcon() const;
    /// In place of the menu's rule.
    MenuEntry On(CommandFilesRule files) const;
    MenuEntry ShownWhen(CommandCondition condition) const;
    /// A row is hidden while its command is unavailable, and a part of a line greyed, unless this says otherwise.
    MenuEntry GreyedWhenUnavailable(bool isGreyed = true) const;
    /// Leaves a panel that is open as it is.
    MenuEntry OnlyOpening() const;
    MenuEntry KeepingMenuOpen() const;

    Kind Type = Kind::Command;
    const Vistaloom::Command* Command = nullptr;
    Vistaloom::Icon Icon;
    const char* Label = "";
    const char* PluralLabel = nullptr;
    const char* OnLabel = nullptr;
    CommandFilesRule Files = nullptr;
    CommandCondition IsShown;
    std::optional<bool> IsGreyedWhenUnavailable;
    bool IsIcon = false;
    bool IsOnlyOpening = false;
    bool KeepsMenuOpen = false;
    MenuEntries Entries;
    Factory<QWidget> Content;

private:
    MenuEntry(Kind type, MenuEntries entries, Vistaloom::Icon icon = {}, const char* label = "");

    template <class T>
    MenuEntry With(T MenuEntry::* member, std::type_identity_t<T> value) const;
};

struct MenuLayout {
    /// What its commands act on.
    CommandFilesRule Files;
    MenuEntries Entries;
};

} // namespace Vistaloom
