// Turns what a launch brings into a session's list and current file. A single file is shown before anything is listed.
// Nothing on a network that an untrusted link names is touched before the user has agreed. Interface thread.
#pragma once

#include "Launch/AppLaunchOptions.h"
#include "Storage/CustomFile.h"

#include <QObject>

namespace Vistaloom {

class CombinedWorkspace;

QString UnreadableLaunchOptionsMessage(const QString& reason);

/// What a launch leaves to tell once its inputs are listed.
struct LaunchInputsOutcome {
    /// Why the options could not be read, or which of the paths could not be opened, each with its reason.
    std::optional<QString> Failure;
    /// Nothing could be listed, so the window starts as it does without inputs. Not after the user declined.
    bool OpensNothing = false;
};

class LaunchInputsLoader : public QObject {
public:
    LaunchInputsLoader(CombinedWorkspace& workspace, QObject& parent);

    /// Lists the paths that can be opened, and leaves out those that cannot, to be told together.
    Task<LaunchInputsOutcome> AddFilesToPhotoSession(AppLaunchOptions options);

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
