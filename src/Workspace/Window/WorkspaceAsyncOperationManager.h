#pragma once

#include "Platform/AsyncLock.h"
#include "Platform/CustomAsyncOperation.h"
#include "Platform/Pool.h"

#include <memory>
#include <vector>

namespace Vistaloom {

class PhotoSession;

/// Knows the long jobs of a window. Closing the window or ending the program cancels them, and the program then
/// waits until each file job has finished or rolled back the file in hand. Interface thread.
class WorkspaceAsyncOperationManager : public QObject {
    Q_OBJECT

public:
    WorkspaceAsyncOperationManager(QObject& parent, const PhotoSession& session);
    ~WorkspaceAsyncOperationManager() override;

    /// It is forgotten when it completes.
    void AddAsyncOperation(const std::shared_ptr<CustomAsyncOperation>& operation);
    /// Runs `work(CancellationToken)` on the pool as a file job, which outlives the window.
    template <typename Work>
    auto RunFileJob(Work work) {
        auto job = std::make_unique<CustomAsyncOperationSource>(true);
        AddAsyncOperation(job->Operation());
        auto task = RunOnPool([work = std::move(work), token = job->Operation()->Token()] { return work(token); });
        CompleteAfter(WhenAny(task), std::move(job));
        return task;
    }
    void CancelAllAsyncOperations();
    /// A file job is running, or the session is reading.
    bool HasActiveAsyncFileOperations() const;
    /// The window's jobs of many files take turns, one after another: each shows its dialog and asks in it only at its
    /// turn, since a dialog shown over another's would end that job.
    AsyncLock& JobTurns() { return jobTurns; }

private:
    static void CompleteAfter(const Task<int>& ended, std::shared_ptr<CustomAsyncOperationSource> job);

    const PhotoSession& session;
    std::vector<std::shared_ptr<CustomAsyncOperation>> operations;
    AsyncLock jobTurns;
};

} // namespace Vistaloom
