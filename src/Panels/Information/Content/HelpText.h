// The texts in resources/help, which are compiled in. Each is a run of sections:
//
//     # Title | a detail | another
//     A paragraph, which goes on until an empty line.
//
//     - A point of a list.
//
//     $ a command
//
// The details are a topic's keys, a version's date, an option's type and default, or a library's licence.
#pragma once

#include <QStringList>

#include <vector>

namespace Vistaloom {

struct HelpSection {
    QString Title;
    QStringList Details;
    QStringList Paragraphs;
};

/// "help" is resources/help/help.txt. A text that does not exist is empty.
std::vector<HelpSection> LoadHelpText(const QString& name);

} // namespace Vistaloom
