// The commands that move a window's settings, or all the application's stored data, to and from a file, and that wipe
// them; each with its questions and its messages. Interface thread.
#pragma once

#include "Platform/Task.h"

#include <QObject>

#include <filesystem>

namespace Vistaloom {

class CombinedWorkspace;

class AppDataImportExportManager : public QObject {
    Q_OBJECT

public:
    /// It belongs to the workspace, so a command goes on when the panel or the menu that started it has closed.
    static AppDataImportExportManager& For(CombinedWorkspace& workspace);

    // The settings alone.
    Task<> ExportSettings();
    Task<> ImportSettings();
    /// Tells whether the user agreed.
    Task<bool> ResetSettings();

    // Any choice of the `AppDataParts`.
    Task<> ExportAppData();
    Task<> ImportAppData();
    Task<> ClearAppData();

private:
    explicit AppDataImportExportManager(CombinedWorkspace& workspace);

    Task<bool> ConfirmOverwrite(std::filesystem::path file);
    Task<bool> ConfirmLoss(QString title, QString verb, QStringList parts);
    Task<> ShowImportErrorDialog(QStringList errors, QStringList warnings);

    CombinedWorkspace& workspace;
};

} // namespace Vistaloom
