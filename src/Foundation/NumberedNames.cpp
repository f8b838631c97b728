/*
 * Keeps names apart by a trailing number in brackets. GetUniqueNames goes through the new names in
 * order and passes only those already taken to GetFirstAvailableName, which counts on from the
 * highest number it finds. Each name given out joins both the taken set and the numbering list, so
 * the next one sees it.
 */
#include "Foundation/NumberedNames.h"

#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace Vistaloom::NumberedNames {

namespace {

const QRegularExpression& NumberSuffix() {
    static const QRegularExpression suffix(QStringLiteral(" \\((\\d+)\\)$"));
    return suffix;
}

/// The number of a suffix, where it fits in 32 bits.
std::optional<std::int64_t> NumberOf(const QRegularExpressionMatch& match) {
    bool isNumber = false;
    const int number = match.captured(1).toInt(&isNumber);
    return isNumber ? std::optional<std::int64_t>(number) : std::nullopt;
}

} // namespace

QString GetFirstAvailableName(const std::vector<QString>& names, const QString& name) {
    QString base = name;
    // Starting at 0 gives a name without numbered relatives the suffix (1).
    std::int64_t highest = 0;
    if (const auto match = NumberSuffix().match(base); match.hasMatch())
        if (const auto number = NumberOf(match)) {
            highest = std::max<std::int64_t>(0, *number);
            // Without its suffix, "Portrait (2)" leads to "Portrait (3)" and not to "Portrait (2)
            // (1)". A suffix too large to read stays part of the base.
            base.chop(match.capturedLength());
        }
    for (const QString& other : names)
        if (other.startsWith(base, Qt::CaseInsensitive))
            if (const auto match = NumberSuffix().match(other); match.hasMatch())
                highest = std::max(highest, NumberOf(match).value_or(0));
    return QStringLiteral("%1 (%2)").arg(base).arg(highest + 1);
}

std::vector<QString> GetUniqueNames(const std::vector<QString>& existingNames, const std::vector<QString>& newNames,
                                    const QString& unnamed) {
    QSet<QString> taken;
    std::vector<QString> numbering;
    for (const QString& name : existingNames)
        if (!name.isEmpty()) {
            taken.insert(name.toLower());
            numbering.push_back(name);
        }
    // The new names count before any is handed out. With "Portrait" taken and "Portrait",
    // "Portrait (2)" arriving, the first becomes "Portrait (3)" and the second keeps its name.
    for (const QString& name : newNames)
        if (!name.isEmpty())
            numbering.push_back(name);

    std::vector<QString> names;
    for (const QString& newName : newNames) {
        QString name = newName.isEmpty() ? unnamed : newName;
        if (taken.contains(name.toLower()))
            name = GetFirstAvailableName(numbering, name);
        taken.insert(name.toLower());
        numbering.push_back(name);
        names.push_back(name);
    }
    return names;
}

} // namespace Vistaloom::NumberedNames
