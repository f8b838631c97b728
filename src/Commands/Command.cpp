/*
 * Builds the command table on first use and decides whether a command may run. Execute gathers the
 * files into one call, puts it to Allows and runs the command with that same call, so what was
 * checked is what is acted on.
 */
#include "Commands/Command.h"

#include "Commands/Rows/CommandRows.h"

namespace Vistaloom {

namespace {

CommandCall MakeCall(const Command& command, const WindowContext& context, CommandFilesRule files) {
    if (!command.Files)
        return {context, {}};
    return {context, (files ? files : command.Files)(context.Workspace)};
}

std::map<CommandId, Command> MakeTable() {
    std::map<CommandId, Command> table;
    for (const auto rows : {FileCommands, ToolCommands, SelectionCommands, ViewCommands, LayoutCommands,
                            NavigationCommands, WindowCommands}) {
        for (const Command& row : rows())
            table.emplace(row.Id, row);
    }
    return table;
}

} // namespace

bool Command::Allows(const CommandCall& call) const {
    // The order matters: When is asked last, so for a command with a files rule it can count on at
    // least one file.
    return ExistsIn(call.Features) && (!Files || !call.Files.empty()) && (!When || When(call));
}

bool Command::IsAvailable(const WindowContext& context, CommandFilesRule files) const {
    return Allows(MakeCall(*this, context, files));
}

bool Command::Execute(const WindowContext& context, CommandFilesRule files) const {
    const CommandCall call = MakeCall(*this, context, files);
    if (!Allows(call))
        return false;
    Run(call);
    return true;
}

bool Command::ExecuteForKey(const WindowContext& context, KeysHolder holder) const {
    // With the viewer every command is reached, with a control all but the Viewer ones, and with
    // any other holder only the Card ones.
    const bool isReached = holder == KeysHolder::Viewer ||
                           (holder == KeysHolder::Control && Keys != CommandKeys::Viewer) || Keys == CommandKeys::Card;
    return isReached && (!KeyWhen || KeyWhen(MakeCall(*this, context, nullptr))) && Execute(context);
}

const Command& GetCommand(CommandId id) {
    static const auto table = MakeTable();
    // Throws std::out_of_range for an id without a row.
    return table.at(id);
}

} // namespace Vistaloom
