// What the metadata panel saves, and how: the metadata table as a CSV file (every cell in double quotes with inner
// quotes doubled, cells separated by commas, rows by a single line feed with none after the last, UTF-8 without a
// byte-order mark), a colour profile, one value, an embedded picture. Every save goes through one routine.
#pragma once

#include "Platform/Desktop/FilePicker.h"

#include <QByteArray>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <vector>

namespace Vistaloom {

QByteArray MetadataTableToCsv(const std::vector<QStringList>& table);

/// Pads every row with empty cells to the widest one.
void PadMetadataTable(std::vector<QStringList>& table);

/// Writes `bytes` to `target` in one step, unless `target` is `shown` itself, whatever it is called. Blocks; throws
/// `FileError`, or `std::invalid_argument` with the message to show for the shown file.
void SaveMetadataFile(const std::filesystem::path& target, const std::filesystem::path& shown, const QByteArray& bytes);

class IUIManager;

struct MetadataSave {
    /// The choices and the suggested name; the rest is the same for every save of the panel.
    std::vector<FileTypeChoice> FileTypes;
    std::filesystem::path SuggestedFileName;
    /// The file that the panel shows, which is never written.
    std::filesystem::path Shown;
    /// Shown when the write fails.
    QString FailureMessage;
    /// On the pool: what to write. Nothing, or an exception, fails the save.
    std::function<std::optional<QByteArray>()> Produce;
};

/// Asks for a file and writes it while the window says "Saving..."; a failure turns that into an error, and leaves
/// what was at the path as it was. Cancelling the picker does nothing. Tells whether the file was written.
Task<bool> SaveMetadataToPickedFile(IUIManager* uiManager, QWidget* parent, MetadataSave save);

} // namespace Vistaloom
