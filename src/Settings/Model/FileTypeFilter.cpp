/*
 * Turns typed text into a list of extensions and back, keeping order and duplicates.
 */
#include "Settings/Model/FileTypeFilter.h"

namespace Vistaloom {

QStringList ParseFileTypeFilterString(const QString& text) {
    QStringList extensions;
    for (QString piece : text.toLower().split(u',')) {
        // Dots, spaces and asterisks go too: "*.JPG, ,png" gives ".jpg" and ".png".
        piece.removeIf([](QChar c) { return !(c >= u'a' && c <= u'z') && !(c >= u'0' && c <= u'9'); });
        if (!piece.isEmpty())
            extensions.append(u'.' + piece);
    }
    return extensions;
}

QString StringifyFileTypeFilterList(const QStringList& extensions) {
    return extensions.join(QStringLiteral(", "));
}

} // namespace Vistaloom
