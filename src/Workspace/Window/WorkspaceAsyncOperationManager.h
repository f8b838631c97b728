#pragma once

#include "Platform/CustomAsyncOperation.h"
#include "Platform/CustomDeferral.h"

#include <memory>
#include <vector>

namespace Vistaloom {

class AppSuspendingOrExitingEventArgs;
class IUIManager;
class PhotoSession;

/// Knows the long jobs of a window. Closing the window or ending the program cancels them, and the program then
/// waits until each file job has finished or rolled back the file in hand. Interface thread.
class WorkspaceAsyncOperationManager : public QObject {
    Q_OBJECT

public:
    WorkspaceAsyncOperationManager(IUIManager& ui, PhotoSession& session);
    ~WorkspaceAsyncOperationManager() override;

    /// It is forgotten when it completes.
    void AddAsyncOperation(const std::shared_ptr<CustomAsyncOperation>& operation);
    void CancelAllAsyncOperations();
    /// A file job is running, or the session is reading.
    bool HasActiveAsyncFileOperations() const;

private:
    bool HasFileJobs() const;
    void UpdateExtendedExecution();

    PhotoSession& session;
    std::vector<std::shared_ptr<CustomAsyncOperation>> operations;
    CustomDeferral extendedExecution;
};

} // namespace Vistaloom
