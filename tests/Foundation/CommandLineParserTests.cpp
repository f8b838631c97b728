/*
 * Runs whole command lines, split at each space, through one parser and writes the resulting
 * pieces back as compact text, so a single string comparison checks matching, values and order
 * together.
 */
#include "Foundation/CommandLineParser.h"
#include "Support/Printers.h"

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

TEST(CommandLineParser, MatchesPiecesToDefinitions) {
    using enum CommandLineArgumentType;
    // Inputs takes every value up to the next option, Level at most one and Sub none. That is why
    // "--level 1 2" leaves 2 as a piece without a definition, and "--Sub c" leaves c.
    const CommandLineParser parser{{{"Inputs", {}, MultiValue}, {"Level", u'l', SingleValue}, {"Sub", u's', Boolean}}};

    // Each piece as its definition's name, or "?" when it has none, followed by its values.
    const std::pair<QString, QString> cases[] = {
        {"--Inputs a b --Sub c", "Inputs(a,b) Sub() ?(c)"},
        {"--level 1 2 --Level", "Level(1) ?(2) Level()"},
        {"--LEVEL=-1=2 --Inputs=x --Sub=1", "Level(-1=2) ?(x) ?(1)"},
        {"--Level -1 x", "Level() ?() ?(x)"},
        {"-l5 -l 6 -sxl 7 -", "Level(5) Level(6) Sub() ?() ?() ?(7) ?(-)"},
        {"--Inputs -- --Sub", "Inputs() ?() ?(--Sub)"},
        {"-" + QString(101, 's'), "?(-" + QString(101, 's') + ")"},
    };
    for (const auto& [text, expected] : cases) {
        QStringList pieces;
        for (const auto& piece : parser.ParseCommandLineArguments(text.split(' ')))
            pieces += (piece.ArgumentMatched ? piece.ArgumentMatched->Name : "?") + "(" + piece.Value.join(',') + ")";
        EXPECT_EQ(pieces.join(' '), expected);
    }
}

} // namespace
} // namespace Vistaloom
