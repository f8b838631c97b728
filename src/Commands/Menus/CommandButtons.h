// Ties buttons to commands: a click closes the flyout that the button lies in and runs its command, and `Update`
// gives each its label, its look and whether it shows. Interface thread.
#pragma once

#include "Commands/Menus/MenuEntry.h"

#include <QObject>

class QAbstractButton;

namespace Vistaloom {

/// The calls of one update, in which each rule is asked once: a selection can be large.
class CommandCalls {
public:
    explicit CommandCalls(const WindowContext& context) : context(context) {}

    const CommandCall& For(CommandFilesRule files);

private:
    const WindowContext& context;
    std::map<CommandFilesRule, CommandCall> calls;
};

class CommandButtons : public QObject {
    Q_OBJECT

public:
    /// `files` is what the commands act on.
    CommandButtons(const WindowContext& context, CommandFilesRule files, QObject* parent = nullptr);

    /// Whether the window has what the entry is about. That never changes, so one that is missing needs no button.
    bool Exists(const MenuEntry& entry) const;
    /// Takes a MenuRow, a TextButton, an IconButton or a plain button, which must last as long as this.
    void Add(QAbstractButton& button, MenuEntry entry, bool isGreyedWhenUnavailable = false);
    void Update();
    void Update(CommandCalls& calls);
    /// Whether the entry's own condition holds.
    bool IsShown(const MenuEntry& entry, CommandCalls& calls) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding {
        QAbstractButton* Button;
        MenuEntry Entry;
    };

    CommandFilesRule FilesOf(const MenuEntry& entry) const;
    void Update(const Binding& binding, const CommandCall& call) const;
    void Run(const MenuEntry& entry) const;

    const WindowContext context;
    const CommandFilesRule files;
    std::vector<Binding> bindings;
};

} // namespace Vistaloom
