// The metadata table as the CSV file that the panel saves: every cell in double quotes with inner quotes doubled,
// cells separated by commas, rows by a single line feed with none after the last, UTF-8 without a byte-order mark.
#pragma once

#include <QByteArray>
#include <QStringList>

#include <filesystem>
#include <vector>

namespace Vistaloom {

QByteArray MetadataTableToCsv(const std::vector<QStringList>& table);

/// Pads every row with empty cells to the widest one.
void PadMetadataTable(std::vector<QStringList>& table);

/// Writes `bytes` to `target` in one step, unless `target` is `shown` itself, whatever it is called. Blocks; throws
/// `FileError`, or `std::invalid_argument` with the message to show for the shown file.
void SaveMetadataFile(const std::filesystem::path& target, const std::filesystem::path& shown, const QByteArray& bytes);

} // namespace Vistaloom
