// The machine's going to sleep, through logind. Without that service nothing is announced and nothing is held back.
// Interface thread.
#pragma once

#include "Platform/CustomDeferral.h"
#include "Platform/DateTimeOffset.h"
#include "Platform/File.h"

#include <QObject>

namespace Vistaloom {

enum class SleepInhibition {
    /// For a few seconds after the sleep has been announced.
    Delay,
    Block,
};

/// Holds the sleep back for as long as the result is open. It is empty if the system refuses.
Task<FileDescriptor> InhibitSleep(SleepInhibition kind, QString reason);

class SleepMonitor : public QObject {
    Q_OBJECT

public:
    explicit SleepMonitor(QObject* parent = nullptr);

Q_SIGNALS:
    /// Connect directly. The machine waits for the deferrals taken here, but not beyond the deadline.
    void Suspending(Vistaloom::CustomDeferralSource* deferrals, Vistaloom::DateTimeOffset deadline);
    void Resuming();

private Q_SLOTS:
    void OnPrepareForSleep(bool isGoingToSleep);

private:
    Task<> Subscribe();
    Task<> TakeInhibitor();
    /// The machine sleeps when this lets go of the inhibitor.
    Task<> Suspend(FileDescriptor held);

    FileDescriptor inhibitor;
};

} // namespace Vistaloom
