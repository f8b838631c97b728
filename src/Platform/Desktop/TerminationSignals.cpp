#include "Platform/Desktop/TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <chrono>
#include <csignal>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace Vistaloom {

namespace {

/// Those that the interface thread has not taken yet. Written by the taking thread and reset by the interface thread.
std::atomic<int> untaken = 0;
/// How long the interface thread may leave a signal untaken before it counts as stuck. Those that come together, as a
/// closed terminal's two SIGHUPs or a logout's SIGTERM and SIGHUP do, are one request to end, and are taken as one.
constexpr std::chrono::seconds stuckAfter{1};

sigset_t Taken() {
    sigset_t taken;
    sigemptyset(&taken);
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&taken, number);
    return taken;
}

/// In a child that fork gave, before it runs another program: only what is safe there.
void UnblockInChild() {
    const sigset_t taken = Taken();
    pthread_sigmask(SIG_UNBLOCK, &taken, nullptr);
}

/// Ends the process as the signal would have, had it not been blocked.
[[noreturn]] void EndBy(int number) {
    signal(number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(number);
    std::_Exit(128 + number);
}

} // namespace

void TerminationSignals::BlockInEveryThread() {
    const sigset_t taken = Taken();
    pthread_sigmask(SIG_BLOCK, &taken, nullptr);
    static const bool once = [] { return pthread_atfork(nullptr, nullptr, UnblockInChild) == 0; }();
    (void)once;
}

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent), event(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), stop(eventfd(0, EFD_CLOEXEC)) {
    sigset_t taken = Taken();
    // A program that was started with nohup is meant to outlive its terminal: it is left to ignore SIGHUP.
    if (struct sigaction before{}; sigaction(SIGHUP, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
        sigdelset(&taken, SIGHUP);
    signals = FileDescriptor(signalfd(-1, &taken, SFD_CLOEXEC));
    untaken = 0;
    connect(new QSocketNotifier(event.Get(), QSocketNotifier::Read, this), &QSocketNotifier::activated, this, [this] {
        if (eventfd_t count = 0; eventfd_read(event.Get(), &count) == 0) {
            untaken = 0;
            Q_EMIT Received();
        }
    });
    taker = std::thread([this] { Take(); });
}

TerminationSignals::~TerminationSignals() {
    eventfd_write(stop.Get(), 1);
    taker.join();
}

void TerminationSignals::Take() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point firstUntakenAt;
    std::array<pollfd, 2> waiting{pollfd{signals.Get(), POLLIN}, pollfd{stop.Get(), POLLIN}};
    while (TEMP_FAILURE_RETRY(poll(waiting.data(), waiting.size(), -1)) > 0 && !(waiting[1].revents & POLLIN)) {
        signalfd_siginfo info{};
        if (read(signals.Get(), &info, sizeof info) != sizeof info)
            continue;
        const auto now = Clock::now();
        // The interface thread resets the count once it has taken those before: a later signal then asks again.
        if (untaken.fetch_add(1) == 0)
            firstUntakenAt = now;
        else if (now - firstUntakenAt > stuckAfter)
            EndBy(int(info.ssi_signo));
        eventfd_write(event.Get(), 1);
    }
}

} // namespace Vistaloom
