#pragma once

#include "Platform/AsyncLock.h"
#include "Platform/CustomAsyncOperation.h"
#include "Platform/CustomDeferral.h"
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
    /// Runs `work(CancellationToken)` on the pool as a file job, which outlives the window, at the window's turn: after
    /// the jobs begun before it have ended, as a `FileJob`'s work does.
    template <typename Work, typename T = std::invoke_result_t<Work&, const CancellationToken&>>
    Task<T> RunFileJobAtTurn(Work work) {
        Task<CustomDeferral> taking = jobTurns.LockAsync();
        if (!taking.IsCompleted())
            return RunFileJobAfter(std::move(taking), std::move(work));
        return RunFileJobHolding(std::move(taking).Result(), std::move(work));
    }
    void CancelAllAsyncOperations();
    /// A file job is running, or the session is reading.
    bool HasActiveAsyncFileOperations() const;
    /// What the file jobs of every window, those of closed windows included, have in hand, as long as they run.
    static QStringList FileJobsInHand();
    /// The window's jobs take turns, one after another: each changes files, shows its dialog and asks in it only at its
    /// turn, since two that change one file at once would lose one's change, and a dialog shown over another's would
    /// end that job.
    AsyncLock& JobTurns() { return jobTurns; }

private:
    friend class FileJob;

    /// Runs `work(CancellationToken)` on the pool as a file job, which outlives the window; for one that has its turn.
    /// `inHand` names the file that it works on for an end that waits for it, also once the run that began it is over.
    template <typename Work>
    auto RunFileJob(Work work, QString inHand = {}) {
        auto job = std::make_unique<CustomAsyncOperationSource>(true);
        job->Operation()->SetInHand(std::move(inHand));
        AddAsyncOperation(job->Operation());
        auto task = RunOnPool([work = std::move(work), token = job->Operation()->Token()] { return work(token); });
        CompleteAfter(WhenAny(task), std::move(job));
        return task;
    }
    /// Once begun, the work keeps the turn until it ends, even when the window closes.
    template <typename Work, typename T = std::invoke_result_t<Work&, const CancellationToken&>>
    Task<T> RunFileJobHolding(CustomDeferral turn, Work work) {
        Task<T> task = RunFileJob(std::move(work));
        task.WhenCompleted([turn = std::make_shared<CustomDeferral>(std::move(turn))] { turn->Dispose(); });
        return task;
    }
    /// Dropped with the window while it waits, with nothing begun.
    template <typename Work, typename T = std::invoke_result_t<Work&, const CancellationToken&>>
    Task<T> RunFileJobAfter(Task<CustomDeferral> taking, Work work) {
        CustomDeferral turn = co_await taking;
        co_return co_await RunFileJobHolding(std::move(turn), std::move(work));
    }
    static void CompleteAfter(const Task<int>& ended, std::shared_ptr<CustomAsyncOperationSource> job);

    const PhotoSession& session;
    std::vector<std::shared_ptr<CustomAsyncOperation>> operations;
    AsyncLock jobTurns;
};

} // namespace Vistaloom
