/*
 * Turns a track's language code into an English name with Qt's locale data, after trimming it and
 * dropping any region.
 */
#include "MediaPlayback/Video/LanguageName.h"

#include <QLocale>
#include <QRegularExpression>

namespace Vistaloom {

QString LanguageName(std::string_view code) {
    const QString text = QString::fromUtf8(code.data(), qsizetype(code.size())).trimmed();
    // "pt-BR" and "pt_BR" are Portuguese.
    const QString language = text.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0);
    const QLocale::Language known = QLocale::codeToLanguage(language, QLocale::AnyLanguageCode);
    // An unknown code comes back trimmed but with its region.
    if (known == QLocale::AnyLanguage || known == QLocale::C)
        return text;
    return QLocale::languageToString(known);
}

} // namespace Vistaloom
