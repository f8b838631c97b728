// The desktop's dialogs for choosing files and folders. They are awaited and never block. Interface thread.
#pragma once

#include "Platform/Task.h"

#include <QStringList>

#include <filesystem>
#include <functional>

class QWidget;

namespace Vistaloom {

struct FileTypeChoice {
    QString Name;
    /// With their dots; they match in either letter case. None, or "*", matches every file.
    QStringList Extensions;
};

/// `ShownFileFolder` is the folder of the file that the picker's window shows, or Pictures where it shows none.
enum class PickerStartLocation { Pictures, Documents, Home, ShownFileFolder };

struct FilePickerOptions {
    /// Pickers with the same identifier open where the last of them ended, also after a restart; the first one opens
    /// at the suggested location.
    QString SettingsIdentifier;
    /// Also the dialog's title.
    QString CommitButtonText;
    std::vector<FileTypeChoice> FileTypes;
    PickerStartLocation SuggestedStartLocation = PickerStartLocation::Pictures;
    /// For saving. An absolute path also chooses the folder.
    std::filesystem::path SuggestedFileName;
};

/// How the pickers of `window` learn the folder of the file that it shows; an empty function forgets the window.
void SetShownFileFolder(const QWidget* window, std::function<std::filesystem::path()> folder);

// Cancelling, or closing `parent`, gives nothing.
Task<std::optional<std::filesystem::path>> PickSingleFile(QWidget* parent, FilePickerOptions options);
Task<std::vector<std::filesystem::path>> PickMultipleFiles(QWidget* parent, FilePickerOptions options);
Task<std::optional<std::filesystem::path>> PickSingleFolder(QWidget* parent, FilePickerOptions options);
/// The file is not touched. If it exists, the user has agreed to replace it. A name without an extension gets the
/// first one of the types.
Task<std::optional<std::filesystem::path>> PickSaveFile(QWidget* parent, FilePickerOptions options);

} // namespace Vistaloom
