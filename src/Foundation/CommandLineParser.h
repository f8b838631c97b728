// Reads arguments against a list of option definitions. It never fails: what it does not recognise comes back
// unmatched or positional. Arguments that may be paths should be passed through ToStoredText, which keeps their bytes.
#pragma once

#include <QStringList>

#include <optional>
#include <vector>

namespace Vistaloom {

enum class CommandLineArgumentType { Boolean = 0, SingleValue = 1, MultiValue = 2, Separator = 3, Positional = 4 };

/// The definition of an option.
struct CommandLineArgument {
    /// Written after "--", in any case.
    QString Name;
    /// Written after "-".
    std::optional<QChar> Character;
    CommandLineArgumentType Type = CommandLineArgumentType::Boolean;
};

/// One piece of the input.
struct CommandLineArgumentParsed {
    QString Name;
    std::optional<QChar> Character;
    CommandLineArgumentType Type = CommandLineArgumentType::Boolean;
    QStringList Value;
    /// Points into the parser's Options; null when nothing matched.
    const CommandLineArgument* ArgumentMatched = nullptr;
};

class CommandLineParser {
public:
    /// Of two definitions with the same name or character, the later counts.
    std::vector<CommandLineArgument> Options;

    std::vector<CommandLineArgumentParsed> ParseCommandLineArguments(const QStringList& arguments) const;

private:
    /// Nothing for a plain argument, and several pieces for a bundle such as -abc.
    std::vector<CommandLineArgumentParsed> TryParseOption(const QString& argument) const;
    const CommandLineArgument* FindDefinition(const CommandLineArgumentParsed& piece) const;
};

} // namespace Vistaloom
