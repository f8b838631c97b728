// The key files of the freedesktop specifications, desktop entries and mimeapps.list among them: groups of keys whose
// values have escapes, read whole. Reads files, so it belongs on the pool.
#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <map>

namespace Vistaloom {

class DesktopKeyFile {
public:
    /// Without groups when the file cannot be read, or is larger than a key file is.
    static DesktopKeyFile Read(const std::filesystem::path& file);

    bool HasGroup(const QString& group) const { return groups.contains(group); }
    /// With its escapes undone; empty when the key is missing.
    QString Value(const QString& group, const QString& key) const;
    /// That of the user's language: "Name[de_CH]", else "Name[de]", else "Name".
    QString LocalizedValue(const QString& group, const QString& key) const;
    /// The items of a list, parted at each ';' that is not escaped; empty items are left out.
    QStringList List(const QString& group, const QString& key) const;
    bool IsTrue(const QString& group, const QString& key) const { return Raw(group, key) == "true"; }

private:
    const QString* Find(const QString& group, const QString& key) const;
    QString Raw(const QString& group, const QString& key) const;

    /// The keys as written, names with their locale.
    std::map<QString, std::map<QString, QString>> groups;
};

} // namespace Vistaloom
