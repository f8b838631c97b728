// The optional log of exceptions that nobody caught: one line of JSON each, in two small files that take turns.
// Entries are written on whichever thread reports them; everything else belongs to the interface thread.
#pragma once

#include "Platform/Task.h"

#include <QObject>

#include <atomic>
#include <filesystem>

namespace Vistaloom {

class AppErrorLogger : public QObject {
    Q_OBJECT

public:
    static AppErrorLogger& AppManager();
    static std::filesystem::path GetLogFolderPath();

    /// These start and stop the logging, from any thread.
    void Initialize();
    void Uninitialize();
    bool IsInitialized() const { return isInitialized; }

    /// Oldest entries first. Files that cannot be read are skipped.
    static Task<QString> ReadErrorLogToString();
    Task<> ClearLog();

Q_SIGNALS:
    /// Only when there was something to delete.
    void LogCleared();

private:
    AppErrorLogger() = default;

    std::atomic<bool> isInitialized = false;
};

} // namespace Vistaloom
