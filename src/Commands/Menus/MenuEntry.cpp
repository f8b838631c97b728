/*
 * Makes the entries of a layout as plain values. The factories fix the kind of an entry and its
 * children, and the other methods each return a changed copy, so calls can be chained and a shared
 * entry is not altered by its users.
 */
#include "Commands/Menus/MenuEntry.h"

namespace Vistaloom {

// Keeps a pointer to the command but takes its own icon and labels, so that a menu can rename the
// entry without touching the table.
MenuEntry::MenuEntry(const Vistaloom::Command& command)
    : Command(&command), Icon(command.Icon), Label(command.Label), PluralLabel(command.PluralLabel) {}

MenuEntry::MenuEntry(Kind type, MenuEntries entries, Vistaloom::Icon icon, const char* label)
    : Type(type), Icon(icon), Label(label), Entries(std::move(entries)) {}

// `type_identity_t` leaves `T` to be deduced from the member alone, so a `nullptr`, a literal or a
// lambda converts to the member's type.
template <class T>
MenuEntry MenuEntry::With(T MenuEntry::* member, std::type_identity_t<T> value) const {
    MenuEntry entry = *this;
    entry.*member = std::move(value);
    return entry;
}

MenuEntry MenuEntry::Separator() {
    return {Kind::Separator, {}};
}

MenuEntry MenuEntry::Section(MenuEntries entries) {
    return {Kind::Section, std::move(entries)};
}

MenuEntry MenuEntry::Line(MenuEntry first, MenuEntries buttons) {
    // The menu tells the wide row by its place at the front: Copy with {Cut, Paste} is stored as
    // Copy, Cut, Paste.
    buttons.insert(buttons.begin(), std::move(first));
    return {Kind::Line, std::move(buttons)};
}

MenuEntry MenuEntry::Caption(Vistaloom::Icon icon, const char* label) {
    return {Kind::Caption, {}, icon, label};
}

MenuEntry MenuEntry::IconLine(MenuEntries buttons) {
    for (MenuEntry& button : buttons)
        button.IsIcon = true;
    return {Kind::IconLine, std::move(buttons)};
}

MenuEntry MenuEntry::SubMenu(Vistaloom::Icon icon, const char* label, MenuEntries entries) {
    return {Kind::SubMenu, std::move(entries), icon, label};
}

MenuEntry MenuEntry::SubMenu(Vistaloom::Icon icon, const char* label, Factory<QWidget> content) {
    return MenuEntry(Kind::SubMenu, {}, icon, label).With(&MenuEntry::Content, std::move(content));
}

MenuEntry MenuEntry::Labeled(const char* label, const char* pluralLabel) const {
    // Both labels are replaced together. With one argument the plural becomes null, so "Copy
    // files" does not come back for several files.
    return With(&MenuEntry::Label, label).With(&MenuEntry::PluralLabel, pluralLabel);
}

MenuEntry MenuEntry::LabeledWhenOn(const char* label) const {
    return With(&MenuEntry::OnLabel, label);
}

MenuEntry MenuEntry::AsIcon() const {
    return With(&MenuEntry::IsIcon, true);
}

MenuEntry MenuEntry::On(CommandFilesRule files) const {
    return With(&MenuEntry::Files, files);
}

MenuEntry MenuEntry::ShownWhen(CommandCondition condition) const {
    return With(&MenuEntry::IsShown, std::move(condition));
}

MenuEntry MenuEntry::GreyedWhenUnavailable(bool isGreyed) const {
    // A stored false differs from no value, which leaves the default of a row or a line in force.
    return With(&MenuEntry::IsGreyedWhenUnavailable, isGreyed);
}

MenuEntry MenuEntry::OnlyOpening() const {
    return With(&MenuEntry::IsOnlyOpening, true);
}

MenuEntry MenuEntry::KeepingMenuOpen() const {
    return With(&MenuEntry::KeepsMenuOpen, true);
}

} // namespace Vistaloom
