// The short help texts behind the "?" buttons. They are compiled in from resources/help/tips, and parsed when the first
// one is wanted. In those files a line "# Key" starts a tip, and an empty line separates its paragraphs. Any thread.
#pragma once

#include <QHash>
#include <QString>

namespace Vistaloom::HelpTipsManager {

/// Empty when there is no such tip.
QString GetHelpTip(const QString& key);

/// The tips of one file, by key.
QHash<QString, QString> ParseHelpTips(const QString& text);

} // namespace Vistaloom::HelpTipsManager
