// A file system that stops answering, as a network share does when its server goes: mounted over a folder inside a
// fresh temporary one, it answers nothing that any thread asks of it, so that the asking thread waits, until Release(),
// after which every question fails at once. Made `Answering`, it is first a share that works, one flat folder whose
// files lie in Backing(), until Stop(); Answer() makes it answer again, the questions that waited first, as a share
// whose server comes back does. Whatever still waits when it goes is failed, so that no thread is left waiting on it.
// The thread that made it is answered at once with an error all along, and its questions are counted, so that a test
// can tell that it asked without waiting forever for it. Mounting needs the superuser and /dev/fuse; where that is not
// allowed, Unavailable() says why, for GTEST_SKIP.
#pragma once

#include "Support/TemporaryFolder.h"

#include <atomic>
#include <map>
#include <string>
#include <thread>

#include <sys/types.h>

namespace Vistaloom::Testing {

class StalledFileSystem {
public:
    enum class Begin { Stalled, Answering };
    /// Whether the thread that made it is answered at once with an error all along, or as any other thread while the
    /// share answers and at once with an error only from Stop() on: so that a window can first open the share's folder.
    enum class Watch { Always, OnceStopped };
    explicit StalledFileSystem(Begin begin = Begin::Stalled, Watch watch = Watch::Always);
    ~StalledFileSystem();
    StalledFileSystem(const StalledFileSystem&) = delete;
    StalledFileSystem& operator=(const StalledFileSystem&) = delete;

    const std::string& Unavailable() const { return unavailable; }
    const std::filesystem::path& Path() const { return mountPoint; }
    /// Where the files of one that answers lie, for a test to put there and find, and where Path() shows them.
    const std::filesystem::path& Backing() const { return backing.Path(); }
    /// From now on it answers nothing, as one made stalled.
    void Stop() { isStopped = true; }
    /// From now on it answers as a plain folder again, the questions that are waiting first.
    void Answer() { isStopped = false; }
    /// How many times a file there was flushed to its disk (fsync or fdatasync) while it answered.
    int Flushes() const { return flushes; }

    /// Questions from other threads that are waiting for an answer, or were.
    int Stalled() const { return stalled; }
    /// Questions from the thread that made it.
    int FromWatchedThread() const { return fromWatched; }
    /// From now on every question, those waiting included, fails at once.
    void Release();

private:
    void Serve();
    struct Request;
    /// As a plain folder does, while it answers.
    void AnswerAsAFolder(const Request& request);
    std::uint64_t NodeOf(const std::string& name);

    TemporaryFolder folder;
    /// A folder inside the temporary one, so that a look at the temporary folders of the machine, as another test's
    /// file picker makes, does not wait on the share.
    std::filesystem::path mountPoint = folder / "share";
    TemporaryFolder backing;
    /// The names of the files of one that answers, by their node, and the other way round.
    std::map<std::uint64_t, std::string> names;
    std::map<std::string, std::uint64_t> nodes;
    std::uint64_t nextNode = 2;
    std::string unavailable;
    pid_t watched;
    bool isWatchedWhileAnswering;
    int device = -1;
    std::atomic<int> stalled = 0;
    std::atomic<int> fromWatched = 0;
    std::atomic<int> flushes = 0;
    std::atomic<bool> isStopped = true;
    std::atomic<bool> isReleased = false;
    std::atomic<bool> isDone = false;
    std::thread server;
};

} // namespace Vistaloom::Testing
