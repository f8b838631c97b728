// The settings as one document that another installation can read. Access tokens mean nothing there, so the paths of
// the remembered files and folders travel with them. Interface thread.
#pragma once

#include "Platform/JsonForward.h"
#include "Platform/Task.h"
#include "Settings/Model/AppSettings.h"

#include <QStringList>

namespace Vistaloom {

/// The colour profiles are not among these: the session settings hold their paths anyway.
struct AppSettingsExportExtra {
    std::filesystem::path StartupFilePath;
    std::filesystem::path StartupFolderPath;
    std::filesystem::path DefaultExportFolderPath;
};

struct AppSettingsExport {
    std::optional<Vistaloom::AppSettings> AppSettings;
    std::optional<AppSettingsExportExtra> AppSettingsExtra;
    /// Those of the window that exported.
    std::optional<SessionSettings> CurrentSessionSettings;

    /// Throws JsonError.
    static AppSettingsExport Read(const Json& document);
    Json Write() const;
};

enum class AppSettingsImportResultType {
    Success,
    /// Imported, but without some of the remembered files and folders.
    PartialSuccess,
    /// Nothing has changed.
    Failure,
};

struct AppSettingsImportResult {
    AppSettingsImportResultType Result = AppSettingsImportResultType::Success;
    QStringList ErrorMessages = {};
    /// For the caller to give to its window. The groups that differ from the new defaults are marked.
    std::optional<SessionSettings> CurrentSessionSettings = {};
};

Task<AppSettingsExport> GetAppSettingsExportData(std::optional<SessionSettings> windowSettings);
/// UTF-8.
Task<QByteArray> ExportAppSettingsToString(std::optional<SessionSettings> windowSettings);

/// Replaces the application's settings, also over a file that could not be read.
Task<AppSettingsImportResult> ImportAppSettingsFromData(AppSettingsExport data);
Task<AppSettingsImportResult> ImportAppSettingsFromString(QByteArray text);

} // namespace Vistaloom
