// A file system that stops answering, as a network share does when its server goes: mounted over a fresh temporary
// folder, it answers nothing that any thread asks of it, so that the asking thread waits, until Release(), after which
// every question fails at once. The thread that made it is answered at once with an error all along, and its
// questions are counted, so that a test can tell that it asked without waiting forever for it. Mounting needs the
// superuser and /dev/fuse; where that is not allowed, Unavailable() says why, for GTEST_SKIP.
#pragma once

#include "Support/TemporaryFolder.h"

#include <atomic>
#include <string>
#include <thread>

#include <sys/types.h>

namespace Vistaloom::Testing {

class StalledFileSystem {
public:
    StalledFileSystem();
    ~StalledFileSystem();
    StalledFileSystem(const StalledFileSystem&) = delete;
    StalledFileSystem& operator=(const StalledFileSystem&) = delete;

    const std::string& Unavailable() const { return unavailable; }
    const std::filesystem::path& Path() const { return folder.Path(); }

    /// Questions from other threads that are waiting for an answer, or were.
    int Stalled() const { return stalled; }
    /// Questions from the thread that made it.
    int FromWatchedThread() const { return fromWatched; }
    /// From now on every question, those waiting included, fails at once.
    void Release();

private:
    void Serve();

    TemporaryFolder folder;
    std::string unavailable;
    pid_t watched;
    int device = -1;
    std::atomic<int> stalled = 0;
    std::atomic<int> fromWatched = 0;
    std::atomic<bool> isReleased = false;
    std::atomic<bool> isDone = false;
    std::thread server;
};

} // namespace Vistaloom::Testing
