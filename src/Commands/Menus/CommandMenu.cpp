/*
 * Builds the widgets of a menu once, from a tree of entries, and later just refreshes, shows or
 * hides them. The constructor walks the layout: the widget of a command goes to `buttons`, and a
 * line or a sub-menu leaves a container that remembers its members. An update runs the same way
 * up, the buttons first and then the containers, which read the result from their members. Changes
 * in the workspace or the clipboard, and the late answer about the desktop, lead to that same
 * update, which is skipped while the menu is not visible.
 */
#include "Commands/Menus/CommandMenu.h"

#include "CoreComponents/IconButton.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/TextButton.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Files/WorkspaceClipboardManager.h"
#include "Workspace/Files/WorkspaceShellUserProfileManager.h"

namespace Vistaloom {
namespace {

using Kind = MenuEntry::Kind;

// A caption is an ordinary row, so that it lines up with the others, but clicks pass through it
// and the focus skips it.
MenuRow* MakeCaption(const MenuEntry& entry) {
    auto* caption = new MenuRow(entry.Icon, entry.Label);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption->setFocusPolicy(Qt::NoFocus);
    return caption;
}

QAbstractButton* MakeSmallButton(const MenuEntry& entry) {
    if (entry.IsIcon)
        return new IconButton(entry.Icon, entry.Label);
    auto* button = new TextButton;
    button->SetFilled(true);
    return button;
}

} // namespace

CommandMenu::CommandMenu(const WindowContext& context, const MenuLayout& layout, QWidget* parent)
    : FlyoutMenu(parent), context(context), buttons(context, layout.Files) {
    AddEntries(*this, layout.Entries);

    CombinedWorkspace& workspace = context.Workspace;
    // With `this` as the context object, Qt drops the connection when the menu is destroyed, so
    // the lambda cannot run on a dead menu.
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this, [this](ViewUpdates updates) {
        using enum ViewUpdateType;
        if (updates.Concerns({Session, Settings, MainMenuOpen, ViewMode, Image, Layout}))
            UpdateIfVisible();
    });
    connect(&workspace.Clipboard(), &WorkspaceClipboardManager::ClipboardContentChanged, this,
            &CommandMenu::UpdateIfVisible);
    UpdateWhenDesktopAnswers();
}

QWidgetList CommandMenu::AddEntries(FlyoutMenu& menu, const MenuEntries& entries) {
    QWidgetList widgets;
    for (const MenuEntry& entry : entries) {
        if (!buttons.Exists(entry))
            continue;
        switch (entry.Type) {
        case Kind::Command: {
            auto* row = new MenuRow(entry.Icon, entry.Label);
            menu.AddRow(row);
            buttons.Add(*row, entry);
            widgets << row;
            break;
        }
        case Kind::Caption: menu.AddRow(MakeCaption(entry)); break;
        case Kind::Separator: menu.AddSeparator(); break;
        // A section has no widget or container of its own. Its rows land in the same menu and in
        // the caller's list, so a sub-menu around it counts them as its members.
        case Kind::Section: widgets << AddEntries(menu, entry.Entries); break;
        case Kind::Line:
        case Kind::IconLine: widgets << AddLine(menu, entry); break;
        case Kind::SubMenu: widgets << AddSubMenu(menu, entry); break;
        }
    }
    return widgets;
}

QWidget* CommandMenu::AddLine(FlyoutMenu& menu, const MenuEntry& line) {
    QHBoxLayout* row = Row({});
    row->setSpacing(4);
    Container container{Group(row), line, {}};
    menu.AddRow(container.Widget);
    for (const MenuEntry& entry : line.Entries) {
        if (!buttons.Exists(entry))
            continue;
        // Captions stay out of `Members`: they are never disabled here, and one would keep the
        // line visible after its last command had gone.
        if (entry.Type == Kind::Caption) {
            row->addWidget(MakeCaption(entry), 1);
            continue;
        }
        // Compared by address, so the wide row belongs to the front entry alone. If that one is a
        // caption or does not exist, the next entry still becomes a small button.
        const bool isFirst = line.Type == Kind::Line && &entry == &line.Entries.front();
        QAbstractButton* button = isFirst ? new MenuRow(entry.Icon, entry.Label) : MakeSmallButton(entry);
        if (line.Type == Kind::IconLine)
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(button, isFirst ? 1 : 0);
        buttons.Add(*button, entry, true);
        container.Members << button;
    }
    if (line.Type == Kind::Line)
        row->setContentsMargins(0, 0, 4, 0);
    return containers.emplace_back(std::move(container)).Widget;
}

QWidget* CommandMenu::AddSubMenu(FlyoutMenu& menu, const MenuEntry& subMenu) {
    QWidgetList members;
    QWidget* content = nullptr;
    if (subMenu.Content) {
        content = subMenu.Content(context);
    } else {
        auto* inner = new FlyoutMenu;
        members = AddEntries(*inner, subMenu.Entries);
        content = inner;
    }
    MenuRow* row = menu.AddSubMenu(subMenu.Icon, subMenu.Label, content);
    // Added after `AddEntries` has stored the inner lines, so that `Update` settles those before
    // it asks whether this row has anything to offer.
    containers.push_back({row, subMenu, members});
    return row;
}

void CommandMenu::Update() {
    CommandCalls calls(context);
    buttons.Update(calls);
    // `isHidden` and not `isVisible`, which is false for every child of a menu that is not on the
    // screen yet.
    const auto isOffered = [](const QWidget* member) { return !member->isHidden() && member->isEnabled(); };
    // An empty member list counts as shown, as for a sub-menu made by `Content`, whose widgets are
    // not known here.
    for (const auto& [widget, entry, members] : containers)
        widget->setVisible((members.isEmpty() || std::ranges::any_of(members, isOffered)) &&
                           buttons.IsShown(entry, calls));
}

void CommandMenu::UpdateIfVisible() {
    if (isVisible())
        Update();
}

Task<> CommandMenu::UpdateWhenDesktopAnswers() {
    // Rows that wait for the answer stay hidden when it is no.
    if (co_await context.Workspace.ShellUserProfile().IsSupported())
        UpdateIfVisible();
}

} // namespace Vistaloom
