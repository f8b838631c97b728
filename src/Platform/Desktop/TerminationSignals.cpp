#include "Platform/Desktop/TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>

#include <sys/eventfd.h>

namespace Vistaloom {

namespace {

std::atomic<int> eventDescriptor = -1;
/// Those that the interface thread has not taken yet.
std::atomic<int> untaken = 0;

void SetHandler(void (*handler)(int)) {
    struct sigaction action{};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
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
    SetHandler([](int number) {
        if (untaken.fetch_add(1) > 0) {
            signal(number, SIG_DFL);
            raise(number);
            return;
        }
        const int interruptedError = errno;
        eventfd_write(eventDescriptor, 1);
        errno = interruptedError;
    });
}

TerminationSignals::~TerminationSignals() {
    SetHandler(SIG_DFL);
}

} // namespace Vistaloom
