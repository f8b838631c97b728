#include "Platform/Desktop/DesktopKeyFile.h"

#include "Platform/File.h"
#include "Platform/FileError.h"

#include <QLocale>

namespace Vistaloom {
namespace {

/// Key files are a few kilobytes; a larger one is not one.
constexpr std::uint64_t maxFileSize = 1 << 20;

/// The text of a value with its escapes undone, but for the one of ';' in a list, which only `keepsListSeparators`
/// keeps. Another backslash stays with the character after it, for the rules of the value's own kind: an Exec line's
/// quoting reads `\"` and `\$` after these.
QString Unescaped(QStringView value, bool keepsListSeparators) {
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        switch (const QChar next = value[++i]; next.unicode()) {
        case 's': text += ' '; break;
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case '\\': text += '\\'; break;
        case ';':
            if (keepsListSeparators)
                text += '\\';
            text += ';';
            break;
        default: text += '\\'; text += next;
        }
    }
    return text;
}

} // namespace

DesktopKeyFile DesktopKeyFile::Read(const std::filesystem::path& file) {
    DesktopKeyFile keys;
    QByteArray content;
    try {
        content = ReadFile(file, maxFileSize);
    } catch (const FileError&) {
        return keys;
    }
    std::map<QString, QString>* group = nullptr;
    for (const QByteArray& rawLine : content.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            group = &keys.groups[line.sliced(1, line.size() - 2)];
            continue;
        }
        // The first of a key that comes twice counts.
        if (const qsizetype equals = line.indexOf('='); group && equals > 0)
            group->try_emplace(line.left(equals).trimmed(), line.sliced(equals + 1).trimmed());
    }
    return keys;
}

const QString* DesktopKeyFile::Find(const QString& group, const QString& key) const {
    const auto keys = groups.find(group);
    if (keys == groups.end())
        return nullptr;
    const auto found = keys->second.find(key);
    return found == keys->second.end() ? nullptr : &found->second;
}

QString DesktopKeyFile::Raw(const QString& group, const QString& key) const {
    const QString* value = Find(group, key);
    return value ? *value : QString();
}

QString DesktopKeyFile::Value(const QString& group, const QString& key) const {
    return Unescaped(Raw(group, key), false);
}

QString DesktopKeyFile::LocalizedValue(const QString& group, const QString& key) const {
    const QString locale = QLocale::system().name();
    for (const QString& name : {key + '[' + locale + ']', key + '[' + locale.section('_', 0, 0) + ']', key})
        if (const QString* value = Find(group, name))
            return Unescaped(*value, false);
    return {};
}

QStringList DesktopKeyFile::List(const QString& group, const QString& key) const {
    const QString value = Unescaped(Raw(group, key), true);
    QStringList items;
    QString item;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == ';') {
            item += ';';
            ++i;
        } else if (value[i] == ';') {
            items << std::exchange(item, {});
        } else {
            item += value[i];
        }
    }
    items << item;
    items.removeAll(QString());
    return items;
}

} // namespace Vistaloom
