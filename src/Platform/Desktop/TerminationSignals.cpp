#include "Platform/Desktop/TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <thread>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace Vistaloom {

namespace {

/// How long the interface thread may leave a signal untaken before it counts as stuck. Those that come together, as a
/// closed terminal's two SIGHUPs or a logout's SIGTERM and SIGHUP do, are one request to end, and are taken as one.
constexpr std::chrono::seconds stuckAfter{1};

sigset_t Blocked() {
    sigset_t taken;
    sigemptyset(&taken);
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&taken, number);
    return taken;
}

/// In a child that fork gave, before it runs another program: only what is safe there.
void UnblockInChild() {
    const sigset_t taken = Blocked();
    pthread_sigmask(SIG_UNBLOCK, &taken, nullptr);
}

/// The one thread that takes the signals, for the life of the process, and where it hands them.
class Taker {
public:
    static Taker& Get() {
        // Never destroyed: the thread runs until the process ends.
        static Taker* const taker = new Taker;
        return *taker;
    }

    void EndUntaken() {
        const std::scoped_lock held(lock);
        endsUntaken = true;
        Wake();
    }

    /// From now on they go to `event`, until Release(); those untaken before are not its own.
    void HandTo(int event) {
        const std::scoped_lock held(lock);
        receiver = event;
        untaken = 0;
        Wake();
    }

    void Release(int event) {
        const std::scoped_lock held(lock);
        if (receiver == event)
            receiver = -1;
        Wake();
    }

    /// Resets the count once the interface thread has taken those before: a later signal then asks again.
    void Taken() { untaken = 0; }
    int Last() const { return last; }

private:
    Taker() : wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        sigset_t taken = Blocked();
        // A program that was started with nohup is meant to outlive its terminal: it is left to ignore SIGHUP.
        if (struct sigaction before{}; sigaction(SIGHUP, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            sigdelset(&taken, SIGHUP);
        signals = FileDescriptor(signalfd(-1, &taken, SFD_CLOEXEC | SFD_NONBLOCK));
        std::thread([this] { Take(); }).detach();
    }

    void Wake() { eventfd_write(wake.Get(), 1); }

    void Take() {
        using Clock = std::chrono::steady_clock;
        Clock::time_point firstUntakenAt;
        for (;;) {
            bool isListening = false;
            {
                const std::scoped_lock held(lock);
                isListening = receiver >= 0 || endsUntaken;
            }
            // Where nothing would take them, they stay pending, for an object that comes later.
            std::array<pollfd, 2> waiting{pollfd{wake.Get(), POLLIN}, pollfd{signals.Get(), POLLIN}};
            if (TEMP_FAILURE_RETRY(poll(waiting.data(), isListening ? 2 : 1, -1)) <= 0)
                continue;
            if (waiting[0].revents & POLLIN) {
                eventfd_t count = 0;
                eventfd_read(wake.Get(), &count);
                continue;
            }
            signalfd_siginfo info{};
            if (read(signals.Get(), &info, sizeof info) != sizeof info)
                continue;
            const int number = int(info.ssi_signo);
            const std::scoped_lock held(lock);
            // Read as the object that was to take it went: the process ends by it, unless only an object may end it.
            if (receiver < 0) {
                if (endsUntaken)
                    TerminationSignals::EndAsBy(number);
                continue;
            }
            const auto now = Clock::now();
            last = number;
            if (untaken.fetch_add(1) == 0)
                firstUntakenAt = now;
            else if (now - firstUntakenAt > stuckAfter)
                TerminationSignals::EndAsBy(number);
            eventfd_write(receiver, 1);
        }
    }

    std::mutex lock;
    int receiver = -1;
    bool endsUntaken = false;
    /// Those that the interface thread has not taken yet.
    std::atomic<int> untaken = 0;
    std::atomic<int> last = 0;
    FileDescriptor wake;
    FileDescriptor signals;
};

} // namespace

void TerminationSignals::BlockInEveryThread() {
    const sigset_t taken = Blocked();
    pthread_sigmask(SIG_BLOCK, &taken, nullptr);
    static const bool once = [] { return pthread_atfork(nullptr, nullptr, UnblockInChild) == 0; }();
    (void)once;
}

void TerminationSignals::TakeFromTheStart() {
    BlockInEveryThread();
    Taker::Get().EndUntaken();
}

void TerminationSignals::EndAsBy(int number) {
    std::fflush(stderr);
    signal(number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(number);
    std::_Exit(128 + number);
}

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent), event(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    connect(new QSocketNotifier(event.Get(), QSocketNotifier::Read, this), &QSocketNotifier::activated, this, [this] {
        if (eventfd_t count = 0; eventfd_read(event.Get(), &count) == 0) {
            const int number = Taker::Get().Last();
            Taker::Get().Taken();
            Q_EMIT Received(number);
        }
    });
    Taker::Get().HandTo(event.Get());
}

TerminationSignals::~TerminationSignals() {
    Taker::Get().Release(event.Get());
}

} // namespace Vistaloom
