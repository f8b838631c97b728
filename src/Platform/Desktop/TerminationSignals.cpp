#include "Platform/Desktop/TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <ctime>

#include <sys/eventfd.h>

namespace Vistaloom {

namespace {

std::atomic<int> eventDescriptor = -1;
/// Those that the interface thread has not taken yet.
std::atomic<int> untaken = 0;
/// When the first of those came, in nanoseconds of the monotonic clock.
std::atomic<std::int64_t> firstUntakenAt = 0;
/// How long the interface thread may leave a signal untaken before it counts as stuck. Those that come together, as a
/// closed terminal's two SIGHUPs or a logout's SIGTERM and SIGHUP do, are one request to end, and are taken as one.
constexpr std::int64_t stuckAfter = 1'000'000'000;

std::int64_t Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void SetHandler(void (*handler)(int)) {
    struct sigaction action{};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    // One handler at a time: the time of the first untaken one is read and written by it.
    sigemptyset(&action.sa_mask);
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&action.sa_mask, number);
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        // A program that was started with nohup is meant to outlive its terminal.
        if (struct sigaction before{};
            number != SIGHUP || sigaction(number, nullptr, &before) != 0 || before.sa_handler != SIG_IGN)
            sigaction(number, &action, nullptr);
    }
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent), event(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    eventDescriptor = event.Get();
    untaken = 0;
    connect(new QSocketNotifier(event.Get(), QSocketNotifier::Read, this), &QSocketNotifier::activated, this, [this] {
        if (eventfd_t count = 0; eventfd_read(event.Get(), &count) == 0) {
            untaken = 0;
            Q_EMIT Received();
        }
    });
    // Only what is safe in a signal handler: atomics, the clock, and a write to the event.
    SetHandler([](int number) {
        const int interruptedError = errno;
        const std::int64_t now = Now();
        if (untaken.fetch_add(1) == 0) {
            firstUntakenAt = now;
        } else if (now - firstUntakenAt > stuckAfter) {
            signal(number, SIG_DFL);
            raise(number);
            errno = interruptedError;
            return;
        }
        eventfd_write(eventDescriptor, 1);
        errno = interruptedError;
    });
}

TerminationSignals::~TerminationSignals() {
    SetHandler(SIG_DFL);
}

} // namespace Vistaloom
