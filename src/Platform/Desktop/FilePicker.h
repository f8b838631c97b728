// The desktop's dialogs for choosing files and folders. They are awaited and never block. Interface thread.
#pragma once

#include "Platform/Task.h"

#include <QStringList>

#include <filesystem>

class QWidget;

namespace Vistaloom {

struct FileTypeChoice {
    QString Name;
    /// With their dots; they match in either letter case. None, or "*", matches every file.
    QStringList Extensions;
};

enum class PickerStartLocation { Pictures, Documents, Home };

struct FilePickerOptions {
    /// Pickers with the same identifier open where the last of them ended, also after a restart.
    QString SettingsIdentifier;
    /// Also the dialog's title.
    QString CommitButtonText;
    std::vector<FileTypeChoice> FileTypes;
    PickerStartLocation SuggestedStartLocation = PickerStartLocation::Pictures;
    /// For saving. An absolute path also chooses the folder.
    std::filesystem::path SuggestedFileName;
};

// Cancelling, or closing `parent`, gives nothing.
Task<std::optional<std::filesystem::path>> PickSingleFile(QWidget* parent, FilePickerOptions options);
Task<std::vector<std::filesystem::path>> PickMultipleFiles(QWidget* parent, FilePickerOptions options);
Task<std::optional<std::filesystem::path>> PickSingleFolder(QWidget* parent, FilePickerOptions options);
/// The file is not touched. If it exists, the user has agreed to replace it. A name without an extension gets the
/// first one of the types.
Task<std::optional<std::filesystem::path>> PickSaveFile(QWidget* parent, FilePickerOptions options);

} // namespace Vistaloom
