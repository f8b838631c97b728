/*
 * Cuts a compiled-in text into sections at each line that begins with "#", and each section into
 * title, details and paragraphs.
 */
#include "Panels/Information/Content/HelpText.h"

#include <QFile>

namespace Vistaloom {

std::vector<HelpSection> LoadHelpText(const QString& name) {
    QFile file(":/help/" + name + ".txt");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<HelpSection> sections;
    // The added newline lets a "#" on the first line match; whatever comes before the first "#" is
    // dropped.
    for (const QString& text : (u'\n' + QString::fromUtf8(file.readAll())).split("\n#").sliced(1)) {
        HelpSection& section = sections.emplace_back();
        section.Details = text.section(u'\n', 0, 0).trimmed().split(" | ");
        section.Title = section.Details.takeFirst();
        for (const QString& paragraph : text.section(u'\n', 1).split("\n\n"))
            section.Paragraphs << paragraph.simplified();
        section.Paragraphs.removeAll(QString());
    }
    return sections;
}

} // namespace Vistaloom
