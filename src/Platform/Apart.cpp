#include "Platform/Apart.h"

#include "Platform/MountTable.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Vistaloom {

namespace {

/// As a thread's, most of which is never touched.
constexpr std::size_t stackSize = 8 << 20;

struct Start {
    void (*Run)(void*);
    void* Context;
    pid_t Program;
};

int Enter(void* argument) {
    const auto* start = static_cast<const Start*>(argument);
    // Killed with the thread that waits for it, which the end of the program kills; and not run at all when that has
    // happened already.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != start->Program)
        return 0;
    start->Run(start->Context);
    // Ends this process alone, which shares nothing that an exit of the program's would run.
    return 0;
}

/// Processes that ended while a thread that they had started still ran, as a thread of the work might: they are taken
/// by a later call, so that none is left a zombie.
std::mutex endedLock;
std::vector<pid_t> ended;

void Reap(pid_t child) {
    std::vector<pid_t> toTake;
    {
        const std::scoped_lock lock(endedLock);
        toTake = std::exchange(ended, {});
    }
    if (child > 0)
        toTake.push_back(child);
    std::vector<pid_t> left;
    for (const pid_t process : toTake) {
        int status = 0;
        pid_t taken;
        while ((taken = waitpid(process, &status, __WCLONE | WNOHANG)) < 0 && errno == EINTR) {
        }
        if (taken == 0)
            left.push_back(process);
    }
    const std::scoped_lock lock(endedLock);
    ended.insert(ended.end(), left.begin(), left.end());
}

/// Holds the program's files until the program has ended, whereupon it ends and they are closed with it. It asks the
/// system for nothing else.
int KeepFiles(void* argument) {
    const pid_t program = *static_cast<const pid_t*>(argument);
    while (getppid() == program) {
        timespec step{0, 20'000'000};
        nanosleep(&step, nullptr);
    }
    return 0;
}

} // namespace

void CloseFilesApartOnceEnded() {
    // Its own, and never freed: the process outlives the program's code that made it.
    static std::array<char, 64 << 10> stack;
    static pid_t program = getpid();
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    clone(KeepFiles, stack.data() + stack.size(), CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SYSVSEM, &program);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void Detail::RunApart(void (*run)(void*), void* context) {
    void* stack = mmap(nullptr, stackSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK | MAP_NORESERVE, -1, 0);
    if (stack == MAP_FAILED)
        return run(context);
    // It starts with every signal blocked: a signal for the program is the program's, and its handlers are not this
    // process's to run.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    Start start{run, context, getpid()};
    // The calling thread waits until it has ended, as for vfork, and so its stack, its thread's own data and what the
    // work refers to stay as they are meanwhile. No signal tells of its end.
    const pid_t child = clone(Enter, static_cast<char*>(stack) + stackSize,
                              CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SYSVSEM | CLONE_VFORK, &start);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (child < 0) {
        munmap(stack, stackSize);
        return run(context);
    }
    Reap(child);
    munmap(stack, stackSize);
}

void Detail::ThrowEndedEarly() {
    throw std::runtime_error("The work on the disk ended before it was done.");
}

bool MayStopAnswering(const std::filesystem::path& path) {
    return MountTable::Current()->MayStopAnswering(path);
}

} // namespace Vistaloom
