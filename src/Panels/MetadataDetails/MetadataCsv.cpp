/*
 * Turns a table of texts into CSV bytes and carries out the saves of the metadata panel. A save
 * asks for the target, shows a notice, and then produces and commits the bytes on the pool, so the
 * interface thread does not wait for the disk. The outcome comes back as a text, empty for
 * success, and the same dialog then either hides or shows it as an error.
 */
#include "Panels/MetadataDetails/MetadataCsv.h"

#include "CoreDialogs/CustomMessageDialog.h"
#include "ExportEngine/ExportCommonMessages.h"
#include "Foundation/FilePickerHelper.h"
#include "Platform/FileCommit.h"
#include "Platform/FileError.h"
#include "Platform/Pool.h"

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
            // Replaces in a copy, since the table is const. The cell a"b is written as "a""b".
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
    // Compares the items on disk and not the paths, so a second name for the shown file is caught
    // as well.
    if (!shown.empty() && std::filesystem::exists(target, error) &&
        GetFileStatus(target).IsSameItem(GetFileStatus(shown)))
        throw std::invalid_argument("The shown file cannot be replaced with its own metadata. Choose another file.");
    CommitFile(target, bytes, NameCollisionOption::ReplaceExisting);
}

Task<bool> SaveMetadataToPickedFile(IUIManager* uiManager, QWidget* parent, MetadataSave save) {
    const auto target =
        co_await PickSaveFile(parent, {.SettingsIdentifier = FilePickerHelper::MainFilePickerId.toString(),
                                       .CommitButtonText = "Save",
                                       .FileTypes = std::move(save.FileTypes),
                                       .SuggestedStartLocation = PickerStartLocation::Home,
                                       .SuggestedFileName = std::move(save.SuggestedFileName)});
    if (!target)
        co_return false;
    CustomMessageDialog dialog(uiManager);
    dialog.SetMessage("Saving...");
    dialog.SetOkButtonText(QString());
    Task<> shown = dialog.Show(true);
    // The lambda owns copies of all it needs, so the pool shares nothing with this coroutine.
    const QString failure = co_await RunOnPool(
        [target = *target, shown = save.Shown, produce = std::move(save.Produce), message = save.FailureMessage] {
            // Asked before the write, which may itself create the file; the failure text depends
            // on it.
            const bool isNewFile = !TryGetFileStatus(target);
            try {
                const std::optional<QByteArray> bytes = produce();
                if (!bytes)
                    throw std::runtime_error("Nothing to write.");
                SaveMetadataFile(target, shown, *bytes);
                return QString();
            } catch (const std::invalid_argument& refused) {
                // Has to stand before the handler for std::exception, its base class. The text of
                // a refusal is shown as it is, without the failure message.
                return QString::fromUtf8(refused.what());
            } catch (const std::exception& error) {
                return ExportCommonMessages::WithWriteFailureReason(message, error, isNewFile);
            }
        });
    if (failure.isEmpty()) {
        dialog.Hide();
        co_return true;
    }
    dialog.SetTitle("Error");
    dialog.SetMessage(failure);
    dialog.SetOkButtonText("OK");
    // The notice may have been closed meanwhile; the error is shown all the same.
    if (!dialog.IsShown())
        shown = dialog.Show(true);
    // Resumes once the error has been closed, so the caller learns of the failure only after the
    // user has seen it.
    co_await shown;
    co_return false;
}

} // namespace Vistaloom
