/*
 * Announces cancellation and completion at most once each, changing the state first so that slots
 * already see it.
 */
#include "Platform/CustomAsyncOperation.h"

namespace Vistaloom {

void CustomAsyncOperation::Cancel() {
    if (IsCanceled())
        return;
    cancellation.Cancel();
    Q_EMIT Canceled();
}

void CustomAsyncOperationSource::Complete() {
    if (!std::exchange(operation->isCompleted, true))
        Q_EMIT operation->Completed();
}

} // namespace Vistaloom
