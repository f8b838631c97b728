// A long job as seen by those who show or track it, and the handle that its owner keeps. Interface thread;
// the token carries the cancellation to workers.
#pragma once

#include "Platform/Cancellation.h"

#include <QObject>

namespace Vistaloom {

class CustomAsyncOperation : public QObject {
    Q_OBJECT

public:
    explicit CustomAsyncOperation(bool isFileOperation) : isFileOperation(isFileOperation) {}

    bool IsFileOperation() const { return isFileOperation; }
    bool IsCompleted() const { return isCompleted; }
    bool IsCanceled() const { return cancellation.IsCancellationRequested(); }
    CancellationToken Token() const { return cancellation.Token(); }

    /// Asks the job to stop. It is complete only when its owner says so.
    void Cancel();

    /// What the job has in hand, for an end that waits for it: "IMG_0001.jpg, being copied to /mnt/share".
    const QString& InHand() const { return inHand; }
    void SetInHand(QString text) { inHand = std::move(text); }

Q_SIGNALS:
    void Canceled();
    void Completed();

private:
    friend class CustomAsyncOperationSource;
    BasicCancellationObject cancellation;
    bool isFileOperation;
    bool isCompleted = false;
    QString inHand;
};

/// Completes its operation, at the latest when it goes.
class CustomAsyncOperationSource {
public:
    explicit CustomAsyncOperationSource(bool isFileOperation)
        : operation(std::make_shared<CustomAsyncOperation>(isFileOperation)) {}
    ~CustomAsyncOperationSource() { Complete(); }
    CustomAsyncOperationSource(const CustomAsyncOperationSource&) = delete;
    CustomAsyncOperationSource& operator=(const CustomAsyncOperationSource&) = delete;

    const std::shared_ptr<CustomAsyncOperation>& Operation() const { return operation; }
    void Complete();

private:
    std::shared_ptr<CustomAsyncOperation> operation;
};

} // namespace Vistaloom
