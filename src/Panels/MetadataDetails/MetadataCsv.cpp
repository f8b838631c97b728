#include "Panels/MetadataDetails/MetadataCsv.h"

#include "Platform/FileCommit.h"
#include "Platform/FileError.h"

#include <stdexcept>

namespace Vistaloom {

QByteArray MetadataTableToCsv(const std::vector<QStringList>& table) {
    QString text;
    for (std::size_t row = 0; row < table.size(); ++row) {
        if (row > 0)
            text += u'\n';
        for (qsizetype cell = 0; cell < table[row].size(); ++cell) {
            if (cell > 0)
                text += u',';
            text += u'"';
            text += QString(table[row][cell]).replace(u'"', QStringLiteral("\"\""));
            text += u'"';
        }
    }
    return text.toUtf8();
}

void PadMetadataTable(std::vector<QStringList>& table) {
    qsizetype width = 0;
    for (const auto& row : table)
        width = std::max(width, row.size());
    for (auto& row : table)
        while (row.size() < width)
            row << QString();
}

void SaveMetadataFile(const std::filesystem::path& target, const std::filesystem::path& shown,
                      const QByteArray& bytes) {
    std::error_code error;
    if (!shown.empty() && std::filesystem::exists(target, error) &&
        GetFileStatus(target).IsSameItem(GetFileStatus(shown)))
        throw std::invalid_argument("The shown file cannot be replaced with its own metadata. Choose another file.");
    CommitFile(target, bytes, NameCollisionOption::ReplaceExisting);
}

} // namespace Vistaloom
