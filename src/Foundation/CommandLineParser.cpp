/*
 * Turns arguments into pieces in one pass, then links the pieces to their definitions in a second.
 * TryParseOption splits an argument by its form, and the loop decides from the definition whether
 * following plain arguments belong to it. The state between arguments is whether the last option
 * still wants a value and whether "--" has been seen.
 */
#include "Foundation/CommandLineParser.h"

#include <algorithm>
#include <utility>

namespace Vistaloom {
namespace {

using enum CommandLineArgumentType;

constexpr qsizetype MaxBundledSwitches = 100;

bool TakesValues(const CommandLineArgument* definition) {
    return definition && (definition->Type == SingleValue || definition->Type == MultiValue);
}

CommandLineArgumentParsed ParseLongArgument(const QString& text) {
    if (text.isEmpty())
        return {.Type = Separator};
    const qsizetype equals = text.indexOf(u'=');
    // Without an equals sign, or with one in first place, the whole text is the name and the piece
    // stays Boolean. "size=3=4" splits at the first sign into "size" and "3=4".
    if (equals < 1)
        return {.Name = text};
    return {.Name = text.left(equals), .Type = SingleValue, .Value = {text.mid(equals + 1)}};
}

} // namespace

std::vector<CommandLineArgumentParsed>
CommandLineParser::ParseCommandLineArguments(const QStringList& arguments) const {
    std::vector<CommandLineArgumentParsed> pieces;
    bool lastWantsValue = false;
    bool isAfterSeparator = false;
    for (const QString& argument : arguments) {
        // After a bare "--" nothing is parsed as an option, so "-x" comes back positional.
        auto options = isAfterSeparator ? std::vector<CommandLineArgumentParsed>() : TryParseOption(argument);
        if (!options.empty()) {
            auto& first = options.front();
            const CommandLineArgument* definition = FindDefinition(first);
            // Only a lone option without a value of its own waits for one. It takes the type of
            // its definition now, so it still matches, with an empty Value, when no value follows.
            lastWantsValue = options.size() == 1 && first.Type == Boolean && TakesValues(definition);
            if (lastWantsValue)
                first.Type = definition->Type;
            isAfterSeparator = first.Type == Separator;
            pieces.insert(pieces.end(), options.begin(), options.end());
        } else if (lastWantsValue) {
            pieces.back().Value += argument;
            // A single-value option is satisfied after one argument; a multi-value option goes on
            // collecting until the next option.
            lastWantsValue = pieces.back().Type == MultiValue;
        } else {
            pieces.push_back({.Type = Positional, .Value = {argument}});
        }
    }

    for (auto& piece : pieces)
        if (const CommandLineArgument* definition = FindDefinition(piece); definition && definition->Type == piece.Type)
            piece.ArgumentMatched = definition;
    return pieces;
}

std::vector<CommandLineArgumentParsed> CommandLineParser::TryParseOption(const QString& argument) const {
    if (argument.startsWith(u"--"))
        return {ParseLongArgument(argument.mid(2))};
    if (!argument.startsWith(u'-') || argument.size() < 2)
        return {};

    const QString characters = argument.mid(1);
    // If the first character takes values, the rest is its value: -ofile gives o the value "file".
    // Otherwise each character becomes a switch.
    if (characters.size() > 1 && TakesValues(FindDefinition({.Character = characters[0]})))
        return {{.Character = characters[0], .Type = SingleValue, .Value = {characters.mid(1)}}};

    std::vector<CommandLineArgumentParsed> switches;
    // A longer run gives no pieces, so the caller treats it as a plain argument.
    if (characters.size() <= MaxBundledSwitches)
        for (const QChar character : characters)
            switches.push_back({.Character = character});
    return switches;
}

const CommandLineArgument* CommandLineParser::FindDefinition(const CommandLineArgumentParsed& piece) const {
    // The search runs backwards so that a later definition overrides an earlier one. Characters
    // are compared with case, names without.
    const auto found = std::find_if(Options.rbegin(), Options.rend(), [&](const CommandLineArgument& definition) {
        if (piece.Character)
            return definition.Character == piece.Character;
        return !piece.Name.isEmpty() && definition.Name.compare(piece.Name, Qt::CaseInsensitive) == 0;
    });
    return found == Options.rend() ? nullptr : &*found;
}

} // namespace Vistaloom
