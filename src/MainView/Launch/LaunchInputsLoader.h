// Turns what a launch brings into a session's list and current file. A single file is shown before anything is listed.
// Nothing on a network that an untrusted link names is touched before the user has agreed. Interface thread.
#pragma once

#include "Launch/AppLaunchOptions.h"
#include "Storage/CustomFile.h"

#include <QObject>

namespace Vistaloom {

class CombinedWorkspace;

QString UnreadableLaunchOptionsMessage(const QString& reason);

class LaunchInputsLoader : public QObject {
public:
    LaunchInputsLoader(CombinedWorkspace& workspace, QObject& parent);

    /// Gives what to tell the user if the options cannot be read, or none of the files that were opened is there.
    Task<std::optional<QString>> AddFilesToPhotoSession(AppLaunchOptions options);

private:
    using Paths = std::vector<std::filesystem::path>;

    /// Nothing when the user declines.
    Task<std::optional<AppUnifiedLaunchOptions>> Unify(ScriptableAppLaunchOptions options);
    Task<bool> ConfirmUntrusted(Paths paths);
    Task<> List(AppUnifiedLaunchOptions options);
    Task<CustomFileList> ListAround(const StorageFilePtr& file, const AppUnifiedLaunchOptions& options,
                                    UnifiedNeighboringFilesLoadOption how);
    bool SelectsCurrentFile() const;

    CombinedWorkspace& workspace;
};

} // namespace Vistaloom
