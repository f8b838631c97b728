/*
 * Merges the tips of the resource files that can be opened into one table, and answers lookups
 * from it.
 */
#include "CoreComponents/Help/HelpTipsManager.h"

#include <QDirIterator>
#include <QFile>

namespace Vistaloom::HelpTipsManager {
namespace {

QHash<QString, QString> LoadAll() {
    QHash<QString, QString> tips;
    for (QDirIterator files(QStringLiteral(":/help/tips")); files.hasNext();)
        if (QFile file(files.next()); file.open(QIODevice::ReadOnly))
            tips.insert(ParseHelpTips(QString::fromUtf8(file.readAll())));
    return tips;
}

} // namespace

QString GetHelpTip(const QString& key) {
    // Filled once, even when several threads ask first together, and only read afterwards.
    static const QHash<QString, QString> tips = LoadAll();
    return tips.value(key);
}

QHash<QString, QString> ParseHelpTips(const QString& text) {
    QHash<QString, QString> tips;
    // The added newline lets a heading on the first line match too; sliced(1) drops what stands
    // before the first heading.
    for (const QString& entry : (u'\n' + text).split(QStringLiteral("\n# ")).sliced(1)) {
        QStringList paragraphs;
        // A paragraph wrapped over several lines becomes one line here.
        for (const QString& paragraph : entry.section(u'\n', 1).split(QStringLiteral("\n\n")))
            paragraphs << paragraph.simplified();
        paragraphs.removeAll(QString());
        if (const QString key = entry.section(u'\n', 0, 0).trimmed(); !key.isEmpty())
            tips.insert(key, paragraphs.join(QStringLiteral("\n\n")));
    }
    return tips;
}

} // namespace Vistaloom::HelpTipsManager
