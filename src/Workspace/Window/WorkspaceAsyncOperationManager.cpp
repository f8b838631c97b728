/*
 * Keeps the jobs of a window in a list that they leave on completing, and ties file jobs to the
 * life of the program as well. A file job also enters a static list shared by every window, as a
 * weak pointer, and holds deferrals that are disposed when it completes. Destroying the manager
 * cancels the window's jobs without waiting for them.
 */
#include "Workspace/Window/WorkspaceAsyncOperationManager.h"

#include "Platform/Dispatcher.h"
#include "Session/PhotoSession.h"
#include "Settings/Lifecycle/AppEventManager.h"
#include "Settings/Lifecycle/AppSuspensionManager.h"

#include <algorithm>

namespace Vistaloom {

namespace {

// The handler acts only on a `Completed` still to come, so callers rule out a completed job first.
void HoldUntilCompleted(CustomAsyncOperation& operation, CustomDeferral deferral) {
    const auto held = std::make_shared<CustomDeferral>(std::move(deferral));
    QObject::connect(&operation, &CustomAsyncOperation::Completed, &operation, [held] { held->Dispose(); });
}

/// The file jobs that run, of every window.
std::vector<std::weak_ptr<CustomAsyncOperation>>& FileJobs() {
    static std::vector<std::weak_ptr<CustomAsyncOperation>> jobs;
    return jobs;
}

/// These ties belong to the job, so they hold even after its window has closed.
void ProtectFileJob(CustomAsyncOperation& job) {
    HoldUntilCompleted(job, AppSuspensionManager::AppManager().AddExtendedExecutionSessionRequest());
    QObject::connect(&AppEventManager::AppManager(), &AppEventManager::ApplicationSuspendingOrExiting, &job,
                     [&job](const AppSuspendingOrExitingEventArgs& args) {
                         // The object can outlive its completion while something still holds it,
                         // and a deferral taken then would wait for a signal that has passed.
                         if (job.IsCompleted())
                             return;
                         // Tied before `Cancel`, so that a job which completes inside that call
                         // still releases the deferral. A mere suspension does not cancel.
                         HoldUntilCompleted(job, args.GetDeferral());
                         if (args.IsExiting)
                             job.Cancel();
                     });
}

} // namespace

WorkspaceAsyncOperationManager::WorkspaceAsyncOperationManager(QObject& parent, const PhotoSession& session)
    : QObject(&parent), session(session) {}

WorkspaceAsyncOperationManager::~WorkspaceAsyncOperationManager() {
    CancelAllAsyncOperations();
}

void WorkspaceAsyncOperationManager::AddAsyncOperation(const std::shared_ptr<CustomAsyncOperation>& operation) {
    if (!operation || operation->IsCompleted())
        return;
    operations.push_back(operation);
    connect(operation.get(), &CustomAsyncOperation::Completed, this,
            [this] { std::erase_if(operations, std::mem_fn(&CustomAsyncOperation::IsCompleted)); });
    if (operation->IsFileOperation()) {
        ProtectFileJob(*operation);
        // Completion removes nothing from the static list. Ended jobs are swept out when another
        // is added, so readers must skip those that remain.
        std::erase_if(FileJobs(), [](const auto& job) { return job.expired() || job.lock()->IsCompleted(); });
        FileJobs().push_back(operation);
    }
}

QStringList WorkspaceAsyncOperationManager::FileJobsInHand() {
    QStringList inHand;
    for (const auto& weak : FileJobs())
        if (const auto job = weak.lock(); job && !job->IsCompleted() && !job->InHand().isEmpty())
            inHand << job->InHand();
    // A run and the work that it has on the pool name the same file.
    inHand.removeDuplicates();
    return inHand;
}

void WorkspaceAsyncOperationManager::CompleteAfter(const Task<int>& ended,
                                                   std::shared_ptr<CustomAsyncOperationSource> job) {
    // The job is moved along, so that it is never destroyed on the pool.
    ended.WhenCompleted([job = std::move(job)]() mutable {
        // `Complete` sets off handlers that edit interface-thread lists, so it is posted there.
        Dispatcher::Application().Post([job = std::move(job)] { job->Complete(); });
    });
}

void WorkspaceAsyncOperationManager::CancelAllAsyncOperations() {
    // Walks a copy, since an operation that completes inside `Cancel` is erased from `operations`
    // at once.
    for (const auto& operation : std::vector(operations))
        operation->Cancel();
}

bool WorkspaceAsyncOperationManager::HasActiveAsyncFileOperations() const {
    return session.HasActiveAsyncFileOperations() ||
           std::ranges::any_of(operations, &CustomAsyncOperation::IsFileOperation);
}

} // namespace Vistaloom
