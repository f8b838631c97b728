/*
 * Keeps pairs of buttons and entries and brings each button in line with its command. Add stores a
 * pair and connects the click; Update gets the files from each entry's rule, asks the command
 * whether it is available, and sets the button's state and text from the answer. The file lists
 * are shared within one update, while a click has Execute work them out afresh.
 */
#include "Commands/Menus/CommandButtons.h"

#include "Commands/Menus/ShortcutText.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Flyouts/MenuRow.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/TextButton.h"
#include "Workspace/CombinedWorkspace.h"

#include <QEvent>

namespace Vistaloom {
namespace {

void SetOn(QAbstractButton& button, bool isOn) {
    if (auto* icon = qobject_cast<IconButton*>(&button)) {
        icon->SetActive(isOn);
    } else if (auto* text = qobject_cast<TextButton*>(&button)) {
        text->SetActive(isOn);
    } else {
        // Checkable goes first, because setChecked has no effect on a button that is not
        // checkable.
        button.setCheckable(isOn);
        button.setChecked(isOn);
    }
}

QString Description(const Command& command) {
    return command.Description ? command.Description : command.Label;
}

} // namespace

const CommandCall& CommandCalls::For(CommandFilesRule files) {
    auto found = calls.find(files);
    // The rule is called without a check, so it must not be null. References returned earlier stay
    // valid as rules are added, since a std::map does not move its elements.
    if (found == calls.end())
        found = calls.emplace(files, CommandCall{context, files(context.Workspace)}).first;
    return found->second;
}

CommandButtons::CommandButtons(const WindowContext& context, CommandFilesRule files, QObject* parent)
    : QObject(parent), context(context), files(files) {}

bool CommandButtons::Exists(const MenuEntry& entry) const {
    if (entry.Command)
        return entry.Command->ExistsIn(context.Features);
    // An entry with inner entries exists if at least one of them does, captions aside, so a group
    // of captions alone is left out. One with neither a command nor inner entries always exists.
    return entry.Entries.empty() || std::ranges::any_of(entry.Entries, [this](const MenuEntry& inner) {
               return inner.Type != MenuEntry::Kind::Caption && Exists(inner);
           });
}

void CommandButtons::Add(QAbstractButton& button, MenuEntry entry, bool isGreyedWhenUnavailable) {
    // The entry's own choice wins over the parameter. Storing the result gives the optional a
    // value, which Update relies on when it dereferences it.
    entry.IsGreyedWhenUnavailable = entry.IsGreyedWhenUnavailable.value_or(isGreyedWhenUnavailable);
    button.installEventFilter(this);
    // The handler keeps its own copy of the entry, because the elements of bindings move when the
    // vector grows.
    connect(&button, &QAbstractButton::clicked, this, [this, &button, entry] {
        if (CustomFlyout* flyout = CustomFlyout::Containing(&button); flyout && !entry.KeepsMenuOpen)
            flyout->HideWithParents();
        Run(entry);
    });
    bindings.push_back({&button, std::move(entry)});
}

CommandFilesRule CommandButtons::FilesOf(const MenuEntry& entry) const {
    return entry.Files ? entry.Files : files;
}

bool CommandButtons::IsShown(const MenuEntry& entry, CommandCalls& calls) const {
    return !entry.IsShown || entry.IsShown(calls.For(FilesOf(entry)));
}

void CommandButtons::Run(const MenuEntry& entry) const {
    const Command& command = *entry.Command;
    // An entry that is only for opening does nothing while its command is on. Its command must
    // have IsOn, which is asked here with an empty file list.
    if (!entry.IsOnlyOpening || !command.IsOn({context, {}}))
        command.Execute(context, FilesOf(entry));
}

void CommandButtons::Update() {
    CommandCalls calls(context);
    Update(calls);
}

void CommandButtons::Update(CommandCalls& calls) {
    for (const Binding& binding : bindings)
        Update(binding, calls.For(FilesOf(binding.Entry)));
}

void CommandButtons::Update(const Binding& binding, const CommandCall& call) const {
    const auto& [button, entry] = binding;
    const Command& command = *entry.Command;
    // MenuWhen limits the button alone; Execute does not ask it.
    const bool isAvailable = command.Allows(call) && (!command.MenuWhen || command.MenuWhen(call));
    const bool isShown = (isAvailable || *entry.IsGreyedWhenUnavailable) && (!entry.IsShown || entry.IsShown(call));
    button->setEnabled(isAvailable);
    button->setVisible(isShown);
    if (!isShown)
        return;

    const bool isOn = isAvailable && command.IsOn && command.IsOn(call);
    // With an OnLabel the changed text shows the state, so the button is not lit as well.
    if (command.IsOn)
        SetOn(*button, isOn && !entry.OnLabel);
    if (isOn && entry.OnLabel)
        button->setText(entry.OnLabel);
    else
        button->setText(entry.PluralLabel && call.Files.size() > 1 ? entry.PluralLabel : entry.Label);
    if (auto* row = qobject_cast<MenuRow*>(button); row && !entry.IsGreyedWhenUnavailable.value())
        row->SetShortcutText(GetShortcutTexts(command.Id, context.Workspace.Settings()).value(0));
}

// Tool tips are put together as they are asked for, since few ever are.
bool CommandButtons::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return false;
    // Add both installs the filter and records the button, so the search finds it.
    const auto& [button, entry] = *std::ranges::find(bindings, watched, &Binding::Button);
    const QStringList keys = GetShortcutTexts(entry.Command->Id, context.Workspace.Settings()).mid(0, 2);
    button->setToolTip(Description(*entry.Command) + (keys.isEmpty() ? "" : " (" + keys.join(" or ") + ")"));
    // The event goes on to the button, which then shows the text just set.
    return false;
}

} // namespace Vistaloom
